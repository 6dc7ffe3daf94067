/*
 * Gathers cells in memory and writes them out as one workbook at the end. openWorkbook checks the
 * target and sets m_open, the setters take cells only while it is set, and saveAndClose clears it,
 * so each save needs its own openWorkbook first. The save fills a temporary file in the target's
 * folder through one of three writers and then renames it over the target. Refusals that carry a
 * reason pass through fail, which keeps the message in m_error.
 */
#include "export/ExcelExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cstdio>
#endif

namespace workbook {

// Replaces `target` by `source` in one step, so the target is either the old or the new file.
bool replaceFile(const QString& source, const QString& target)
{
#ifdef Q_OS_WIN
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the target is already there;
    // MOVEFILE_WRITE_THROUGH makes the call return only once the move has reached the disk.
    return MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(source).utf16()),
                       reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(target).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    // rename replaces an existing target, which QFile::rename refuses to do. It works only within
    // one file system, hence temporary files in the target's own folder.
    return std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
#endif
}

} // namespace workbook

using workbook::replaceFile;

ExcelExport::ExcelExport(QObject* parent) : QObject(parent) {}

ExcelExport::~ExcelExport() = default;

ExcelExport::Format ExcelExport::formatOf(const QString& fileName)
{
    return QFileInfo(fileName).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0 ? Format::Xls
                                                                                                : Format::Xlsx;
}

qint64 ExcelExport::maxRows(Format format)
{
    return format == Format::Xls ? 65536 : 1048576;
}

bool ExcelExport::fail(const QString& fileName, const QString& reason)
{
    m_error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName), reason);
    return false;
}

bool ExcelExport::openWorkbook(const QString& fileName)
{
    // Reset before the checks, so a refused open leaves no cells of an earlier workbook and the
    // setters stay shut.
    m_cells.clear();
    m_open = false;
    m_error.clear();
    m_fileName = fileName;
    const QFileInfo info(fileName);
    m_existing = info.exists();
    if (m_existing && !info.isFile())
        return fail(fileName, tr("it is not a file"));
    if (m_existing && formatOf(fileName) == Format::Xls)
        return fail(fileName, tr("an existing Excel 97-2003 workbook cannot be updated; choose a new file name or "
                                 "an .xlsx workbook"));
    if (m_existing && !info.isWritable())
        return fail(fileName, tr("the file is read-only"));
    if (m_existing) {
        QString reason;
        if (!workbook::probeXlsx(fileName, &reason))
            return fail(fileName, reason);
    }
    // The new file is made beside the target: the folder must take it.
    QTemporaryFile probe(info.absolutePath() + QStringLiteral("/.vorlent-export-XXXXXX"));
    // Opening creates a real file, which tests the folder itself rather than its permission flags;
    // probe deletes it on return.
    if (!probe.open())
        return fail(fileName, tr("the folder cannot be written (%1)").arg(probe.errorString()));
    m_open = true;
    return true;
}

bool ExcelExport::canHoldRows(qint64 rows)
{
    const qint64 limit = maxRows(formatOf(m_fileName));
    // The header row counts too: 65536 rows pass for an .xls, 65537 are refused.
    if (rows > limit)
        return fail(m_fileName,
                    tr("%1 rows do not fit, this kind of workbook holds at most %2 rows").arg(rows).arg(limit));
    return true;
}

bool ExcelExport::setCellValue(int row, int column, const QString& text)
{
    // A refused cell returns false but leaves m_error as it was.
    if (!m_open || row < 1 || column < 1)
        return false;
    m_cells[row][column] = text;
    return true;
}

bool ExcelExport::setCell(int row, int column, const WorkbookCell& cell)
{
    if (!m_open || row < 1 || column < 1)
        return false;
    m_cells[row][column] = cell;
    return true;
}

bool ExcelExport::saveAndClose(const QString& fileName)
{
    if (!m_open)
        return false;
    // Cleared before anything can fail: after a failed save the caller must open again, which
    // drops the gathered cells.
    m_open = false;
    const Format format = formatOf(fileName);
    // The last key is the highest row number, so gaps count: a single cell in row 70000 is too
    // much for an .xls.
    if (!m_cells.empty() && m_cells.rbegin()->first > maxRows(format))
        return canHoldRows(m_cells.rbegin()->first);

    const QFileInfo info(fileName);
    QTemporaryFile temp(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral("-XXXXXX"));
    if (!temp.open())
        return fail(fileName, tr("the folder cannot be written (%1)").arg(temp.errorString()));
    const QString tempPath = temp.fileName();
    // Closing keeps the file on disk for the writers to fill by its path; auto-remove stays on
    // until the save has succeeded.
    temp.close();

    QString reason;
    bool ok = false;
    // A temporary file is private to its owner; the workbook gets the usual or its old permissions.
    QFileDevice::Permissions permissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (m_existing && QFileInfo::exists(fileName)) {
        permissions = QFile(fileName).permissions();
        // The user's file stays whole until the finished copy replaces it.
        ok = workbook::editXlsx(fileName, tempPath, m_cells, &reason);
    } else if (format == Format::Xls) {
        ok = workbook::writeBiff8(tempPath, m_cells, &reason);
    } else {
        ok = workbook::writeNewXlsx(tempPath, m_cells, &reason);
    }
    // Set before the rename, so the target never appears with the temporary file's narrow
    // permissions.
    if (ok)
        QFile::setPermissions(tempPath, permissions);
    if (ok && !replaceFile(tempPath, fileName)) {
        ok = false;
        reason = tr("the finished workbook cannot replace the file");
    }
    if (!ok) {
        QFile::remove(tempPath);
        return fail(fileName, reason);
    }
    temp.setAutoRemove(false); // renamed away already
    m_cells.clear();
    return true;
}
