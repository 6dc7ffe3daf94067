#include "views/ListingHeaders.h"

#include <QCoreApplication>

namespace {
QStringList translated(std::initializer_list<const char*> texts)
{
    QStringList result;
    for (const char* text : texts)
        result << QCoreApplication::translate("Widget", text);
    return result;
}
} // namespace

namespace ListingHeaders {

QStringList tasks()
{
    return translated({QT_TRANSLATE_NOOP("Widget", "ID"), QT_TRANSLATE_NOOP("Widget", "TaskID"),
                       QT_TRANSLATE_NOOP("Widget", "Site"), QT_TRANSLATE_NOOP("Widget", "Entry"),
                       QT_TRANSLATE_NOOP("Widget", "Input String"), QT_TRANSLATE_NOOP("Widget", "Start URL"),
                       QT_TRANSLATE_NOOP("Widget", "Status"), QT_TRANSLATE_NOOP("Widget", "Create Time"),
                       QT_TRANSLATE_NOOP("Widget", "Update Time")});
}

QStringList requests()
{
    return translated({QT_TRANSLATE_NOOP("Widget", "ID"), QT_TRANSLATE_NOOP("Widget", "TaskID"),
                       QT_TRANSLATE_NOOP("Widget", "RequestID"), QT_TRANSLATE_NOOP("Widget", "Entry"),
                       QT_TRANSLATE_NOOP("Widget", "Input String"), QT_TRANSLATE_NOOP("Widget", "URL"),
                       QT_TRANSLATE_NOOP("Widget", "Progress"), QT_TRANSLATE_NOOP("Widget", "Status Code"),
                       QT_TRANSLATE_NOOP("Widget", "Size"), QT_TRANSLATE_NOOP("Widget", "Speed (KB/s)"),
                       QT_TRANSLATE_NOOP("Widget", "Elapsed Time (ms)"), QT_TRANSLATE_NOOP("Widget", "Retry Count"),
                       QT_TRANSLATE_NOOP("Widget", "Status"), QT_TRANSLATE_NOOP("Widget", "Create Time"),
                       QT_TRANSLATE_NOOP("Widget", "Update Time")});
}

QStringList data(int category)
{
    switch (category) {
    case 0:
        return translated({QT_TRANSLATE_NOOP("Widget", "ID"),
                           QT_TRANSLATE_NOOP("Widget", "TaskID"),
                           QT_TRANSLATE_NOOP("Widget", "RequestID"),
                           QT_TRANSLATE_NOOP("Widget", "Keywords"),
                           QT_TRANSLATE_NOOP("Widget", "Rank"),
                           QT_TRANSLATE_NOOP("Widget", "ASIN"),
                           QT_TRANSLATE_NOOP("Widget", "Title"),
                           QT_TRANSLATE_NOOP("Widget", "Currency"),
                           QT_TRANSLATE_NOOP("Widget", "Price"),
                           QT_TRANSLATE_NOOP("Widget", "Product Score"),
                           QT_TRANSLATE_NOOP("Widget", "Reviews Count"),
                           QT_TRANSLATE_NOOP("Widget", "Sponsor"),
                           QT_TRANSLATE_NOOP("Widget", "Amazon Choice"),
                           QT_TRANSLATE_NOOP("Widget", "Best Seller"),
                           QT_TRANSLATE_NOOP("Widget", "Page"),
                           QT_TRANSLATE_NOOP("Widget", "Rank in Page"),
                           QT_TRANSLATE_NOOP("Widget", "Results Count"),
                           QT_TRANSLATE_NOOP("Widget", "Status"),
                           QT_TRANSLATE_NOOP("Widget", "Create Time"),
                           QT_TRANSLATE_NOOP("Widget", "Update Time")});
    case 1:
        return translated({QT_TRANSLATE_NOOP("Widget", "ID"), QT_TRANSLATE_NOOP("Widget", "TaskID"),
                           QT_TRANSLATE_NOOP("Widget", "RequestID"), QT_TRANSLATE_NOOP("Widget", "Rank"),
                           QT_TRANSLATE_NOOP("Widget", "ASIN"), QT_TRANSLATE_NOOP("Widget", "Title"),
                           QT_TRANSLATE_NOOP("Widget", "Currency"), QT_TRANSLATE_NOOP("Widget", "Price"),
                           QT_TRANSLATE_NOOP("Widget", "Product Score"), QT_TRANSLATE_NOOP("Widget", "Reviews Count"),
                           QT_TRANSLATE_NOOP("Widget", "Status"), QT_TRANSLATE_NOOP("Widget", "Create Time"),
                           QT_TRANSLATE_NOOP("Widget", "Update Time")});
    case 2:
        return translated({QT_TRANSLATE_NOOP("Widget", "ID"),
                           QT_TRANSLATE_NOOP("Widget", "TaskID"),
                           QT_TRANSLATE_NOOP("Widget", "RequestID"),
                           QT_TRANSLATE_NOOP("Widget", "ASIN"),
                           QT_TRANSLATE_NOOP("Widget", "Title"),
                           QT_TRANSLATE_NOOP("Widget", "Brand"),
                           QT_TRANSLATE_NOOP("Widget", "Currency"),
                           QT_TRANSLATE_NOOP("Widget", "Price"),
                           QT_TRANSLATE_NOOP("Widget", "Price List"),
                           QT_TRANSLATE_NOOP("Widget", "Product Score"),
                           QT_TRANSLATE_NOOP("Widget", "Reviews Count"),
                           QT_TRANSLATE_NOOP("Widget", "Questions Count"),
                           QT_TRANSLATE_NOOP("Widget", "Colors"),
                           QT_TRANSLATE_NOOP("Widget", "Asin Group"),
                           QT_TRANSLATE_NOOP("Widget", "Feature Bullets"),
                           QT_TRANSLATE_NOOP("Widget", "Aplus Description"),
                           QT_TRANSLATE_NOOP("Widget", "Product Description"),
                           QT_TRANSLATE_NOOP("Widget", "Item Model Number"),
                           QT_TRANSLATE_NOOP("Widget", "Color"),
                           QT_TRANSLATE_NOOP("Widget", "Material"),
                           QT_TRANSLATE_NOOP("Widget", "Surface"),
                           QT_TRANSLATE_NOOP("Widget", "Product Dimensions"),
                           QT_TRANSLATE_NOOP("Widget", "Item Weight"),
                           QT_TRANSLATE_NOOP("Widget", "Item Package Quantity"),
                           QT_TRANSLATE_NOOP("Widget", "Shipping Weight"),
                           QT_TRANSLATE_NOOP("Widget", "Package Dimensions"),
                           QT_TRANSLATE_NOOP("Widget", "Date First Available"),
                           QT_TRANSLATE_NOOP("Widget", "Best Sellers Rank"),
                           QT_TRANSLATE_NOOP("Widget", "Other"),
                           QT_TRANSLATE_NOOP("Widget", "Status"),
                           QT_TRANSLATE_NOOP("Widget", "Create Time"),
                           QT_TRANSLATE_NOOP("Widget", "Update Time")});
    case 3:
        return translated({QT_TRANSLATE_NOOP("Widget", "ID"), QT_TRANSLATE_NOOP("Widget", "TaskID"),
                           QT_TRANSLATE_NOOP("Widget", "RequestID"), QT_TRANSLATE_NOOP("Widget", "Advertisement Type"),
                           QT_TRANSLATE_NOOP("Widget", "Base ASIN"), QT_TRANSLATE_NOOP("Widget", "Rank"),
                           QT_TRANSLATE_NOOP("Widget", "ASIN"), QT_TRANSLATE_NOOP("Widget", "Title"),
                           QT_TRANSLATE_NOOP("Widget", "Currency"), QT_TRANSLATE_NOOP("Widget", "Price"),
                           QT_TRANSLATE_NOOP("Widget", "Product Score"), QT_TRANSLATE_NOOP("Widget", "Reviews Count"),
                           QT_TRANSLATE_NOOP("Widget", "Prime"), QT_TRANSLATE_NOOP("Widget", "Status"),
                           QT_TRANSLATE_NOOP("Widget", "Create Time"), QT_TRANSLATE_NOOP("Widget", "Update Time")});
    case 4:
        return translated({QT_TRANSLATE_NOOP("Widget", "ID"), QT_TRANSLATE_NOOP("Widget", "TaskID"),
                           QT_TRANSLATE_NOOP("Widget", "RequestID"), QT_TRANSLATE_NOOP("Widget", "ASIN"),
                           QT_TRANSLATE_NOOP("Widget", "Reviewer Name"), QT_TRANSLATE_NOOP("Widget", "Publish Time"),
                           QT_TRANSLATE_NOOP("Widget", "Size"), QT_TRANSLATE_NOOP("Widget", "Color"),
                           QT_TRANSLATE_NOOP("Widget", "Verified Purchase"),
                           QT_TRANSLATE_NOOP("Widget", "Review Content"), QT_TRANSLATE_NOOP("Widget", "Reviewer URL"),
                           QT_TRANSLATE_NOOP("Widget", "Product Score"), QT_TRANSLATE_NOOP("Widget", "Status"),
                           QT_TRANSLATE_NOOP("Widget", "Create Time"), QT_TRANSLATE_NOOP("Widget", "Update Time")});
    case 5:
        return translated({QT_TRANSLATE_NOOP("Widget", "ID"), QT_TRANSLATE_NOOP("Widget", "TaskID"),
                           QT_TRANSLATE_NOOP("Widget", "RequestID"), QT_TRANSLATE_NOOP("Widget", "ASIN"),
                           QT_TRANSLATE_NOOP("Widget", "Question"), QT_TRANSLATE_NOOP("Widget", "Answer"),
                           QT_TRANSLATE_NOOP("Widget", "Responder"), QT_TRANSLATE_NOOP("Widget", "Responder URL"),
                           QT_TRANSLATE_NOOP("Widget", "Publish Time"), QT_TRANSLATE_NOOP("Widget", "Status"),
                           QT_TRANSLATE_NOOP("Widget", "Create Time"), QT_TRANSLATE_NOOP("Widget", "Update Time")});
    default:
        return {};
    }
}

QStringList images()
{
    return translated({QT_TRANSLATE_NOOP("Widget", "ID"), QT_TRANSLATE_NOOP("Widget", "TaskID"),
                       QT_TRANSLATE_NOOP("Widget", "RequestID"), QT_TRANSLATE_NOOP("Widget", "ASIN"),
                       QT_TRANSLATE_NOOP("Widget", "Image URL"), QT_TRANSLATE_NOOP("Widget", "Path"),
                       QT_TRANSLATE_NOOP("Widget", "Filename"), QT_TRANSLATE_NOOP("Widget", "Size"),
                       QT_TRANSLATE_NOOP("Widget", "Status"), QT_TRANSLATE_NOOP("Widget", "Create Time"),
                       QT_TRANSLATE_NOOP("Widget", "Update Time")});
}

QMap<int, int> taskWidths()
{
    return {{7, 170}, {8, 170}};
}

QMap<int, int> requestWidths()
{
    return {{10, 170}, {13, 170}, {14, 170}};
}

QMap<int, int> imageWidths()
{
    return {{6, 200}, {9, 160}, {10, 160}};
}

} // namespace ListingHeaders
