// Time of the search parse against libxml2's bare parse of the same bytes (the window is frozen
// for the parse's time on every result page), on a saved results page and on that page's results
// repeated to 1, 4 and 16 MiB: the parse must grow as the bare read does.

#include "ParseBench.h"

#include <QRegularExpression>

namespace {

const char* const kPage = "pages/search/us-search-2022-sneakers.html";

const QByteArray& page()
{
    static const QByteArray bytes = sharedFixture(QString::fromLatin1(kPage));
    return bytes;
}

// The saved page with its body's content repeated until the page holds `mebibytes` MiB, each copy's
// ASINs made its own so that no two results share one.
QByteArray scaledPage(int mebibytes)
{
    const QByteArray& real = page();
    const int open = real.indexOf("<body");
    const int openEnd = open < 0 ? -1 : real.indexOf('>', open);
    const int close = real.lastIndexOf("</body>");
    if (openEnd < 0 || close <= openEnd)
        return {};
    const QByteArray body = real.mid(openEnd + 1, close - openEnd - 1);
    QByteArray out = real.left(openEnd + 1);
    const qint64 target = qint64(mebibytes) * 1024 * 1024;
    for (int copy = 0; out.size() + body.size() < target || copy == 0; ++copy) {
        QByteArray part = body;
        part.replace("data-asin=\"", "data-asin=\"C" + QByteArray::number(copy) + "-");
        out += part;
    }
    out += real.mid(close);
    return out;
}

const QByteArray& scaled(int mebibytes)
{
    static QMap<int, QByteArray> pages;
    if (!pages.contains(mebibytes))
        pages.insert(mebibytes, scaledPage(mebibytes));
    return pages[mebibytes];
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
    if (skipWithoutFixture(state, page()))
        return;
    timeBareHtmlRead(state, page());
}

void BM_ParseSearch(benchmark::State& state)
{
    if (skipWithoutFixture(state, page()))
        return;
    timeParse(state, page(), context(), parsers::parseSearch);
}

void BM_ParseSearchLiteral(benchmark::State& state)
{
    if (skipWithoutFixture(state, page()))
        return;
    timeParse(state, page(), context(), parsers::parseSearchLiteral);
}

// The bare read of the page scaled to range(0) MiB: the reference of the one below.
void BM_BareHtmlReadScaled(benchmark::State& state)
{
    if (skipWithoutFixture(state, page()))
        return;
    timeBareHtmlRead(state, scaled(int(state.range(0))));
}

void BM_ParseSearchScaled(benchmark::State& state)
{
    if (skipWithoutFixture(state, page()))
        return;
    timeParse(state, scaled(int(state.range(0))), context(), parsers::parseSearch);
}

} // namespace

BENCHMARK(BM_BareHtmlRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSearchLiteral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareHtmlReadScaled)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSearchScaled)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
