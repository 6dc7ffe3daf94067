#pragma once

#include <QString>
#include <QtGlobal>

// The rules of the six paging controls. c is the one-based page shown, t the page count, both
// from the last listing of the same page. The result says whether to go and to which zero-based
// page, or which warning to show instead.
struct PageNavigation
{
    enum class Action
    {
        First,
        Next,
        Previous,
        End,
        Goto
    };

    bool go = false;
    quint64 page = 0;
    QString warning; // non-empty when the press answers with a warning box
    bool focusPageBox = false;

    // pageText is the page-number box (only read by Goto).
    static PageNavigation navigate(Action action, quint64 c, qint64 t, const QString& pageText = {});

    static QString emptyPageText();
    static QString outOfRangeText(qint64 t);
};
