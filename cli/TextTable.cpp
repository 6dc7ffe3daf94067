/*
 * Lays out a table in two passes: format() finds the width of each column, then joined() pads and
 * joins the cells of every line, the rule of dashes being built as one more row.
 */
#include "cli/TextTable.h"

#include <algorithm>

namespace texttable {

namespace {
QString oneLine(const QString& cell)
{
    QString text = cell;
    for (QChar& c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return text;
}

QString joined(const QStringList& cells, const QVector<int>& widths)
{
    QString line;
    for (int c = 0; c < widths.size(); ++c) {
        if (c > 0)
            line += QStringLiteral("  ");
        // value() gives an empty string where a row is shorter than the headers, so short rows
        // need no check.
        line += oneLine(cells.value(c)).leftJustified(widths.at(c));
    }
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return line;
}
} // namespace

QStringList format(const QStringList& headers, const QVector<QStringList>& rows)
{
    QVector<int> widths(headers.size());
    for (int c = 0; c < headers.size(); ++c)
        widths[c] = headers.at(c).size();
    // The headers set the number of columns; cells beyond it are neither measured nor printed.
    for (const QStringList& row : rows)
        for (int c = 0; c < std::min(int(row.size()), int(widths.size())); ++c)
            widths[c] = std::max(widths.at(c), int(oneLine(row.at(c)).size()));

    QStringList lines{joined(headers, widths)};
    QStringList rules;
    for (int width : widths)
        rules << QString(width, QLatin1Char('-'));
    lines << joined(rules, widths);
    for (const QStringList& row : rows)
        lines << joined(row, widths);
    return lines;
}

} // namespace texttable
