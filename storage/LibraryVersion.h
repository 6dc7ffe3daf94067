#pragma once

#include <QStringList>

namespace storage {
// The database engine built into the program, with its version, for the About box.
QStringList libraryVersions();
} // namespace storage
