#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// A plain text table: the headers, a rule of dashes, then one line per row, every column as wide
// as its widest cell and two spaces between columns. A cell's line breaks and tabs become spaces,
// so each row stays one line; trailing spaces are dropped.
namespace texttable {
QStringList format(const QStringList& headers, const QVector<QStringList>& rows);
}
