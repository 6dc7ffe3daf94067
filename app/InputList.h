#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Many inputs at once: pasted text with several lines, or a text or CSV file. Each input becomes
// one task of the input bar's site and entry, through the same start-URL rules as a typed one.
namespace InputList {

struct Line
{
    int number = 0; // where the input was: line of the text, record of a CSV file (from 1)
    QString text;
};

// One input per line that is not blank; each trimmed of the white space around it.
QList<Line> fromText(const QString& text);

// The inputs of a list file: each line of a text file, the first column of each record of a CSV
// (",", or ";" or a tab when the first line has none) or TSV file. Cells may be quoted, with ""
// for a quote, and may then hold the separator or a line break (read as a space). A CSV file's
// first record is a header, and skipped, when its first cell is a column name such as
// "Keywords", "ASIN" or "URL". UTF-8 with or without a byte-order mark; UTF-16 with one.
QList<Line> fromFile(const QByteArray& bytes, const QString& fileName);

// The first cells of the records of CSV text, with their record numbers.
QList<Line> csvFirstColumn(const QString& text, QChar separator);

// What became of a list: the ids of the tasks created, and each input that did not become one
// with the reason (the message a typed input would have shown).
struct Failure
{
    Line line;
    QString reason;
};
struct Outcome
{
    QList<quint64> created;
    QList<Failure> failures;
    int handled = 0; // inputs gone through; fewer than the lines when the user cancelled
};

// Creates the tasks in order. `reason` returns the rejection of an input ("" when its start URL
// is accepted); `create` stores the task and returns its id, 0 when it could not be stored:
// storage is then failing, and the inputs after it are listed as not created. `goOn`, when
// given, hears after each input how many were gone through; false stops before the next one.
Outcome createAll(const QList<Line>& lines, const std::function<QString(const QString& input)>& reason,
                  const std::function<quint64(const QString& input)>& create, const QString& notStoredReason,
                  const std::function<bool(int handled)>& goOn = {});

// The one box at the end: how many inputs did not become tasks, then one line per input (at most
// `shown`; the number of the others after them).
QString failureReport(const QList<Failure>& failures, int total, int shown = 20);

} // namespace InputList
