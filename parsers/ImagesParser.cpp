#include "parsers/Parsers.h"

namespace parsers {
QStringList parseImageLinks(const QByteArray&) { return {}; }
} // namespace parsers
