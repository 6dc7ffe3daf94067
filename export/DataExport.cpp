#include "export/DataExport.h"

#include "export/Biff8Book.h"
#include "export/ExcelExport.h"
#include "export/WorkbookCells.h"
#include "export/XlsxEditor.h"
#include "export/XlsxWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <memory>

namespace {

// Where the rows go. A sink writes beside the target; destroyed without commit() it leaves
// nothing behind.
class Sink
{
public:
    // run() deletes sinks through this base; the virtual destructor is what lets their temporary
    // files be cleaned up.
    virtual ~Sink() = default;
    virtual bool begin(const QVector<ExportColumn>& columns) = 0;
    virtual bool write(const QVariantList& row) = 0;
    virtual bool commit() = 0;
    QString error;
};

// CSV and JSON Lines: bytes through QSaveFile, which renames its temporary file over the target
// on commit and removes it otherwise.
class TextSink : public Sink
{
public:
    explicit TextSink(const QString& fileName) : m_file(fileName) {}
    bool commit() override
    {
        if (!flush())
            return false;
        if (!m_file.commit()) {
            error = m_file.errorString();
            return false;
        }
        return true;
    }

protected:
    bool open()
    {
        if (!m_file.open(QIODevice::WriteOnly)) {
            error = m_file.errorString();
            return false;
        }
        return true;
    }
    // Written in large pieces: one write per row would cost more than the rows themselves.
    bool put(const QByteArray& bytes)
    {
        m_buffer.append(bytes);
        return m_buffer.size() < (1 << 20) || flush();
    }
    // Rows are appended here directly; write() must then return filled(), or the buffer would grow
    // with the whole export.
    QByteArray& buffer() { return m_buffer; }
    bool flush()
    {
        if (!m_buffer.isEmpty() && m_file.write(m_buffer) != m_buffer.size()) {
            error = m_file.errorString();
            return false;
        }
        m_buffer.clear();
        return true;
    }
    // Despite its name, true means that writing may go on: there is room, or the buffer was
    // flushed.
    bool filled() { return m_buffer.size() < (1 << 20) || flush(); }

private:
    QSaveFile m_file;
    QByteArray m_buffer;
};

class CsvSink : public TextSink
{
public:
    using TextSink::TextSink;
    bool begin(const QVector<ExportColumn>& columns) override
    {
        if (!open())
            return false;
        // The byte-order mark makes Excel read the file as UTF-8.
        QByteArray line("\xEF\xBB\xBF");
        for (int c = 0; c < columns.size(); ++c) {
            if (c)
                line.append(',');
            line.append(dataexport::csvField(columns.at(c).header));
        }
        line.append("\r\n");
        return put(line);
    }
    bool write(const QVariantList& row) override
    {
        QByteArray& out = buffer();
        for (int c = 0; c < row.size(); ++c) {
            if (c)
                out.append(',');
            out.append(dataexport::csvValue(row.at(c)));
        }
        out.append("\r\n");
        return filled();
    }
};

class JsonLinesSink : public TextSink
{
public:
    using TextSink::TextSink;
    bool begin(const QVector<ExportColumn>& columns) override
    {
        // Keys are escaped once and kept with their colon, as in "id":, instead of once per row.
        // They use the column's name, where CSV and the workbooks use its header.
        for (const ExportColumn& column : columns)
            m_keys << dataexport::jsonString(column.name) + ':';
        return open();
    }
    bool write(const QVariantList& row) override
    {
        QByteArray& out = buffer();
        out.append('{');
        // Stops at the shorter list, so a value without a key is left out.
        for (int c = 0; c < row.size() && c < m_keys.size(); ++c) {
            if (c)
                out.append(',');
            out.append(m_keys.at(c));
            out.append(dataexport::jsonValue(row.at(c)));
        }
        // jsonString() escapes line breaks inside names and texts, so a row stays on one line.
        out.append("}\n");
        return filled();
    }

private:
    QVector<QByteArray> m_keys;
};

// A temporary file beside the target that takes the target's place only when complete; removed
// when it never does.
class BesideTarget
{
    // Its messages are the export's own: without this lupdate would file them under this class.
    Q_DECLARE_TR_FUNCTIONS(DataExport)

public:
    explicit BesideTarget(const QString& target) : m_target(target) {}
    ~BesideTarget()
    {
        // The path is set between create() and a successful replaceTarget(), so a finished file is
        // not touched here.
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    bool create(QString* error)
    {
        const QFileInfo info(m_target);
        // Same folder as the target, so the later move stays within one file system: out.xlsx
        // gives .out.xlsx- and six characters chosen by Qt.
        QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral("-XXXXXX"));
        if (!temp.open()) {
            *error = tr("the folder cannot be written (%1)").arg(temp.errorString());
            return false;
        }
        // temp goes away at the end of this function and would delete the file with it. From here
        // on the destructor above is responsible.
        temp.setAutoRemove(false);
        m_path = temp.fileName();
        return true;
    }
    const QString& path() const { return m_path; }
    // Permissions are set before the move, so the file has them from the moment it appears under
    // the target's name.
    bool replaceTarget(QString* error)
    {
        // A temporary file is private to its owner; the workbook gets the usual or its old permissions.
        QFile::setPermissions(m_path, QFileInfo::exists(m_target)
                                          ? QFile(m_target).permissions()
                                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther);
        if (!workbook::replaceFile(m_path, m_target)) {
            *error = tr("the finished workbook cannot replace the file");
            return false;
        }
        m_path.clear();
        return true;
    }

private:
    QString m_target;
    QString m_path;
};

// A new .xlsx streamed row by row into its zip, so its memory does not grow with the rows.
class XlsxStreamSink : public Sink
{
public:
    explicit XlsxStreamSink(const QString& fileName) : m_temp(fileName) {}
    bool begin(const QVector<ExportColumn>& columns) override
    {
        if (!m_temp.create(&error))
            return false;
        if (!m_book.open(m_temp.path()))
            return check(false);
        m_book.beginRow(1);
        for (int c = 0; c < columns.size(); ++c)
            m_book.text(c + 1, columns.at(c).header);
        return true;
    }
    bool write(const QVariantList& row) override
    {
        m_book.beginRow(++m_row);
        for (int c = 0; c < row.size(); ++c) {
            const QVariant& value = row.at(c);
            double number = 0;
            if (workbook::numberOf(value, &number))
                m_book.number(c + 1, number);
            else
                m_book.text(c + 1, dataexport::cellText(value));
        }
        return check(m_book.flushIfFull());
    }
    bool commit() override { return check(m_book.finish()) && m_temp.replaceTarget(&error); }

private:
    bool check(bool ok)
    {
        if (!ok)
            error = m_book.errorString();
        return ok;
    }

    // Declared before the writer and so destroyed after it: the writer is gone when the file is
    // removed.
    BesideTarget m_temp;
    XlsxStreamWriter m_book;
    int m_row = 1;
};

// A new .xls, or rows into an existing .xlsx. The .xls is gathered in its compact final form
// (it holds at most 65,536 rows); the existing workbook's first sheet is merged with the rows as
// they come, so neither keeps a map of every cell.
class WorkbookSink : public Sink
{
public:
    WorkbookSink(const QString& fileName, bool replacing)
        : m_target(fileName), m_temp(fileName), m_replacing(replacing),
          m_xls(DataExport::formatOf(fileName) == DataExport::Format::Xls)
    {
    }
    bool begin(const QVector<ExportColumn>& columns) override
    {
        // The checks of a workbook export: an existing .xls is refused, the file must be writable...
        ExcelExport check;
        if (!check.openWorkbook(m_target)) {
            // ExcelExport names the file itself; keep only its reason.
            const QString prefix = QDir::toNativeSeparators(m_target) + QStringLiteral(": ");
            error = check.errorString();
            if (error.startsWith(prefix))
                error = error.mid(prefix.size());
            return false;
        }
        // The edited copy is written as the rows come, beside the target.
        if (!m_xls &&
            (!m_temp.create(&error) || !m_editor.open(m_target, m_temp.path(), m_replacing, columns.size(), &error)))
            return false;
        WorkbookRow header;
        for (int c = 0; c < columns.size(); ++c)
            header[c + 1] = columns.at(c).header;
        return add(header);
    }
    bool write(const QVariantList& row) override
    {
        WorkbookRow cells;
        for (int c = 0; c < row.size(); ++c) {
            // A number cell's text is not written by either workbook; it is left empty.
            double number = 0;
            cells.emplace_hint(cells.end(), c + 1,
                               workbook::numberOf(row.at(c), &number) ? WorkbookCell::numberCell(number, QString())
                                                                      : WorkbookCell(dataexport::cellText(row.at(c))));
        }
        return add(cells);
    }
    bool commit() override
    {
        if (m_xls) {
            if (!m_temp.create(&error) || !m_book.write(m_temp.path(), &error))
                return false;
        } else if (!m_editor.save(&error)) {
            return false;
        }
        // The user's file stays whole until the finished copy replaces it.
        return m_temp.replaceTarget(&error);
    }

private:
    bool add(const WorkbookRow& cells)
    {
        // Starts at 0, so the header that begin() adds becomes row 1.
        ++m_row;
        if (!m_xls)
            return m_editor.addRow(m_row, cells, &error);
        for (const auto& cell : cells)
            m_book.addCell(m_row, cell.first, cell.second);
        return true;
    }

    QString m_target;
    BesideTarget m_temp;
    bool m_replacing;
    bool m_xls;
    workbook::Biff8Book m_book;
    XlsxEditor m_editor;
    int m_row = 0;
};

} // namespace

DataExport::Format DataExport::formatOf(const QString& fileName)
{
    // suffix() is the part after the last dot, so a.b.CSV is CSV and a name without a dot falls
    // through to .xlsx.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("xls"))
        return Format::Xls;
    if (suffix == QLatin1String("csv"))
        return Format::Csv;
    if (suffix == QLatin1String("jsonl"))
        return Format::JsonLines;
    return Format::Xlsx;
}

qint64 DataExport::maxRows(Format format)
{
    switch (format) {
    case Format::Xls:
        return ExcelExport::maxRows(ExcelExport::Format::Xls);
    case Format::Xlsx:
        return ExcelExport::maxRows(ExcelExport::Format::Xlsx);
    default:
        return 0;
    }
}

DataExport::Result DataExport::fail(const QString& fileName, const QString& reason)
{
    // Both values go into one arg() call, so a %2 in the file name is not taken for a placeholder.
    m_error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), reason);
    return Result::Failed;
}

DataExport::Result DataExport::run(const QString& fileName, const QVector<ExportColumn>& columns,
                                   ExportRowSource& source, const Progress& progress)
{
    m_rows = 0;
    m_error.clear();
    const qint64 total = source.total();
    if (total <= 0)
        return Result::NothingToExport;

    const Format format = formatOf(fileName);
    const qint64 limit = maxRows(format);
    const QString tooMany = tr("%1 rows do not fit, this kind of workbook holds at most %2 rows");
    if (limit > 0 && total + 1 > limit)
        return fail(fileName, tooMany.arg(total + 1).arg(limit));

    std::unique_ptr<Sink> sink;
    switch (format) {
    case Format::Csv:
        sink = std::make_unique<CsvSink>(fileName);
        break;
    case Format::JsonLines:
        sink = std::make_unique<JsonLinesSink>(fileName);
        break;
    case Format::Xlsx:
        if (!QFileInfo::exists(fileName)) {
            sink = std::make_unique<XlsxStreamSink>(fileName);
            break;
        }
        Q_FALLTHROUGH();
    case Format::Xls:
        sink = std::make_unique<WorkbookSink>(fileName, replacing);
        break;
    }
    if (!sink->begin(columns))
        return fail(fileName, sink->error);
    if (progress && !progress(0, total))
        return Result::Cancelled;

    // The columns whose stored values are written otherwise than stored (prices, lists).
    QVector<QPair<int, dataexport::ColumnRule>> rules;
    for (int c = 0; c < columns.size(); ++c) {
        const dataexport::ColumnRule rule = dataexport::ruleOf(columns.at(c).name);
        if (rule.price || rule.list != records::ListKind::None)
            rules.append({c, rule});
    }

    QVector<QVariantList> batch;
    for (;;) {
        batch.clear();
        if (!source.next(qMax(1, batchRows), &batch))
            return fail(fileName, source.errorString());
        if (batch.isEmpty())
            break;
        if (limit > 0 && m_rows + batch.size() + 1 > limit)
            return fail(fileName, tooMany.arg(m_rows + batch.size() + 1).arg(limit));
        for (QVariantList& row : batch) {
            for (const auto& rule : qAsConst(rules)) {
                if (rule.first < row.size())
                    row[rule.first] = dataexport::exportValue(rule.second, row.at(rule.first));
            }
            if (!sink->write(row))
                return fail(fileName, sink->error);
            ++m_rows;
        }
        if (progress && !progress(m_rows, qMax(total, m_rows)))
            return Result::Cancelled;
    }
    if (m_rows == 0)
        return Result::NothingToExport;
    if (!sink->commit())
        return fail(fileName, sink->error);
    return Result::Written;
}
