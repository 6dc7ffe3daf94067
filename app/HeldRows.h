#pragma once

#include "export/DataExport.h"

#include <QVariantList>
#include <QVector>

// Rows held in memory, handed to the export all at once: a chart's points are few enough to hold.
class HeldRows : public ExportRowSource
{
public:
    explicit HeldRows(QVector<QVariantList> rows) : m_rows(std::move(rows)) {}
    qint64 total() const override { return m_rows.size(); }
    bool next(int max, QVector<QVariantList>* rows) override
    {
        for (; max > 0 && m_next < m_rows.size(); --max)
            rows->append(m_rows.at(m_next++));
        return true;
    }
    QString errorString() const override { return QString(); }

private:
    QVector<QVariantList> m_rows;
    int m_next = 0;
};

// Writes the rows to `fileName` in the format its extension names; false with `*error` set when
// nothing was written (`nothingText` when there was no row).
inline bool exportHeldRows(const QString& fileName, const QVector<ExportColumn>& columns, QVector<QVariantList> rows,
                           const QString& nothingText, QString* error)
{
    HeldRows source(std::move(rows));
    DataExport out;
    switch (out.run(fileName, columns, source)) {
    case DataExport::Result::Written:
        return true;
    case DataExport::Result::NothingToExport:
        *error = nothingText;
        return false;
    case DataExport::Result::Cancelled:
    case DataExport::Result::Failed:
        break;
    }
    *error = out.errorString();
    return false;
}
