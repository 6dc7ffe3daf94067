#include "app/Widget.h"

#include "ui_Widget.h"

#include "app/ListFileDialog.h"
#include "app/MultiLinePaste.h"
#include "app/RepeatDialog.h"
#include "engine/Engine.h"
#include "engine/Ids.h"
#include "engine/Notifier.h"
#include "engine/Scheduler.h"
#include "engine/StartUrl.h"
#include "views/ProgressTexts.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QItemSelectionModel>
#include <QMenu>
#include <QProgressDialog>
#include <QSet>
#include <QTableView>

#include <algorithm>
#include <memory>

namespace {
// From this many inputs on, their creation shows its progress.
constexpr int kProgressFromInputs = 200;
} // namespace

// The delete needs Scheduler as a complete type, which its header provides here; code that merely
// holds m_scheduler can then do with a declaration of the class.
void Widget::SchedulerDeleter::operator()(Scheduler* scheduler) const
{
    delete scheduler;
}

// ---- lists of inputs ----

void Widget::initInputLists()
{
    auto* paste = new MultiLinePaste(ui->txtInputString);
    connect(paste, &MultiLinePaste::pasted, this, &Widget::onInputPasted);

    m_importListAct = new QAction(QIcon(QStringLiteral(":/images/bulleted_list_black.ico")), tr(" Import list…"), this);
    connect(m_importListAct, &QAction::triggered, this, &Widget::importListAction);
    // The menu and m_settingsAct have to exist by now for the action to appear, placed before the
    // settings; without a menu the action is made but not inserted.
    if (m_optionsMenu)
        m_optionsMenu->insertAction(m_settingsAct, m_importListAct);
}

void Widget::onInputPasted(const QString& text)
{
    createTasksFromList(InputList::fromText(text));
}

void Widget::importListAction()
{
    restoreWindowAction();
    const QString path = ListFileDialog::ask(this, tr("Import list"), tr("Lists (*.txt *.csv *.tsv);;All files (*)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        notifier()->warning(tr("Open file %1 failed!").arg(path));
        return;
    }
    createTasksFromList(InputList::fromFile(file.readAll(), path));
}

int Widget::createTasksFromList(const QList<InputList::Line>& inputs)
{
    if (inputs.isEmpty()) {
        notifier()->warning(tr("The list has no inputs!"));
        return 0;
    }
    const int siteIndex = ui->listSites->currentIndex();
    const int entry = ui->listEntries->currentIndex();
    if (siteIndex < 0 || entry < 0 || siteIndex >= ui->listSites->count() || entry >= ui->listEntries->count())
        return 0;
    if (inputs.size() > 1 && !notifier()->confirm(tr("Create %1 tasks?").arg(inputs.size())))
        return 0;

    // Many inputs take a while (ten thousand, some twenty seconds): a progress box with Cancel
    // counts them; a cancel keeps the tasks created so far.
    std::unique_ptr<QProgressDialog> progress;
    if (inputs.size() >= kProgressFromInputs) {
        progress = std::make_unique<QProgressDialog>(ProgressTexts::creationCount(0, inputs.size()), tr("Cancel"), 0,
                                                     inputs.size(), this);
        progress->setObjectName(QStringLiteral("taskCreationProgress"));
        progress->setWindowTitle(tr("Import list"));
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        progress->setAutoReset(false);
        progress->setAutoClose(false);
    }
    QElapsedTimer sinceShown;
    sinceShown.start();
    const auto goOn = [&](int handled) {
        if (!progress)
            return true;
        // The box is drawn a few times a second, not for every task.
        if (handled == inputs.size() || sinceShown.elapsed() >= 100) {
            progress->setLabelText(ProgressTexts::creationCount(handled, inputs.size()));
            progress->setValue(handled); // handles the events of a modal box: a click on Cancel
            sinceShown.restart();
        }
        return !progress->wasCanceled();
    };

    // The rules of a typed input, without a box per line: the reasons are gathered for one box,
    // and so are the notes of URLs on another storefront than the chosen site.
    QStringList siteNotes;
    const InputList::Outcome outcome = InputList::createAll(
        inputs, [&](const QString& input) { return starturl::build(m_sites, siteIndex, entry, input).error; },
        [&](const QString& input) {
            QString note;
            const quint64 taskId = m_engine->createTask(siteIndex, entry, input, &note);
            if (taskId != 0 && !note.isEmpty() && !siteNotes.contains(note))
                siteNotes << note;
            return taskId;
        },
        tr("The task was not stored."), goOn);
    const bool cancelled = progress && progress->wasCanceled() && outcome.handled < inputs.size();
    progress.reset();
    for (const InputList::Failure& failure : outcome.failures)
        m_log.write(QtWarningMsg,
                    QStringLiteral("%1 %2, %3:%4, %5:'%6', %7:'%8'")
                        .arg(tr("Create task"), resultWord(false), tr("Line"), QString::number(failure.line.number),
                             tr("Input"), failure.line.text, tr("Reason"), failure.reason));
    if (!outcome.created.isEmpty()) {
        if (!m_engine->queueRunning())
            on_startRequest();
        on_btnTaskAll_clicked();
    }
    if (!siteNotes.isEmpty())
        notifier()->information(siteNotes.join(QLatin1Char('\n')));
    if (!outcome.failures.isEmpty())
        notifier()->warning(InputList::failureReport(outcome.failures, inputs.size()));
    if (cancelled)
        notifier()->information(tr("Cancelled: %1 of %2 inputs became tasks, the others were left out.")
                                    .arg(outcome.created.size())
                                    .arg(inputs.size()));
    return outcome.created.size();
}

// ---- repeating tasks ----

void Widget::initScheduler()
{
    // The engine has to exist by now, as it is passed by dereferencing m_engine. The signal is
    // connected before start(), so a change made while starting already reaches the page.
    m_scheduler.reset(new Scheduler(m_database, *m_engine, m_log));
    connect(m_scheduler.get(), &Scheduler::schedulesChanged, this, [this] { refreshVisibleStatusPage(); });
    m_scheduler->start();
}

void Widget::on_btnTaskRepeat_clicked()
{
    // The selected tasks, read before any of them changes, since each change lists the page again.
    QList<quint64> taskIds;
    if (QItemSelectionModel* selection = ui->tableViewTasks->selectionModel()) {
        // The selection holds one index per cell, so the set brings a fully selected row down to
        // one entry.
        QSet<int> rows;
        for (const QModelIndex& cell : selection->selectedIndexes())
            rows.insert(cell.row());
        const QAbstractItemModel* model = ui->tableViewTasks->model();
        for (int row : rows) {
            // Column 1 holds the task id. Data that is no number reads as 0, and such a row is
            // skipped.
            const quint64 id = model->index(row, 1).data(Qt::EditRole).toULongLong();
            if (id != 0 && !taskIds.contains(id))
                taskIds.append(id);
        }
    }
    if (taskIds.isEmpty()) {
        notifier()->warning(tr("Please select the tasks to repeat!"));
        return;
    }
    // A QSet has no dependable order, so sorting decides whose schedule fills the dialog: with
    // tasks 42, 7 and 19 selected it is that of task 7.
    std::sort(taskIds.begin(), taskIds.end());

    RepeatDialog::Choice initial;
    const Database::Read<std::optional<TaskSchedule>> stored = m_database.taskSchedule(taskIds.first());
    // When the read fails, or the task has no schedule or one set to Never, the dialog opens with
    // the defaults of Choice.
    if (stored.ok && stored.value && stored.value->repeat != Repeat::Never) {
        initial.repeat = stored.value->repeat;
        initial.day = stored.value->repeat_day >= 1 ? stored.value->repeat_day : 1;
        initial.at = stored.value->repeat_at;
    }
    const std::optional<RepeatDialog::Choice> choice = RepeatDialog::ask(this, initial);
    if (!choice)
        return;
    // The one choice replaces the schedule of each selected task, also where it differed from the
    // one the dialog opened with.
    for (quint64 id : taskIds)
        m_scheduler->setSchedule(id, choice->repeat, choice->day, choice->at);
}
