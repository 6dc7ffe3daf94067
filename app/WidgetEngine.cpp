#include "app/Widget.h"

#include "ui_Widget.h"

#include "app/Platform.h"
#include "app/StartupGate.h"
#include "engine/Engine.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>


void Widget::EngineDeleter::operator()(Engine* e) const
{
    delete e;
}

bool Widget::createRequest(const QString& url, quint64 taskId, quint32 entry, const QString& inputStr)
{
    return m_engine->createRequest(url, taskId, entry, inputStr);
}

bool Widget::startTask(quint64 taskId)
{
    return m_engine->startTask(taskId);
}

void Widget::loadUnfinishedWork()
{
    m_engine->loadUnfinishedWork();
}

bool Widget::on_startRequest()
{
    return m_engine->on_startRequest();
}

bool Widget::on_startNextRequest()
{
    return m_engine->on_startNextRequest();
}

void Widget::initEngine()
{
    m_engine.reset(new Engine(m_database, m_settings, m_log, *m_gate, m_sites));
    m_engine->setCacheFolder(cacheFolder());
    m_engine->setIntervalUnitMs(m_options.intervalUnitMs);
    m_engine->setSkipDelayMs(m_options.skipDelayMs);
    m_engine->setLoaderStepMs(m_options.loaderStepMs);
    m_engine->setLoaderSteps(m_options.loaderSteps);
    m_engine->setNoDataTimeoutMs(m_options.noDataTimeoutMs);
    m_engine->setAllowedHosts(m_options.allowedHosts);
    m_engine->addCaCertificates(m_options.caCertificates);
    applyWallCoolDown();
    // The images folder is read from the settings at each request, so a changed setting applies.
    m_engine->setRequestsPageShowing([this] { return ui->stackedWidget->currentWidget() == ui->pageRequests; });
}

void Widget::resumeUnfinishedWork()
{
    if (!m_settings.unfinishedAutorun())
        return;
    loadUnfinishedWork();
    // The work is queued now, but its first request goes out only once the event loop runs, after
    // the window is shown: started here, the interval wait and the download would run their
    // event loops inside the constructor, before the window exists on screen.
    QTimer::singleShot(0, this, [this] {
        if (!m_engine->queueRunning())
            on_startRequest();
    });
}

void Widget::connectEngineSignals()
{
    connect(m_engine.get(), &Engine::statusColumn, this, [this](int column, const QString& text) {
        QLabel* const labels[] = {ui->lblStatusBarColFourth, ui->lblStatusBarColFifth, ui->lblStatusBarColSixth};
        if (column >= 4 && column <= 6)
            labels[column - 4]->setText(text);
    });
    connect(m_engine.get(), &Engine::requestsChanged, this, &Widget::on_btnRequestAll_clicked);
    connect(m_engine.get(), &Engine::statusesChanged, this, &Widget::refreshVisibleStatusPage);

    // A task that ends failed is said at once: in the tray where there is one, in the status bar
    // otherwise.
    connect(m_engine.get(), &Engine::taskFailed, this, [this](quint64 taskId, int status, const QString& reason) {
        const QString text = QStringLiteral("%1 : %2, %3!")
                                 .arg(tr("Task"), QString::number(taskId), m_statusNames.value(status))
                                 .append(reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason));
        const bool trayExists =
            m_systemTrayAvailable ? m_systemTrayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
        if (trayExists && m_trayIcon && m_trayIcon->isVisible())
            m_trayIcon->showMessage(windowTitle(), text, QSystemTrayIcon::Warning);
        else
            ui->lblStatusBarColFifth->setText(text);
        m_lastFailureNotice = text;
    });

    // While the storefront's wall holds the queue, a button beside its countdown ends the wait.
    auto* resume = new QPushButton(tr("Resume now"), ui->statusBar);
    resume->setObjectName(QStringLiteral("btnQueueResume"));
    resume->setVisible(false);
    ui->statusBarLayout->insertWidget(ui->statusBarLayout->indexOf(ui->lblStatusBarColFifth) + 1, resume);
    connect(resume, &QPushButton::clicked, m_engine.get(), &Engine::resumeQueue);
    connect(m_engine.get(), &Engine::queuePausedChanged, resume, &QWidget::setVisible);
    connect(m_engine.get(), &Engine::tasksAndRequestsChanged, this, [this] {
        emit ui->btnTaskAll->clicked();
        emit ui->btnRequestAll->clicked();
    });
}

QString Widget::requestFilePath(const QString& url, const QString& inputStr) const
{
    return m_engine->requestFilePath(url, inputStr);
}
