#include "parsers/Parsers.h"

namespace parsers {
ListParse<AS_ADVERTISEMENT_ITEM> parseAdvertisement(const QByteArray&, const ParseContext&) { return {}; }
} // namespace parsers
