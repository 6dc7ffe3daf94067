// Time of the search parse against libxml2's bare parse of the same bytes (the window is frozen
// for the parse's time on every result page).

#include "ParseBench.h"

namespace {

// A result page of real size: 48 results with the markup the expressions read, padded like a
// storefront page with scripts and navigation.
QByteArray generatedPage()
{
    QByteArray html = "<html><head>";
    for (int i = 0; i < 400; ++i)
        html += "<script>var x" + QByteArray::number(i) + " = '" + QByteArray(1500, 'a') + "';</script>";
    html += "</head><body><h1 class='s-desktop-toolbar'><span>1-48 of over 50,000 results for</span></h1>"
            "<div class='s-main-slot s-result-list'>";
    for (int i = 0; i < 48; ++i) {
        const QByteArray asin = "B0" + QByteArray::number(10000000 + i);
        html += "<div data-asin='" + asin + "' data-index='" + QByteArray::number(i) +
                "' data-component-type='s-search-result'>";
        for (int d = 0; d < 40; ++d)
            html += "<div class='a-section'><span class='a-size-base'>filler text</span></div>";
        html += "<h2><a><span>Result title " + QByteArray::number(i) +
                "</span></a></h2><span class='a-price'><span>$1,299.00</span></span>"
                "<span class='a-price-symbol'>$</span><i class='a-icon-star-small'><span>4.5 out of 5</span></i>"
                "<a href='/dp/x#customerReviews'><span>1,234</span></a></div>";
    }
    html += "</div><ul><li class='a-selected'><a href='/s?ref=sr_pg_1'>1</a></li>"
            "<li class='a-last'><a href='/s?page=2'>Next</a></li></ul></body></html>";
    return html;
}

const QByteArray& page()
{
    static const QByteArray bytes = fixtureOr(QStringLiteral("search/us-search-2022-sneakers.html"), generatedPage);
    return bytes;
}

parsers::ParseContext context()
{
    parsers::ParseContext ctx;
    ctx.task.site = QStringLiteral("US");
    ctx.origin = QStringLiteral("https://www.amazon.com");
    ctx.now = QDateTime::currentDateTime();
    return ctx;
}

void BM_BareHtmlRead(benchmark::State& state)
{
    timeBareHtmlRead(state, page());
}

void BM_ParseSearch(benchmark::State& state)
{
    timeParse(state, page(), context(), parsers::parseSearch);
}

void BM_ParseSearchLiteral(benchmark::State& state)
{
    timeParse(state, page(), context(), parsers::parseSearchLiteral);
}

} // namespace

BENCHMARK(BM_BareHtmlRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSearchLiteral)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
