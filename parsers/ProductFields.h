#pragma once

// What a product page shows beyond its price and details, each read by a function of the page:
// the buy box's availability, its seller and offers, the coupon, the sales line, the star
// histogram, the review summary and the chosen variant. The first expression of a field is its
// own; where it finds nothing on a page, the fallbacks after it read what the page shows instead.

#include "parsers/Parsers.h"

#include <QString>

namespace parsers {

class PageReader;

// The state of an availability text, in whatever storefront language it is written, as one of
// the codes of records/ProductFields.h ("" when the text says none of them); `fewLeft` takes the
// number of "Only 3 left in stock" (0 otherwise).
QString availabilityState(const QString& text, quint32& fewLeft);

void readAvailability(const PageReader& reader, const ParseContext& ctx, AS_PRODUCT_ITEM& item);

// The seller and shipper of the buy box's offer, its price, the lowest other offer with the
// number of offers, and the coupon.
void readOffers(const PageReader& reader, const ParseContext& ctx, AS_PRODUCT_ITEM& item);

// The number of a "bought in past month" line in the storefronts' languages ("2K+ bought in past
// month" is 2000, "Mais de 5 mil compras no mês passado" 5000, "過去1か月で50点以上購入されました"
// 50); 0 for a text that is no such line.
quint32 boughtPastMonth(const QString& text);

// The sales line, the star histogram, the review summary and the chosen variant.
void readShownFields(const PageReader& reader, const ParseContext& ctx, AS_PRODUCT_ITEM& item);

} // namespace parsers
