// Time of the product page parse against libxml2's bare parse of the same bytes: a product page
// is the largest page the crawler reads, and the window is frozen while it is parsed.

#include "ParseBench.h"

namespace {

// A product page of real size (about 1.3 MB): scripts and navigation around the blocks the
// expressions read, with a table of technical details.
QByteArray generatedPage()
{
    QByteArray html = "<html><head>";
    for (int i = 0; i < 600; ++i)
        html += "<script>var x" + QByteArray::number(i) + " = '" + QByteArray(1500, 'a') + "';</script>";
    html += "</head><body><div id='nav'>";
    for (int i = 0; i < 3000; ++i)
        html += "<div class='nav-item'><a href='/n" + QByteArray::number(i) + "'><span>Item</span></a></div>";
    html +=
        "</div><span id='productTitle'> Generated product </span><a id='bylineInfo'>Brand</a>"
        "<span id='acrPopover' title='4.5 out of 5 stars'></span><span id='acrCustomerReviewText'>1,234 ratings</span>"
        "<span id='priceblock_ourprice'>$1,299.00</span><div id='variation_color_name'><ul>";
    for (int i = 0; i < 20; ++i)
        html += "<li data-defaultasin='B0" + QByteArray::number(10000000 + i) + "'><img alt='Colour " +
                QByteArray::number(i) + "'></li>";
    html += "</ul></div><div id='feature-bullets'><ul>";
    for (int i = 0; i < 8; ++i)
        html += "<li><span>Feature " + QByteArray::number(i) + ", detail</span></li>";
    html += "</ul></div><div id='productDescription'><p>Description</p></div><div id='prodDetails'><table>";
    for (const char* label : {"Item model number", "Color", "Material", "Product Dimensions", "Item Weight",
                              "Date First Available", "Best Sellers Rank"})
        html += QByteArray("<tr><th>") + label + "</th><td>value</td></tr>";
    html += "</table></div></body></html>";
    return html;
}

const QByteArray& page()
{
    static const QByteArray bytes = fixtureOr(QStringLiteral("product/us-product-2022-B00DHNZTLW.html"), generatedPage);
    return bytes;
}

// A page that shows no best sellers rank, no description and no list price: every fallback of
// those fields is tried.
const QByteArray& pageWithoutRank()
{
    static const QByteArray bytes =
        fixtureOr(QStringLiteral("../modern/product/in-product-2026-iphone16.html"), generatedPage);
    return bytes;
}

parsers::ParseContext context()
{
    parsers::ParseContext ctx;
    ctx.task.site = QStringLiteral("US");
    ctx.task.start_url = QStringLiteral("https://www.amazon.com/dp/B00DHNZTLW");
    ctx.origin = QStringLiteral("https://www.amazon.com");
    ctx.currency = QStringLiteral("$");
    ctx.now = QDateTime::currentDateTime();
    return ctx;
}

void BM_ProductBareHtmlRead(benchmark::State& state)
{
    timeBareHtmlRead(state, page());
}

void BM_ParseProduct(benchmark::State& state)
{
    timeParse(state, page(), context(), parsers::parseProduct);
}

// Every expression as written, for comparison with the shortcuts of BM_ParseProduct.
void BM_ParseProductLiteral(benchmark::State& state)
{
    timeParse(state, page(), context(), parsers::parseProductLiteral);
}

void BM_ProductWithoutRankBareHtmlRead(benchmark::State& state)
{
    timeBareHtmlRead(state, pageWithoutRank());
}

void BM_ParseProductWithoutRank(benchmark::State& state)
{
    timeParse(state, pageWithoutRank(), context(), parsers::parseProduct);
}

} // namespace

BENCHMARK(BM_ProductBareHtmlRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseProduct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseProductLiteral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProductWithoutRankBareHtmlRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseProductWithoutRank)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
