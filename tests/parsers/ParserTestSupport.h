#pragma once

// Small helpers the parser tests share.

#include "parsers/Parsers.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtTest>

Q_DECLARE_METATYPE(parsers::PageState)

// Search records that agree field by field; `why` names the first difference.
inline bool sameItems(const QVector<AS_SEARCH_ITEM>& a, const QVector<AS_SEARCH_ITEM>& b, QString& why)
{
    if (a.size() != b.size()) {
        why = QStringLiteral("%1 against %2 items").arg(a.size()).arg(b.size());
        return false;
    }
    for (int i = 0; i < a.size(); ++i) {
        const AS_SEARCH_ITEM& x = a[i];
        const AS_SEARCH_ITEM& y = b[i];
        if (x.asin != y.asin || x.title != y.title || x.currency != y.currency || x.price != y.price ||
            x.product_score != y.product_score || x.reviews_count != y.reviews_count || x.is_sponsor != y.is_sponsor ||
            x.is_amazon_choice != y.is_amazon_choice || x.is_bestseller != y.is_bestseller || x.page != y.page ||
            x.rank_in_page != y.rank_in_page || x.results_count != y.results_count ||
            x.delivery_place != y.delivery_place) {
            why = QStringLiteral("item %1 (%2) differs").arg(i).arg(x.asin);
            return false;
        }
    }
    return true;
}

// Every saved real page below the fixture roots, in folder and name order: `visit` gets the
// root's name ("pages", "modern", "modern2"), the page kind's folder and the file path. Returns how many.
template <class Visit> int forEachSavedPage(Visit visit)
{
    const QStringList roots = {QStringLiteral(VORLENT_FIXTURES), QStringLiteral(VORLENT_FIXTURES "/../modern"),
                               QStringLiteral(VORLENT_FIXTURES "/../modern2")};
    int pages = 0;
    for (const QString& root : roots) {
        const QDir dir(root);
        for (const QString& folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const QDir kind(dir.filePath(folder));
            for (const QString& file : kind.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
                visit(dir.dirName(), folder, kind.filePath(file));
                ++pages;
            }
        }
    }
    return pages;
}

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
        // questions walk back to the previous page, reviews forward to the next one
        if (!result.previousUrl.isEmpty())
            queue.append(result.previousUrl);
        if (!result.nextUrl.isEmpty())
            queue.append(result.nextUrl);
        run.finished = result.finished;
    }
    return run;
}
