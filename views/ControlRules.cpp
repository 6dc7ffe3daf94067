/*
 * Turns a press of a button on a row into a rule: a message, a question, an act, or none of these.
 * The public decide checks the status range, hands over to the table of the tasks or the requests
 * page, and then stamps the result with page and button. The caller keeps that result and, once it
 * knows whether the act ran, asks the same object which lists to show again. Nothing here touches
 * a task or holds state between calls. Texts are marked for translation where they are written and
 * translated when the rule is built.
 */
#include "views/ControlRules.h"

#include <QCoreApplication>

namespace {
// The text arrives in a variable, which the translation tools cannot collect, so callers mark it
// with QT_TRANSLATE_NOOP. The context there must be "Widget" as here, or the lookup misses and the
// English text is shown.
QString tr(const char* text)
{
    return QCoreApplication::translate("Widget", text);
}

// The act stays None, so the row is only told about; startDownloading adds an act to such a rule
// afterwards.
ControlRules message(const char* text)
{
    ControlRules r;
    r.message = tr(text);
    return r;
}

// No question and no message: the act runs at once.
ControlRules act(ControlRules::Act a)
{
    ControlRules r;
    r.act = a;
    return r;
}

// The title is looked up under "Notifier", not "Widget", so a caller that passes its own title
// must mark it with that context.
ControlRules ask(const char* text, ControlRules::Act a, const char* title = QT_TRANSLATE_NOOP("Notifier", "Warning"))
{
    ControlRules r;
    r.question = tr(text);
    r.questionTitle = QCoreApplication::translate("Notifier", title);
    r.act = a;
    return r;
}

// Pending (0) is not counted as running; the tables test for it first because it has its own
// wording.
bool running(qint32 status)
{
    return status >= 1 && status <= 3;
}

// Start on a Downloading row, the same on both pages.
ControlRules startDownloading(const ControlRules::Facts& facts)
{
    // Tested before isQueued, so a row that is both current and queued only gets the message and
    // is not started again.
    if (facts.isCurrent)
        return message(QT_TRANSLATE_NOOP("Widget", "Task is running already!"));
    // Here the message comes with an act: the user is told of the queue and the task is started
    // all the same.
    if (facts.isQueued) {
        ControlRules r = message(QT_TRANSLATE_NOOP("Widget", "Task is running in queue!"));
        r.act = ControlRules::Act::StartTask;
        return r;
    }
    // The stored status says Downloading, but the engine neither works on the row nor has it
    // waiting, so it is started without a question.
    return act(ControlRules::Act::StartTask);
}

// Stop on a row that no longer runs (4, 5, -1, -2, -3, -4); the pages differ only in the -4 text.
ControlRules stopEnded(qint32 status, const char* deletedText)
{
    // An empty rule: the press does nothing and says nothing, though decide still marks the status
    // as known.
    if (status == 4)
        return {};
    if (status == 5)
        return message(QT_TRANSLATE_NOOP("Widget", "Task has been finished already!"));
    if (status == -1)
        return message(QT_TRANSLATE_NOOP("Widget", "Task has been stopped already!"));
    if (status == -4)
        return message(deletedText);
    // Only -2 and -3 are left here, since the callers deal with 0 to 3 and decide lets nothing
    // outside -4 to 5 through.
    return message(QT_TRANSLATE_NOOP("Widget", "Task has been failed already!"));
}

// Relies on decide for a status within -4 to 5. Facts matter only for Start on status 1.
ControlRules taskRule(ControlRules::Button button, qint32 status, const ControlRules::Facts& facts)
{
    using A = ControlRules::Act;
    switch (button) {
    case ControlRules::Button::Start:
        switch (status) {
        case 0:
            return message(QT_TRANSLATE_NOOP("Widget", "Task is pending in queue!"));
        case 1:
            return startDownloading(facts);
        case 2:
            return message(QT_TRANSLATE_NOOP("Widget", "Task is wating for parsing!"));
        case 3:
            return message(QT_TRANSLATE_NOOP("Widget", "Task is parsing now!"));
        case -4:
            return ask(QT_TRANSLATE_NOOP("Widget", "Current Task is deleted! Do you confirm restart it?"),
                       A::StartTask);
        // 4, 5, -1, -2 and -3 restart without a question; of the ended states only the deleted one
        // asks first.
        default:
            return act(A::StartTask);
        }
    case ControlRules::Button::Stop:
        if (status == 0)
            return ask(QT_TRANSLATE_NOOP("Widget", "Current Task is pedding in queue! Do you confirm stop it?"),
                       A::StopTaskCanceled);
        if (running(status))
            return ask(QT_TRANSLATE_NOOP("Widget", "Current Task is still running! Do you confirm stop it?"),
                       A::StopTaskCanceled);
        return stopEnded(status, QT_TRANSLATE_NOOP("Widget", "Task has been deleted already!"));
    case ControlRules::Button::Delete:
        // Pending and running rows are stopped as part of the delete, while an ended one below
        // only has its status changed.
        if (status == 0)
            return ask(QT_TRANSLATE_NOOP("Widget", "Current Task is pedding in queue! Do you confirm delete it?"),
                       A::StopTaskDeleted);
        if (running(status))
            return ask(QT_TRANSLATE_NOOP("Widget", "Current Task is still running! Do you confirm delete?"),
                       A::StopTaskDeleted);
        if (status == -4)
            return {};
        // An ended task holds its rows; a press by mistake should not put it out of sight.
        return ask(QT_TRANSLATE_NOOP("Widget", "Delete this task? It moves to the Trash."), A::SetTaskDeleted);
    case ControlRules::Button::Restore:
        // Only what is in the Trash comes back; nothing is asked, nothing is lost.
        return status == -4 ? act(A::RestoreTask) : ControlRules();
    }
    return {};
}

// Start and Stop give the same task acts as on the tasks page, so they reach the whole task from a
// request's row. Only Delete and Restore have acts of their own for the single request.
ControlRules requestRule(ControlRules::Button button, qint32 status, const ControlRules::Facts& facts)
{
    using A = ControlRules::Act;
    switch (button) {
    case ControlRules::Button::Start:
        switch (status) {
        case 0:
            return message(QT_TRANSLATE_NOOP("Widget", "Task is pending in queue already!"));
        case 1:
            return startDownloading(facts);
        case 2:
            return message(QT_TRANSLATE_NOOP("Widget", "Task is waiting for parsing!"));
        case 3:
            return message(QT_TRANSLATE_NOOP("Widget", "Task is parsing now!"));
        case -4:
            return ask(QT_TRANSLATE_NOOP("Widget", "Current Task is deleted! Do you confirm restart it?"), A::StartTask,
                       QT_TRANSLATE_NOOP("Notifier", "Information"));
        default:
            return act(A::StartTask);
        }
    case ControlRules::Button::Stop:
        if (status == 0) {
            // The same words as Delete's, told apart so that a translation can say "stop" here.
            ControlRules r = ask("", A::StopTaskCanceled);
            // ask cannot pass the third argument, which tells two equal texts apart for
            // translators, so it only sets title and act and the question is filled in here.
            r.question = QCoreApplication::translate(
                "Widget", "Current Task is pending in queue! Do you confirm delete it?", "Stop on a pending request");
            return r;
        }
        if (running(status))
            return ask(QT_TRANSLATE_NOOP("Widget", "Current Task is still running! Do you confirm stop it?"),
                       A::StopTaskCanceled);
        return stopEnded(status, QT_TRANSLATE_NOOP("Widget", "Task has been deleted!"));
    case ControlRules::Button::Delete:
        if (status == 0)
            return ask(QT_TRANSLATE_NOOP("Widget", "Current Task is pending in queue! Do you confirm delete it?"),
                       A::StopRequestDeleted);
        if (running(status))
            return ask(QT_TRANSLATE_NOOP("Widget", "Current Task is still running! Do you confirm delete it?"),
                       A::StopRequestDeleted);
        if (status == -4)
            return {};
        return ask(QT_TRANSLATE_NOOP("Widget", "Delete this request? It moves to the Trash."), A::SetRequestDeleted);
    case ControlRules::Button::Restore:
        return status == -4 ? act(A::RestoreRequest) : ControlRules();
    }
    return {};
}
} // namespace

// A status outside the range, such as 6 or -5, gives an empty rule with known false, and then
// neither list is shown again.
ControlRules ControlRules::decide(Page page, Button button, qint32 status, const Facts& facts)
{
    ControlRules rule;
    if (status >= -4 && status <= 5) {
        rule = page == Page::Tasks ? taskRule(button, status, facts) : requestRule(button, status, facts);
        rule.known = true;
    }
    // Set after the tables, because their result replaces the whole rule and carries only default
    // values for these two. Both questions below depend on them.
    rule.page = page;
    rule.button = button;
    return rule;
}

// With both facts false, Start on status 1 comes out as a plain StartTask. For other statuses and
// buttons the result is the same as with facts.
ControlRules ControlRules::decide(Page page, Button button, qint32 status)
{
    return decide(page, button, status, Facts());
}

// actRan is false when the user answered No or the rule had no act.
bool ControlRules::refreshAfter(bool actRan) const
{
    if (!known)
        return false;
    switch (button) {
    // Shown again even when the press only brought up a message, since the status on screen may be
    // out of date.
    case Button::Start:
        return true;
    case Button::Stop:
        // The requests page lists again after every row; the tasks page only after a stop.
        return page == Page::Requests || actRan;
    case Button::Delete:
    case Button::Restore:
        return actRan;
    }
    return false;
}

// Only the two acts that stop a task count. Deleting an already ended task gives SetTaskDeleted
// and leaves the requests list alone.
bool ControlRules::relistRequestsAll(bool actRan) const
{
    return known && page == Page::Tasks && actRan && (act == Act::StopTaskCanceled || act == Act::StopTaskDeleted);
}
