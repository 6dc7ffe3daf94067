#include "parsers/Parsers.h"

namespace parsers {
ListParse<AS_PRODUCT_ITEM> parseProduct(const QByteArray&, const ParseContext&) { return {}; }
} // namespace parsers
