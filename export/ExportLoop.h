#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class ExcelExport;

// Pages a listing into a workbook: the header row first, then the rows of every page below it.
// The listing belongs to whoever shows it; the loop only asks it to turn to a page, waits while
// events are handled so the page can settle, and then reads the rows it shows.
class ExportLoop
{
public:
    enum class Result
    {
        Refused,  // the workbook could not be opened or cannot hold the rows; nothing was paged
        NotSaved, // every page was read but the file could not be written
        Saved,
    };

    struct PageSource
    {
        std::function<void(qint64 page)> showPage;  // pages counted from 0
        std::function<QVector<QStringList>()> rows; // the rows of the page shown, column by column
    };

    // The pause between turning to a page and reading it.
    int pageWaitMs = 5000;

    // Writes `headers` and `pageTotal` pages of `source` into `workbook` and saves it as `fileName`;
    // `totalRows` (without the header) is checked against the format before any page is turned.
    // On Refused and NotSaved the reason is workbook.errorString().
    Result run(ExcelExport& workbook, const QString& fileName, qint64 totalRows, const QStringList& headers,
               qint64 pageTotal, const PageSource& source) const;
};
