#pragma once

#include <QString>
#include <QtGlobal>

// What Start, Stop, Delete and Restore do for one selected row of the tasks or requests page, by the
// row's status. The window asks the question (once per press), shows the message and runs the
// action; these rules only decide.
struct ControlRules
{
    enum class Page
    {
        Tasks,
        Requests
    };
    enum class Button
    {
        Start,
        Stop,
        Delete,
        Restore
    };
    enum class Act
    {
        None,
        StartTask,          // restart the row's task
        StopTaskCanceled,   // stop task (row's task, -1)
        StopTaskDeleted,    // stop task (row's task, -4)
        StopRequestDeleted, // stop request (row's request, -4)
        SetTaskDeleted,     // status-only update of the task to -4
        SetRequestDeleted,  // status-only update of the request to -4
        RestoreTask,        // the task out of the Trash as it was, with the requests deleted with it
        RestoreRequest,     // the request out of the Trash as it was
    };

    // Facts about the engine the Start rules of statuses 1 ask for.
    struct Facts
    {
        bool isCurrent = false; // tasks: the current request belongs to the task; requests: it is the request
        bool isQueued = false;  // tasks: a request of the task waits; requests: the request waits
    };

    QString message;       // information box shown first (before the act, if any)
    QString question;      // the act runs only when the question is answered Yes
    QString questionTitle; // kind word of the question box title ("Warning" or "Information")
    Act act = Act::None;

    // Whether the page's list is shown again after the row.
    bool refreshAfter(bool actRan) const;
    // Whether the requests page is listed with "All" first (stop task on the tasks page).
    bool relistRequestsAll(bool actRan) const;

    static ControlRules decide(Page page, Button button, qint32 status, const Facts& facts);
    static ControlRules decide(Page page, Button button, qint32 status);

    Page page = Page::Tasks;
    Button button = Button::Start;
    bool known = false; // status within -4..5
};
