/*
 * Maps stored repeat and day codes to display names and lists those names for selection or
 * headers. The tables hold the source texts, marked for translation, and tr() looks them up on
 * each call, so a language change shows the next time a name is asked for.
 */
#include "views/RepeatTexts.h"

#include <QCoreApplication>

#include <iterator>

namespace RepeatTexts {

namespace {
// The position is the repeat code, so the order must not change.
const char* const kRepeatNames[] = {
    QT_TRANSLATE_NOOP("RepeatTexts", "Never"),
    QT_TRANSLATE_NOOP("RepeatTexts", "Daily"),
    QT_TRANSLATE_NOOP("RepeatTexts", "Weekly"),
};

const char* const kDayNames[] = {
    QT_TRANSLATE_NOOP("RepeatTexts", "Monday"),    QT_TRANSLATE_NOOP("RepeatTexts", "Tuesday"),
    QT_TRANSLATE_NOOP("RepeatTexts", "Wednesday"), QT_TRANSLATE_NOOP("RepeatTexts", "Thursday"),
    QT_TRANSLATE_NOOP("RepeatTexts", "Friday"),    QT_TRANSLATE_NOOP("RepeatTexts", "Saturday"),
    QT_TRANSLATE_NOOP("RepeatTexts", "Sunday"),
};

const char* const kHeaders[] = {
    QT_TRANSLATE_NOOP("RepeatTexts", "Repeat"),
    QT_TRANSLATE_NOOP("RepeatTexts", "Repeat Day"),
    QT_TRANSLATE_NOOP("RepeatTexts", "Repeat At"),
    QT_TRANSLATE_NOOP("RepeatTexts", "Next Run"),
};

QString tr(const char* text)
{
    return QCoreApplication::translate("RepeatTexts", text);
}

// The array is taken by reference so that its length is known and a new entry is included without
// a count to update.
template <std::size_t N> QStringList all(const char* const (&texts)[N])
{
    QStringList list;
    for (const char* text : texts)
        list << tr(text);
    return list;
}
} // namespace

QString repeatName(int repeat)
{
    return repeat >= 0 && repeat < int(std::size(kRepeatNames)) ? tr(kRepeatNames[repeat]) : QString();
}

QStringList repeatNames()
{
    return all(kRepeatNames);
}

QString dayName(int day)
{
    // Days count from 1: 7 reads index 6, Sunday, and 0 gives an empty text.
    return day >= 1 && day <= int(std::size(kDayNames)) ? tr(kDayNames[day - 1]) : QString();
}

QStringList dayNames()
{
    return all(kDayNames);
}

QStringList headers()
{
    return all(kHeaders);
}

} // namespace RepeatTexts
