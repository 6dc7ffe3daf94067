#pragma once

#include <QStringList>

namespace dataexport {
// The workbook libraries the exports are written with, with their versions, for the About box.
QStringList libraryVersions();
} // namespace dataexport
