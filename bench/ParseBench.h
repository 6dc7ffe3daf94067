#pragma once

// What the page-parser benchmarks share: the page they time, libxml2's bare read of it as the
// floor, and the timing loop of one parse.

#include "parsers/Parsers.h"
#include "parsers/Toolkit.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>

#include <cstdio>
#include <cstdlib>

#include <libxml/HTMLparser.h>

// A saved page below the fixtures folder (../shared/fixtures/pages from the source folder), read
// once; empty, with a line that says so, when it is not there (the benchmarks that read it then
// mark themselves skipped: no generated page stands in for it).
inline QByteArray savedPage(const QString& relativePath)
{
    const QString path = QStringLiteral(VORLENT_FIXTURES "/") + relativePath;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "page: %s is missing; the benchmarks that read it are skipped\n", qPrintable(path));
        return {};
    }
    const QByteArray bytes = f.readAll();
    std::fprintf(stderr, "page: %s (%lld bytes)\n", qPrintable(path), static_cast<long long>(bytes.size()));
    return bytes;
}

// A saved page below the shared fixtures folder (../shared/fixtures from the source folder, wherever
// the build folder is), read once; empty, with a line that says so, when it is not there.
inline QByteArray sharedFixture(const QString& relativePath)
{
    const QString path = QStringLiteral(VORLENT_SHARED_FIXTURES "/") + relativePath;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "page: %s is missing; the benchmarks that read it are skipped\n", qPrintable(path));
        return {};
    }
    const QByteArray bytes = f.readAll();
    std::fprintf(stderr, "page: %s (%lld bytes)\n", qPrintable(path), static_cast<long long>(bytes.size()));
    return bytes;
}

// True (and the benchmark marked skipped, with the reason) when its page could not be read.
inline bool skipWithoutFixture(benchmark::State& state, const QByteArray& bytes)
{
    if (!bytes.isEmpty())
        return false;
    state.SkipWithError("skipped: the saved page is not there (../shared/fixtures beside the source folder)");
    for (auto _ : state) {
    }
    return true;
}

inline void timeBareHtmlRead(benchmark::State& state, const QByteArray& bytes)
{
    if (skipWithoutFixture(state, bytes))
        return;
    parsers::ensureLibxmlInitialised();
    for (auto _ : state) {
        xmlDocPtr doc =
            htmlReadMemory(bytes.constData(), bytes.size(), "", "utf-8",
                           HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NOBLANKS | HTML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

template <class Parse>
void timeParse(benchmark::State& state, const QByteArray& bytes, const parsers::ParseContext& ctx, Parse parse)
{
    if (skipWithoutFixture(state, bytes))
        return;
    for (auto _ : state) {
        auto result = parse(bytes, ctx);
        benchmark::DoNotOptimize(result.items.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
