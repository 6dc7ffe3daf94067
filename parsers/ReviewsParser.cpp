#include "parsers/Parsers.h"

namespace parsers {
QString reviewAsin(const QString&) { return {}; }
IncrementalParse<AS_REVIEW_ITEM> parseReviews(const QByteArray&, const ParseContext&, const IncrementalInput&) { return {}; }
} // namespace parsers
