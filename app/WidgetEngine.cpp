#include "app/Widget.h"

#include "ui_Widget.h"

#include "app/StartupGate.h"
#include "browser/WebPageLoader.h"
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
    const bool started = m_engine->on_startRequest();
    // The first request may wait out the interval: the countdown shows from now.
    showQueueProgress();
    return started;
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
    // the window is shown: started here, the first download would go out from the constructor,
    // before the window exists on screen.
    QTimer::singleShot(0, this, [this] {
        if (!m_engine->queueRunning())
            on_startRequest();
    });
}

void Widget::connectEngineSignals()
{
    // The status bar's last three columns follow the queue: what waits, the request going out
    // (while the requests page shows), what was downloaded, and the storefront's wall.
    auto count = [](const char* caption, quint64 value) {
        return QStringLiteral("%1: %2").arg(tr(caption)).arg(value);
    };
    connect(m_engine, &Engine::queueChanged, this, [this, count](int pending, quint64 downloaded) {
        ui->lblStatusBarColFourth->setText(count(QT_TR_NOOP("Pending Requests"), quint64(pending)));
        if (pending > 0)
            ui->lblStatusBarColSixth->setText(downloadedRequestsText(downloaded));
    });
    connect(m_engine, &Engine::requestStarted, this, [this, count](quint64, quint64 requestId) {
        if (ui->stackedWidget->currentWidget() == ui->pageRequests)
            ui->lblStatusBarColFifth->setText(count(QT_TR_NOOP("Current Request"), requestId));
    });
    connect(m_engine, &Engine::requestDownloaded, this, [this](quint64, quint64 downloaded) {
        ui->lblStatusBarColFifth->clear();
        ui->lblStatusBarColSixth->setText(downloadedRequestsText(downloaded));
    });
    auto listTasksAndRequests = [this] {
        emit ui->btnTaskAll->clicked();
        emit ui->btnRequestAll->clicked();
    };
    connect(m_engine, &Engine::wallMet, this, [this, listTasksAndRequests](const QDateTime& resumesAt) {
        ui->lblStatusBarColFifth->setText(
            tr("Blocked by the storefront: resuming at %1").arg(resumesAt.toString(QStringLiteral("hh:mm"))));
        listTasksAndRequests();
    });
    connect(m_engine, &Engine::queuePausedChanged, this, [this](bool paused) {
        if (!paused)
            ui->lblStatusBarColFifth->clear();
    });

    // A download's progress and a failed download show on the requests page at once; a task's
    // end (and the wall, and a sign-in) on both lists.
    connect(m_engine, &Engine::requestProgress, this, &Widget::on_btnRequestAll_clicked);
    connect(m_engine, &Engine::requestEnded, this, [this](quint64, quint64, int status, const QString&) {
        if (status == Status::DownloadFailed)
            on_btnRequestAll_clicked();
    });
    connect(m_engine, &Engine::statusesChanged, this, &Widget::refreshVisibleStatusPage);
    connect(m_engine, &Engine::taskEnded, this, listTasksAndRequests);
    connect(m_engine, &Engine::signInRequired, this, listTasksAndRequests);

    // A task that ends failed is said at once: in the tray where there is one, in the status bar
    // otherwise.
    connect(m_engine, &Engine::taskFailed, this,
            [this, listTasksAndRequests](quint64 taskId, int status, const QString& reason) {
                listTasksAndRequests();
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
}

QString Widget::requestFilePath(const QString& url, const QString& inputStr) const
{
    return m_engine->requestFilePath(url, inputStr);
}
