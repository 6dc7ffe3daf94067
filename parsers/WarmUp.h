#pragma once

// A search page made up here, for the parse that warms the parser up when the engine starts.

#include <QByteArray>

namespace parsers {

// The results of the warm-up page, and its size: about that of a storefront's search page, so that
// its parse grows the worker's heap as far as a downloaded page does.
constexpr int kWarmUpResults = 48;
constexpr int kWarmUpPageBytes = 2000 * 1024;

// A search page of kWarmUpResults results (the ASINs "B0WARM0001" ...), in the storefront's
// older layout and today's by turns, filled out with the images, swatches, scripts and links
// that make up most of a real page. The same bytes on every call.
QByteArray warmUpSearchPage();

} // namespace parsers
