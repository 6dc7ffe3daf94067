#include "parsers/Parsers.h"

namespace parsers {
ListParse<AS_SEARCH_ITEM> parseSearch(const QByteArray&, const ParseContext&) { return {}; }
} // namespace parsers
