#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

typedef struct zip zip_t;

namespace workbook {

// What a replaced sheet keeps of its old self: everything before its rows (properties, views,
// column widths), its first row (the header, whose cells keep their style when written again),
// and everything after its rows (merged cells, margins, drawings), as one small sheet. The rows in
// between are passed over as bytes, never parsed: they are replaced by the export's rows, written
// as a new workbook writes them. No value when the sheet is not laid out so that its parts can be
// told apart from its bytes alone (the caller then reads the whole sheet).
std::optional<QByteArray> replacedSheetKept(zip_t* archive, const QString& sheetPath);

} // namespace workbook
