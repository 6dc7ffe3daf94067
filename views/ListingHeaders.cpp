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
    return translated(
        {"ID", "TaskID", "Site", "Entry", "Input String", "Start URL", "Status", "Create Time", "Update Time"});
}

QStringList requests()
{
    return translated({"ID", "TaskID", "RequestID", "Entry", "Input String", "URL", "Progress", "Status Code", "Size",
                       "Speed (KB/s)", "Elapsed Time (ms)", "Retry Count", "Status", "Create Time", "Update Time"});
}

QStringList data(int category)
{
    switch (category) {
    case 0:
        return translated({"ID",
                           "TaskID",
                           "RequestID",
                           "Keywords",
                           "Rank",
                           "ASIN",
                           "Title",
                           "Currency",
                           "Price",
                           "Product Score",
                           "Reviews Count",
                           "Sponsor",
                           "Amazon Choice",
                           "Best Seller",
                           "Page",
                           "Rank in Page",
                           "Results Count",
                           "Status",
                           "Create Time",
                           "Update Time"});
    case 1:
        return translated({"ID", "TaskID", "RequestID", "Rank", "ASIN", "Title", "Currency", "Price", "Product Score",
                           "Reviews Count", "Status", "Create Time", "Update Time"});
    case 2:
        return translated({"ID",
                           "TaskID",
                           "RequestID",
                           "ASIN",
                           "Title",
                           "Brand",
                           "Currency",
                           "Price",
                           "Price List",
                           "Product Score",
                           "Reviews Count",
                           "Questions Count",
                           "Colors",
                           "Asin Group",
                           "Feature Bullets",
                           "Aplus Description",
                           "Product Description",
                           "Item Model Number",
                           "Color",
                           "Material",
                           "Surface",
                           "Product Dimensions",
                           "Item Weight",
                           "Item Package Quantity",
                           "Shipping Weight",
                           "Package Dimensions",
                           "Date First Available",
                           "Best Sellers Rank",
                           "Other",
                           "Status",
                           "Create Time",
                           "Update Time"});
    case 3:
        return translated({"ID", "TaskID", "RequestID", "Advertisement Type", "Base ASIN", "Rank", "ASIN", "Title",
                           "Currency", "Price", "Product Score", "Reviews Count", "Prime", "Status", "Create Time",
                           "Update Time"});
    case 4:
        return translated({"ID", "TaskID", "RequestID", "ASIN", "Reviewer Name", "Publish Time", "Size", "Color",
                           "Verified Purchase", "Review Content", "Reviewer URL", "Product Score", "Status",
                           "Create Time", "Update Time"});
    case 5:
        return translated({"ID", "TaskID", "RequestID", "ASIN", "Question", "Answer", "Responder", "Responder URL",
                           "Publish Time", "Status", "Create Time", "Update Time"});
    default:
        return {};
    }
}

QStringList images()
{
    return translated({"ID", "TaskID", "RequestID", "ASIN", "Image URL", "Path", "Filename", "Size", "Status",
                       "Create Time", "Update Time"});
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
