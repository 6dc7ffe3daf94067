#include "app/Widget.h"

#include "ui_Widget.h"

#include "app/ElidedLabel.h"
#include "engine/Engine.h"
#include "views/ListingPages.h"
#include "views/PageController.h"
#include "views/ProgressTexts.h"
#include "views/TaskSqlModel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

// How far the crawl is: the countdown to the next download and what the queue still needs in the
// status bar, a running task's page and rows in its status cell, and figures that belong to the
// page on screen. The engine's events start the ticks; while the queue works, a tick each half
// second keeps the countdown and the cells current.

namespace {
constexpr int kTickMs = 500;
} // namespace

void Widget::initProgress()
{
    if (m_engine) {
        // The file's downloads before this run: the column counts them too.
        const Database::Read<quint64> stored = m_database.downloadedRequestCount();
        m_storedDownloads = stored.ok ? stored.value : 0;
        ui->lblStatusBarColSixth->setText(downloadedRequestsText(m_engine->downloadedRequestCount()));
    }

    m_queueLabel = new QLabel(ui->statusBar);
    m_queueLabel->setObjectName(QStringLiteral("lblStatusBarQueue"));
    ui->statusBarLayout->insertWidget(ui->statusBarLayout->indexOf(ui->lblStatusBarColFourth) + 1, m_queueLabel);
    // The notices and the queue's words take the room there is, cut with the whole text as tool tip.
    ElidedLabel::install(ui->lblStatusBarColFifth);
    ElidedLabel::install(m_queueLabel);
    ui->statusBarLayout->setStretchFactor(ui->lblStatusBarColFifth, 2);
    ui->statusBarLayout->setStretchFactor(m_queueLabel, 1);

    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(kTickMs);
    connect(m_progressTimer, &QTimer::timeout, this, &Widget::showQueueProgress);

    connect(ui->stackedWidget, &QStackedWidget::currentChanged, this, [this] { showPageFigures(); });
    connect(&m_log, &Logger::lineWritten, this, [this] {
        if (ui->stackedWidget->currentWidget() == ui->pageLogs)
            showPageFigures();
    });

    if (pages && pages->tasks) {
        if (auto* model = qobject_cast<TaskSqlModel*>(ui->tableViewTasks->model()))
            model->setLiveStatus([this](quint64 taskId, int entry, int status, const QString& name) {
                return taskLiveStatus(taskId, entry, status, name);
            });
    }
    if (!m_engine)
        return;
    connect(m_engine, &Engine::requestStarted, this, &Widget::showQueueProgress);
    connect(m_engine, &Engine::statusesChanged, this, &Widget::showQueueProgress);
    connect(m_engine, &Engine::queueChanged, this, &Widget::showQueueProgress);
    connect(m_engine, &Engine::pausing, this, &Widget::showQueueProgress);
    connect(m_engine, &Engine::queuePausedChanged, this, [this] {
        showQueueProgress();
        refreshVisibleStatusPage(); // the task that waited out the wall says what it does now
    });
    connect(m_engine, &Engine::requestEnded, this, [this] { QTimer::singleShot(0, this, &Widget::showQueueProgress); });
    showQueueProgress();
}

QString Widget::downloadedRequestsText(quint64 downloadedThisRun) const
{
    return QStringLiteral("%1: %2").arg(tr("Downloaded Requests")).arg(m_storedDownloads + downloadedThisRun);
}

void Widget::showQueueProgress()
{
    if (!m_engine || !m_queueLabel)
        return;
    const int pending = m_engine->requestQueue().size();
    const bool active = m_engine->queueRunning() || m_engine->queuePaused();
    QStringList parts;
    const qint64 wait = m_engine->msUntilNextDownload();
    if (active && pending > 0 && wait > 0)
        parts << ProgressTexts::nextDownload(wait);
    if (active)
        parts << ProgressTexts::queueEstimate(pending, m_engine->requestIntervalMs());
    parts.removeAll(QString());
    m_queueLabel->setText(parts.join(QStringLiteral(" · ")));
    if (active) {
        ui->lblStatusBarColFourth->setText(QStringLiteral("%1: %2").arg(tr("Pending Requests")).arg(pending));
        if (!m_progressTimer->isActive())
            m_progressTimer->start();
        // The cells of a running task are read when painted: a repaint shows its page and rows.
        if (ui->stackedWidget->currentWidget() == ui->pageTasks)
            ui->tableViewTasks->viewport()->update();
    } else {
        m_progressTimer->stop();
    }
}

QString Widget::taskLiveStatus(quint64 taskId, int entry, int status, const QString& name) const
{
    if (!m_engine || taskId == 0)
        return QString();
    // Its stored status is still the parse's, but the task waits for the storefront.
    if (taskId == m_engine->wallTaskId())
        return ProgressTexts::wallWait(m_engine->resumesAt().toString(QStringLiteral("hh:mm")));
    const bool inHand = status == Status::Downloading || status == Status::Downloaded || status == Status::Parsing;
    if (!inHand && status != Status::Parsed)
        return QString();
    const std::optional<AS_REQUEST> current = m_engine->currentRequest();
    if (!(current && current->task_id == taskId) && !m_engine->hasQueuedRequestOfTask(taskId))
        return QString();
    // An images task reads one page, then downloads the pictures it names.
    if (entry == Entry::Images) {
        const qint32 left = m_engine->pendingImageCount(taskId);
        return left > 0 ? QStringLiteral("%1 · %2").arg(name, ProgressTexts::imagesLeft(left)) : QString();
    }
    // The page being fetched or read; between two pages, the last one read.
    const int page = qMax(1, int(m_engine->pageInHand(taskId)));
    return QStringLiteral("%1 · %2").arg(
        name, ProgressTexts::taskProgress(page, m_engine->pageLimit(uint(entry)), m_engine->savedItemCount(taskId)));
}

void Widget::showPageFigures()
{
    QWidget* page = ui->stackedWidget->currentWidget();
    if (visiblePageController()) {
        showVisiblePageStatus(0, 0, 0);
        return;
    }
    QString first;
    if (page == ui->pageLogs) {
        // The lines of the day's log on the page (the last block is the empty one after the last line).
        const QTextDocument* log = ui->txtLogs->document();
        int lines = log->blockCount();
        if (lines > 0 && log->lastBlock().text().isEmpty())
            --lines;
        first = QStringLiteral("%1: %2").arg(tr("Log Lines")).arg(lines);
    }
    ui->lblStatusBarColFirst->setText(first);
    ui->lblStatusBarColSecond->clear();
    ui->lblStatusBarColThird->clear();
}
