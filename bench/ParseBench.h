#pragma once

// What the page-parser benchmarks share: the page they time, libxml2's bare read of it as the
// floor, and the timing loop of one parse.

#include "parsers/Parsers.h"
#include "parsers/Toolkit.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <libxml/HTMLparser.h>

// A saved page below the fixtures folder, or the generated one when it cannot be read.
inline QByteArray fixtureOr(const QString& relativePath, QByteArray (*generated)())
{
    QFile f(QStringLiteral(VORLENT_FIXTURES "/") + relativePath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : generated();
}

inline void timeBareHtmlRead(benchmark::State& state, const QByteArray& bytes)
{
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
    for (auto _ : state) {
        auto result = parse(bytes, ctx);
        benchmark::DoNotOptimize(result.items.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
