#include "app/Widget.h"

#include "ui_Widget.h"

#include "app/StartupGate.h"
#include "engine/Engine.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>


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
    connect(m_engine, &Engine::statusColumn, this, [this](int column, const QString& text) {
        QLabel* const labels[] = {ui->lblStatusBarColFourth, ui->lblStatusBarColFifth, ui->lblStatusBarColSixth};
        if (column >= 4 && column <= 6)
            labels[column - 4]->setText(text);
    });
    connect(m_engine, &Engine::requestsChanged, this, &Widget::on_btnRequestAll_clicked);
    connect(m_engine, &Engine::statusesChanged, this, &Widget::refreshVisibleStatusPage);

    // A task that ends failed is said at once: in the tray where there is one, in the status bar
    // otherwise.
    connect(m_engine, &Engine::taskFailed, this, [this](quint64 taskId, int status, const QString& reason) {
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
    connect(resume, &QPushButton::clicked, m_engine, &Engine::resumeQueue);
    connect(m_engine, &Engine::queuePausedChanged, resume, &QWidget::setVisible);
    connect(m_engine, &Engine::tasksAndRequestsChanged, this, [this] {
        emit ui->btnTaskAll->clicked();
        emit ui->btnRequestAll->clicked();
    });
}

QString Widget::requestFilePath(const QString& url, const QString& inputStr) const
{
    return m_engine->requestFilePath(url, inputStr);
}
