#pragma once

// The stored codes of a product's availability: what the buy box says of the offer, in one word
// whatever language the storefront writes it in. A page that shows no availability stores "".

namespace records {
namespace availability {

inline constexpr const char* kInStock = "in_stock";        // "In Stock", "Auf Lager", "Em estoque"
inline constexpr const char* kFewLeft = "few_left";        // "Only 3 left in stock" (the number kept apart)
inline constexpr const char* kOutOfStock = "out_of_stock"; // "Temporarily out of stock"
inline constexpr const char* kUnavailable = "unavailable"; // "Currently unavailable"
inline constexpr const char* kPreOrder = "pre_order";      // "Available for Pre-order"

} // namespace availability
} // namespace records
