#pragma once

// Small helpers the parser tests share.

#include "parsers/Parsers.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtTest>

Q_DECLARE_METATYPE(parsers::PageState)

// The whole file, or nothing when it cannot be read.
inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The current row's value of a column, for use inside a comparison.
template <class T> const T& fetched(const char* column)
{
    return *static_cast<T*>(QTest::qData(column, qMetaTypeId<T>()));
}

// The star texts of decimal-comma and other storefronts with the score each must give.
inline void addDecimalCommaScoreRows()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("stars");
    QTest::addColumn<float>("score");
    QTest::newRow("BR decimal comma") << "BR" << QString::fromUtf8("4,7 de 5 estrelas") << 4.7f;
    QTest::newRow("DE decimal comma") << "DE" << QString::fromUtf8("4,4 von 5 Sternen") << 4.4f;
    QTest::newRow("FR decimal comma") << "FR" << QString::fromUtf8("4,2 sur 5 \xc3\xa9toiles") << 4.2f;
    QTest::newRow("DE page in English keeps its point") << "DE" << QString::fromUtf8("4.5 out of 5 stars") << 4.5f;
    QTest::newRow("DE two commas: no number") << "DE" << QString::fromUtf8("4,4,1 von 5") << 0.0f;
    QTest::newRow("US comma is no decimal point") << "US" << QString::fromUtf8("4,4 out of 5 stars") << 0.0f;
}

// What the engine does around an incremental parser, over pages served by the test: reads M and the
// marker (`markerOf` the newest stored row) from the stored rows, follows the jump and the previous
// pages, and stores each page's records from the back. `parse` reads the page of a URL;
// `pageNumber` names the page a URL asks for.
struct CrawlRun
{
    QVector<quint64> pagesRead;
    int stored = 0;
    bool upToDate = false;
    bool finished = false;
};

template <class Item, class Parse, class MarkerOf, class PageNumber>
CrawlRun crawlIncremental(const QString& startUrl, QVector<Item>& rows, Parse parse, MarkerOf markerOf,
                          PageNumber pageNumber)
{
    CrawlRun run;
    QStringList queue{startUrl};
    while (!queue.isEmpty() && run.pagesRead.size() < 50) {
        const QString url = queue.takeFirst();
        parsers::IncrementalInput input;
        input.storedCount = quint64(rows.size());
        if (!rows.isEmpty())
            input.marker = markerOf(rows.last());
        input.requestUrl = url;
        const auto result = parse(url, input);
        if (result.state != parsers::PageState::Ok)
            break;
        if (!result.jumpUrl.isEmpty()) {
            queue.append(result.jumpUrl);
            continue;
        }
        if (result.upToDate) {
            run.upToDate = true;
            break;
        }
        run.pagesRead.append(pageNumber(url));
        for (int i = result.items.size() - 1; i >= 0; --i) {
            rows.append(result.items.at(i));
            ++run.stored;
        }
        if (!result.previousUrl.isEmpty())
            queue.append(result.previousUrl);
        run.finished = result.finished;
    }
    return run;
}
