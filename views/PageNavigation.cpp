/*
 * Turns a paging action into a target page or a warning without touching widgets or state. Input
 * pages are one-based and the result is zero-based, so the branches differ by one or two. A
 * default result means stay.
 */
#include "views/PageNavigation.h"

#include <QCoreApplication>

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("Listing", text);
}

// tr() here is not PageNavigation's own, so the texts carry the context tr() looks them up in.
const char* const kEmptyPageText = QT_TRANSLATE_NOOP("Listing", "Please input page number!");
const char* const kOutOfRangeText = QT_TRANSLATE_NOOP("Listing", "Page number fall outside of range");

PageNavigation goTo(quint64 page)
{
    PageNavigation result;
    result.go = true;
    result.page = page;
    return result;
}
} // namespace

QString PageNavigation::emptyPageText()
{
    return tr(kEmptyPageText);
}

QString PageNavigation::outOfRangeText(qint64 t)
{
    return QStringLiteral("%1 1 - %2").arg(tr(kOutOfRangeText)).arg(t);
}

PageNavigation PageNavigation::navigate(Action action, quint64 c, qint64 t, const QString& pageText)
{
    const quint64 pages = t > 0 ? quint64(t) : 0;
    switch (action) {
    case Action::First:
        return goTo(0);
    case Action::Next:
        // The one-based number of this page is the zero-based index of the next: from page 3 of 5,
        // c is 3 and page 4 has index 3.
        return c < pages ? goTo(c) : PageNavigation{};
    case Action::Previous:
        // From page 2 this gives index 0; on page 1 the unsigned subtraction would wrap around.
        return c >= 2 ? goTo(c - 2) : PageNavigation{};
    case Action::End:
        // An empty listing goes to page 0.
        return goTo(pages > 0 ? pages - 1 : 0);
    case Action::Goto: {
        const QString text = pageText.trimmed();
        PageNavigation result;
        if (text.isEmpty()) {
            result.warning = emptyPageText();
            result.focusPageBox = true;
            return result;
        }
        bool ok = false;
        const quint64 n = text.toULongLong(&ok);
        // A number too long to read is out of range as well.
        if (ok && n >= 1 && n <= pages)
            return goTo(n - 1);
        result.warning = outOfRangeText(t);
        return result;
    }
    }
    return {};
}
