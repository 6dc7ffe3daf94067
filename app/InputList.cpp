/*
 * Turns pasted text or the bytes of a list file into numbered inputs, runs them one by one through
 * the caller's check and store functions, and words a report of those that failed. File bytes are
 * decoded first; the file name's suffix then sends the text to the plain line splitter or to the
 * CSV reader. No state is kept between calls. Each input carries its line number along, so the
 * report can still point at its place.
 */
#include "app/InputList.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextCodec>

namespace InputList {

namespace {

// Free functions have no class to give tr() a context, so the texts here are looked up under
// "InputList".
QString tr(const char* text)
{
    return QCoreApplication::translate("InputList", text);
}

// The column names a list's header row uses, compared without regard to case.
const char* const kHeaderNames[] = {
    "keyword", "keywords", "asin",    "asins", "url",   "urls",        "link",         "links",   "input",
    "inputs",  "query",    "queries", "term",  "terms", "search term", "search terms", "product", "products",
};
// The same in Chinese (UTF-8).
const char* const kChineseHeaderNames[] = {"关键词", "关键字", "搜索词", "链接", "网址", "商品"};

bool isHeaderName(const QString& cell)
{
    // simplified() also collapses inner white space, so "Search   Terms" matches "search terms".
    const QString name = cell.simplified().toLower();
    for (const char* header : kHeaderNames)
        if (name == QLatin1String(header))
            return true;
    for (const char* header : kChineseHeaderNames)
        if (name == QString::fromUtf8(header))
            return true;
    return false;
}

// U+2028 and U+2029 are Unicode's line and paragraph separators. The text splitter and the CSV
// reader both use this test, so they agree on where a line ends.
bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029);
}

// The separator of a CSV file: a comma, unless its first line has none but has a semicolon or a
// tab (as spreadsheets in many countries write it).
QChar csvSeparator(const QString& text)
{
    int end = 0;
    while (end < text.size() && !isLineBreak(text.at(end)))
        ++end;
    const QStringRef first = text.leftRef(end);
    if (first.contains(QLatin1Char(',')))
        return QLatin1Char(',');
    if (first.contains(QLatin1Char(';')))
        return QLatin1Char(';');
    if (first.contains(QLatin1Char('\t')))
        return QLatin1Char('\t');
    return QLatin1Char(',');
}

QString decode(const QByteArray& bytes)
{
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    // Picks the codec by the byte-order mark and falls back to UTF-8 when there is none.
    QString text = QTextCodec::codecForUtfText(bytes, utf8)->toUnicode(bytes);
    // A mark left in place would stick to the first input, and a header cell would no longer match
    // its name.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

QList<Line> fromText(const QString& text)
{
    QList<Line> lines;
    int number = 1;
    int start = 0;
    for (int i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text.at(i)))
            continue;
        const QString line = text.mid(start, i - start).trimmed();
        if (!line.isEmpty())
            lines.append({number, line});
        // "\r\n" is one break.
        if (i + 1 < text.size() && text.at(i) == QLatin1Char('\r') && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
        ++number;
    }
    return lines;
}

// A one-pass reader over the characters. It walks through all fields to find where records end,
// but gathers text only while field is 0. The number stored with a cell is the physical line its
// record began on, so a quoted line break moves the later numbers on.
QList<Line> csvFirstColumn(const QString& text, QChar separator)
{
    QList<Line> cells;
    int line = 1;        // the physical line the reader is on
    int recordLine = 1;  // the line its record began on
    int field = 0;       // the field of the record being read
    QString first;       // the record's first field
    bool quoted = false; // inside a quoted field
    bool atFieldStart = true;
    auto endRecord = [&] {
        const QString cell = first.trimmed();
        if (!cell.isEmpty())
            cells.append({recordLine, cell});
        first.clear();
        field = 0;
        atFieldStart = true;
        // The caller has already counted the line break, so this is the line the next record
        // starts on.
        recordLine = line;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool lineBreak = isLineBreak(c);
        if (lineBreak && c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote stands for one quote character: "a ""b""" in quotes reads as a
                // "b".
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    if (field == 0)
                        first += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (lineBreak) {
                ++line;
                if (field == 0)
                    first += QLatin1Char(' ');
            } else if (field == 0) {
                first += c;
            }
            continue;
        }
        if (lineBreak) {
            ++line;
            endRecord();
            continue;
        }
        if (c == separator) {
            ++field;
            atFieldStart = true;
            continue;
        }
        if (c == QLatin1Char('"') && atFieldStart) {
            quoted = true;
            atFieldStart = false;
            continue;
        }
        // White space before an opening quote does not make the field unquoted.
        if (!c.isSpace())
            atFieldStart = false;
        if (field == 0)
            first += c;
    }
    // The last record may have no line break after it. When the text did end with one, the cell is
    // empty here and nothing is added.
    endRecord();
    return cells;
}

QList<Line> fromFile(const QByteArray& bytes, const QString& fileName)
{
    const QString text = decode(bytes);
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix != QLatin1String("csv") && suffix != QLatin1String("tsv"))
        return fromText(text);
    const QChar separator = suffix == QLatin1String("tsv") ? QLatin1Char('\t') : csvSeparator(text);
    QList<Line> cells = csvFirstColumn(text, separator);
    // Records with an empty first cell were dropped above, so the test sees the first cell that
    // holds text. Plain text files never get here and keep their first line.
    if (!cells.isEmpty() && isHeaderName(cells.first().text))
        cells.removeFirst();
    return cells;
}

// Each input gone through ends up in exactly one of created and failures. After the first store
// failure neither callback is called again for the rest; those inputs are listed with
// notStoredReason.
Outcome createAll(const QList<Line>& lines, const std::function<QString(const QString& input)>& reason,
                  const std::function<quint64(const QString& input)>& create, const QString& notStoredReason,
                  const std::function<bool(int handled)>& goOn)
{
    Outcome outcome;
    bool storing = true;
    for (const Line& line : lines) {
        // Reports the inputs done so far before starting the next. With three lines, goOn hears 1
        // and 2 here and 3 after the loop.
        if (goOn && outcome.handled > 0 && !goOn(outcome.handled))
            break;
        ++outcome.handled;
        if (!storing) {
            outcome.failures.append({line, notStoredReason});
            continue;
        }
        const QString rejected = reason(line.text);
        if (!rejected.isEmpty()) {
            outcome.failures.append({line, rejected});
            continue;
        }
        const quint64 id = create(line.text);
        if (id == 0) {
            outcome.failures.append({line, notStoredReason});
            storing = false;
            continue;
        }
        outcome.created.append(id);
    }
    // After a cancel, handled is below the number of lines, so this last call is left out. Its
    // answer is ignored, as nothing is left to stop.
    if (goOn && outcome.handled == lines.size())
        goOn(outcome.handled);
    return outcome;
}

QString failureReport(const QList<Failure>& failures, int total, int shown)
{
    QStringList lines;
    lines << tr("%1 of %2 inputs did not become tasks:").arg(failures.size()).arg(total);
    for (int i = 0; i < failures.size() && i < shown; ++i) {
        const Failure& f = failures.at(i);
        // Text and reason go in through one arg() call, so a "%3" inside an input is not taken for
        // the reason's placeholder.
        lines << tr("Line %1, \"%2\": %3").arg(f.line.number).arg(f.line.text, f.reason);
    }
    // With 25 failures and shown at 20, this line says 5 more.
    if (failures.size() > shown)
        lines << tr("... and %1 more, listed in the log.").arg(failures.size() - shown);
    return lines.join(QLatin1Char('\n'));
}

} // namespace InputList
