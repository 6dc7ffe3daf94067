#pragma once

// Whether a save slot keeps a record: the rows it skips carry no key the data pages could show.
// The engine's save slots and the developer tools' reports answer it the same way.

#include "records/Items.h"

namespace parsers {

inline bool isStorable(const AS_SEARCH_ITEM& i)
{
    return !i.asin.isEmpty() && !i.title.isEmpty();
}
inline bool isStorable(const AS_BESTSELLER_ITEM& i)
{
    return !i.asin.isEmpty() && !i.title.isEmpty();
}
inline bool isStorable(const AS_PRODUCT_ITEM& i)
{
    return !i.asin.isEmpty() && !i.title.isEmpty();
}
inline bool isStorable(const AS_ADVERTISEMENT_ITEM& i)
{
    return !i.asin.isEmpty() && !i.title.isEmpty();
}
// A review may be a title and stars without a text (seen on the storefront since 2024).
inline bool isStorable(const AS_REVIEW_ITEM& i)
{
    return !i.reviewer_name.isEmpty() && (!i.review_content.isEmpty() || !i.title.isEmpty());
}
inline bool isStorable(const AS_QUESTION_ITEM& i)
{
    return !i.question.isEmpty();
}

} // namespace parsers
