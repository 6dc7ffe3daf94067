#pragma once

// vorlent-parse --fill-report: how much of each record kind the parsers fill on a folder of saved
// pages, and the rows a crawl would store from each page.

#include "parsers/Parsers.h"

#include <QString>

// "captcha", "signin" or "not_found" for the walls, "" for every other state.
QString wallName(parsers::PageState state);

// Reads DIR/search, DIR/bestseller, DIR/product (product and sponsored carousels), DIR/reviews,
// DIR/questions and DIR/other (through the search, product and reviews parsers), each page as the
// first page of a crawl of the storefront its name starts with. Plain aligned text.
QString fillReport(const QString& dir, bool fallbacks);
