#include "parsers/Parsers.h"

namespace parsers {
ListParse<AS_BESTSELLER_ITEM> parseBestseller(const QByteArray&, const ParseContext&) { return {}; }
} // namespace parsers
