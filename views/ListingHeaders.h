#pragma once

#include <QMap>
#include <QStringList>

// Translated column headers and fixed column widths of the listed tables, by column position.
namespace ListingHeaders {
QStringList tasks();
QStringList requests();
// Category 0..5: Search, Bestseller, Product, Advertisement, Reviews, Questions.
QStringList data(int category);
QStringList images();

QMap<int, int> taskWidths();
QMap<int, int> requestWidths();
QMap<int, int> imageWidths();
} // namespace ListingHeaders
