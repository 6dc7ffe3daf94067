/*
 * Compares the speed of Decoder on a gzip body with that of zlib alone. Both benchmarks unpack the
 * same generated page into a buffer of the same size and report their rate in unpacked bytes, so
 * the figures can be set side by side.
 */
#include "engine/Decoder.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QByteArray>

namespace {

// A 1.5 MB storefront-like page and its gzip body.
const QByteArray& htmlPage()
{
    static const QByteArray html = [] {
        QByteArray page = "<html><body>";
        // The codes step by 7919 and the prices repeat after 500 items: the first is B010000000 at
        // $0.99, the next B010007919 at $1.99. The page ends with the item that reaches 1,500,000
        // bytes.
        for (int i = 0; page.size() < 1500000; ++i)
            page += "<div class=\"s-result-item\" data-asin=\"B0" + QByteArray::number(10000000 + i * 7919) +
                    "\"><span class=\"a-price\">$" + QByteArray::number(i % 500) + ".99</span></div>\n";
        return page;
    }();
    return html;
}

// Compressed once, on the first call, which the benchmarks make before their timing loops.
const QByteArray& gzipBody()
{
    static const QByteArray body = [] {
        const QByteArray& html = htmlPage();
        z_stream s{};
        // 15 is the largest window, and adding 16 selects the gzip wrapper instead of zlib's own.
        deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        // deflateBound gives room for the worst case, so the single deflate call below can finish.
        QByteArray out(int(deflateBound(&s, uLong(html.size()))) + 64, '\0');
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(html.constData()));
        s.avail_in = uInt(html.size());
        s.next_out = reinterpret_cast<Bytef*>(out.data());
        s.avail_out = uInt(out.size());
        deflate(&s, Z_FINISH);
        out.resize(int(s.total_out));
        deflateEnd(&s);
        return out;
    }();
    return body;
}

void BM_DecoderGzip(benchmark::State& state)
{
    const QByteArray& body = gzipBody();
    QByteArray buffer(int(Decoder::kLimit + 1), '\0');
    for (auto _ : state) {
        qint64 length = 0;
        Decoder::decode("gzip", body.constData(), body.size(), buffer.data(), Decoder::kLimit, &length);
        benchmark::DoNotOptimize(length);
        // Guards against timing a decode that failed or stopped early.
        if (length != htmlPage().size())
            state.SkipWithError("decoded length differs");
    }
    state.SetBytesProcessed(state.iterations() * htmlPage().size());
}
BENCHMARK(BM_DecoderGzip);

// zlib's own inflate of the whole body in one call: the reference (target: at most twice this).
void BM_ZlibOneCallInflate(benchmark::State& state)
{
    const QByteArray& body = gzipBody();
    QByteArray buffer(int(Decoder::kLimit + 1), '\0');
    for (auto _ : state) {
        // The stream is set up and ended within each iteration, so that cost is part of the
        // reference.
        z_stream s{};
        inflateInit2(&s, 15 + 16);
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
        s.avail_in = uInt(body.size());
        s.next_out = reinterpret_cast<Bytef*>(buffer.data());
        s.avail_out = uInt(Decoder::kLimit);
        inflate(&s, Z_FINISH);
        benchmark::DoNotOptimize(s.total_out);
        inflateEnd(&s);
    }
    state.SetBytesProcessed(state.iterations() * htmlPage().size());
}
BENCHMARK(BM_ZlibOneCallInflate);

} // namespace

BENCHMARK_MAIN();
