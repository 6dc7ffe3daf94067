// Time of the product page parse against libxml2's bare parse of the same bytes: a product page
// is the largest page the crawler reads, and the window is frozen while it is parsed.

#include "ParseBench.h"

namespace {

// A product page of real size (about 1.3 MB): scripts and navigation around the blocks the
// expressions read, with a table of technical details.
const QByteArray& page()
{
    static const QByteArray bytes = savedPage(QStringLiteral("product/us-product-2022-B00DHNZTLW.html"));
    return bytes;
}

// A page that shows no best sellers rank, no description and no list price: every fallback of
// those fields is tried.
const QByteArray& pageWithoutRank()
{
    static const QByteArray bytes = savedPage(QStringLiteral("../modern/product/in-product-2026-iphone16.html"));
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
