/*
 * Turns a written review date into a QDate by trying three patterns in turn: Japanese, month
 * before day, day before month. The first pattern that matches decides the result, even if its
 * month name is unknown. Month names are looked up in a table built once from Qt's locale data,
 * with the same normalisation applied to table keys and page text.
 */
#include "parsers/ReviewDate.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

namespace parsers {

namespace {

// Both sides of the lookup pass through here, so "Sept." and "sept" meet under one key.
QString monthKey(QString name)
{
    name = name.toLower();
    name.remove(QLatin1Char('.'));
    return name.trimmed();
}

// Every long and short month name of the storefronts' languages, in their format and standalone
// forms ("marca" and "marzec"), lower case without dots. A name two languages share names the
// same month in both.
const QHash<QString, int>& monthNames()
{
    // Built on the first call and only read afterwards; C++ makes this initialisation thread-safe.
    static const QHash<QString, int> names = [] {
        QHash<QString, int> table;
        const QList<QLocale::Language> languages = {
            QLocale::English,    QLocale::German, QLocale::French, QLocale::Italian, QLocale::Spanish,
            QLocale::Portuguese, QLocale::Dutch,  QLocale::Polish, QLocale::Swedish, QLocale::Turkish};
        for (QLocale::Language language : languages) {
            const QLocale locale(language);
            for (int month = 1; month <= 12; ++month)
                for (QLocale::FormatType format : {QLocale::LongFormat, QLocale::ShortFormat}) {
                    for (const QString& name :
                         {locale.monthName(month, format), locale.standaloneMonthName(month, format)}) {
                        const QString key = monthKey(name);
                        // The first entry for a key stays, so the order of languages would decide
                        // any clash.
                        if (!key.isEmpty() && !table.contains(key))
                            table.insert(key, month);
                    }
                }
        }
        return table;
    }();
    return names;
}

QDate fromParts(int year, int month, int day)
{
    // Month 0 is what the lookup yields for an unknown name. QDate itself turns impossible days,
    // such as 31 February, into an invalid date.
    return month >= 1 ? QDate(year, month, day) : QDate();
}

} // namespace

QDate reviewDate(const QString& publishTime)
{
    static const QRegularExpression japanese(QStringLiteral("(\\d{4})\\s*年\\s*(\\d{1,2})\\s*月\\s*(\\d{1,2})\\s*日"));
    static const QRegularExpression monthFirst(QStringLiteral("([^\\s\\d,.]+)\\.?\\s(\\d{1,2}),?\\s(\\d{4})"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    // In "3 de marzo de 2021" both "de" are consumed outside the groups, leaving 3, "marzo" and
    // 2021.
    static const QRegularExpression dayFirst(
        QStringLiteral("(\\d{1,2})\\.?\\s(?:de\\s)?([^\\s\\d,.]+)\\.?\\s(?:de\\s)?(\\d{4})"),
        QRegularExpression::UseUnicodePropertiesOption);
    // Runs of whitespace become single spaces, which the two month-name patterns rely on: they
    // accept exactly one between parts. No pattern is anchored, so words around the date do no
    // harm.
    const QString text = publishTime.simplified();
    QRegularExpressionMatch match = japanese.match(text);
    if (match.hasMatch())
        return fromParts(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    match = monthFirst.match(text);
    if (match.hasMatch())
        return fromParts(match.captured(3).toInt(), monthNames().value(monthKey(match.captured(1))),
                         match.captured(2).toInt());
    match = dayFirst.match(text);
    if (match.hasMatch())
        return fromParts(match.captured(3).toInt(), monthNames().value(monthKey(match.captured(2))),
                         match.captured(1).toInt());
    return QDate();
}

} // namespace parsers
