#pragma once

#include <QStringList>

namespace engine {
// The libraries the downloads are decoded with, with their versions, for the About box.
QStringList libraryVersions();
} // namespace engine
