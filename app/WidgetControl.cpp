#include "app/Widget.h"

#include "ui_Widget.h"

#include "engine/Engine.h"
#include "engine/Notifier.h"
#include "views/ControlRules.h"
#include "views/ListingPages.h"
#include "views/RequestSqlModel.h"
#include "views/TaskSqlModel.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QSet>

#include <optional>

namespace {
struct SelectedRow
{
    quint64 taskId = 0;
    // Stays 0 for rows of the tasks page, which are handled by task id alone.
    quint64 requestId = 0;
    qint32 status = 0;
};

// The rows behind the selected cells, last selected first, each row once. Read before any row is
// handled, because handling lists the page again.
QList<SelectedRow> selectedRows(QTableView* view, bool requests)
{
    QList<SelectedRow> rows;
    const QAbstractItemModel* model = view->model();
    if (!model || !view->selectionModel())
        return rows;
    const QModelIndexList cells = view->selectionModel()->selectedIndexes();
    const int statusColumn = requests ? RequestSqlModel::kStatusColumn : TaskSqlModel::kStatusColumn;
    // A selected row yields one index per selected cell. Cells from rows 2, 2, 5, 5 in that order
    // give row 5, then row 2.
    QSet<int> seen;
    for (auto it = cells.crbegin(); it != cells.crend(); ++it) {
        const int row = it->row();
        if (seen.contains(row))
            continue;
        seen.insert(row);
        SelectedRow selected;
        // Column 1 is read as the task id on both pages; column 2 is the request id on the
        // requests page only.
        selected.taskId = model->index(row, 1).data(Qt::EditRole).toULongLong();
        if (requests)
            selected.requestId = model->index(row, 2).data(Qt::EditRole).toULongLong();
        selected.status = model->index(row, statusColumn).data(Qt::EditRole).toInt();
        rows.append(selected);
    }
    return rows;
}
} // namespace

// The result tells handleControl() whether the act ran, and so whether to list again.
bool Widget::stopTask(quint64 taskId, qint32 newStatus)
{
    return m_engine->stopTask(taskId, newStatus);
}

bool Widget::stopRequest(quint64 requestId, qint32 newStatus)
{
    return m_engine->stopRequest(requestId, newStatus);
}

void Widget::handleControl(int pageKind, int buttonKind)
{
    const auto page = ControlRules::Page(pageKind);
    const auto button = ControlRules::Button(buttonKind);
    const bool requests = page == ControlRules::Page::Requests;
    PageController& controller = requests ? *pages->requests : *pages->tasks;
    const QList<SelectedRow> rows = selectedRows(requests ? ui->tableViewRequests : ui->tableViewTasks, requests);

    std::optional<bool> answer; // one question per press
    bool started = false;
    for (const SelectedRow& row : rows) {
        ControlRules::Facts facts;
        const std::optional<AS_REQUEST> current = m_engine->currentRequest();
        if (requests) {
            facts.isCurrent = current && current->request_id == row.requestId;
            facts.isQueued = m_engine->isQueued(row.requestId);
        } else {
            facts.isCurrent = current && current->task_id == row.taskId;
            facts.isQueued = m_engine->hasQueuedRequestOfTask(row.taskId);
        }
        const ControlRules rule = ControlRules::decide(page, button, row.status, facts);
        if (!rule.known)
            continue;
        if (!rule.message.isEmpty())
            notifier()->information(rule.message);
        bool go = rule.act != ControlRules::Act::None;
        if (go && !rule.question.isEmpty()) {
            if (!answer)
                answer = notifier()->question(rule.questionTitle, rule.question);
            go = *answer;
        }
        bool ran = false;
        if (go) {
            switch (rule.act) {
            case ControlRules::Act::StartTask:
                ran = startTask(row.taskId);
                started = true;
                break;
            case ControlRules::Act::StopTaskCanceled:
                ran = stopTask(row.taskId, Status::Canceled);
                break;
            case ControlRules::Act::StopTaskDeleted:
                ran = stopTask(row.taskId, Status::Deleted);
                break;
            case ControlRules::Act::StopRequestDeleted:
                ran = stopRequest(row.requestId, Status::Deleted);
                break;
            case ControlRules::Act::SetTaskDeleted:
                ran = m_engine->setTaskStatus(row.taskId, Status::Deleted);
                break;
            case ControlRules::Act::SetRequestDeleted:
                ran = m_engine->setRequestStatus(row.requestId, Status::Deleted);
                break;
            case ControlRules::Act::RestoreTask:
                ran = m_engine->restoreTask(row.taskId);
                break;
            case ControlRules::Act::RestoreRequest:
                ran = m_engine->restoreRequest(row.requestId);
                break;
            case ControlRules::Act::None:
                break;
            }
        }
        if (rule.relistRequestsAll(ran))
            on_btnRequestAll_clicked();
        if (rule.refreshAfter(ran))
            controller.listPlain(); // the filter in force, keyword search ended
    }
    if (started && !m_engine->queueRunning())
        on_startRequest();
}

// Qt connects these slots by their names, so renaming one, or its button in the form, disconnects
// it without a compile error.
void Widget::on_btnTaskStart_clicked()
{
    handleControl(int(ControlRules::Page::Tasks), int(ControlRules::Button::Start));
}

void Widget::on_btnTaskStop_clicked()
{
    handleControl(int(ControlRules::Page::Tasks), int(ControlRules::Button::Stop));
}

void Widget::on_btnTaskDelete_clicked()
{
    handleControl(int(ControlRules::Page::Tasks), int(ControlRules::Button::Delete));
}

// The one starting act is StartTask, so a start from this page works on the whole task the request
// belongs to.
void Widget::on_btnRequestStart_clicked()
{
    handleControl(int(ControlRules::Page::Requests), int(ControlRules::Button::Start));
}

void Widget::on_btnRequestStop_clicked()
{
    handleControl(int(ControlRules::Page::Requests), int(ControlRules::Button::Stop));
}

void Widget::on_btnRequestDelete_clicked()
{
    handleControl(int(ControlRules::Page::Requests), int(ControlRules::Button::Delete));
}

void Widget::restoreSelectedTasks()
{
    handleControl(int(ControlRules::Page::Tasks), int(ControlRules::Button::Restore));
}

void Widget::restoreSelectedRequests()
{
    handleControl(int(ControlRules::Page::Requests), int(ControlRules::Button::Restore));
}
