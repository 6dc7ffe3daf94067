#pragma once

#include <QStringList>

namespace parsers {
// The HTML library the parsers run on, with its version, for the About box.
QStringList libraryVersions();
} // namespace parsers
