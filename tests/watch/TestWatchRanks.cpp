#include "tests/watch/WatchCrawl.h"

#include <QtTest>

// A keyword watch over a series of search crawls: where each tracked ASIN stood (organic rank
// among the organic cards, its ad's place, its page), and the first page's brands.
class TestWatchRanks : public QObject
{
    Q_OBJECT

    std::unique_ptr<WatchCrawl> w;

    // A search page of the cards ("B0LAMPA001" organic, "+B0LAMPA001" an ad), with a next link
    // when `next` is set.
    static QByteArray searchPage(const QString& cards, bool next)
    {
        QByteArray html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>lamp</title></head><body>"
                          "<div class=\"s-main-slot s-result-list s-search-results\">";
        int index = 0;
        for (QString card : cards.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const bool ad = card.startsWith(QLatin1Char('+'));
            card.remove(QLatin1Char('+'));
            // The brand is the title's first word: the card's letter after "B0LAMP".
            html += QStringLiteral("<div data-component-type=\"s-search-result\" data-asin=\"%1\" data-index=\"%2\"%3>"
                                   "<h2><a href=\"/dp/%1\"><span>Brand%4 lamp %1</span></a></h2></div>")
                        .arg(card)
                        .arg(++index)
                        .arg(ad ? QStringLiteral(" class=\"AdHolder\"") : QString())
                        .arg(card.at(6))
                        .toUtf8();
        }
        html += "</div><ul class=\"a-pagination\">";
        if (next)
            html += "<li class=\"a-last\"><a href=\"/s?k=lamp&amp;page=2&amp;ref=sr_pg_2\">Next</a></li>";
        html += "</ul></body></html>";
        return html;
    }

private slots:
    void init()
    {
        w = std::make_unique<WatchCrawl>();
        QVERIFY(w->start());
    }
    void cleanup() { w.reset(); }

    // Five crawls of three tracked ASINs (A, B, C among others X, Y, Z): A moves, B shows as an ad
    // and leaves the first page, C is only an ad once.
    void ranksOverCrawls()
    {
        const QStringList firstPages = {
            "B0LAMPA001 B0LAMPX001 B0LAMPB001 B0LAMPY001",
            "+B0LAMPB001 B0LAMPX001 B0LAMPA001 B0LAMPY001 B0LAMPB001",
            "B0LAMPX001 B0LAMPY001 B0LAMPA001 B0LAMPZ001",
            "+B0LAMPC001 B0LAMPA001 B0LAMPX001",
            "B0LAMPA001 B0LAMPB001 B0LAMPC001",
        };
        const QStringList secondPages = {"B0LAMPC001 B0LAMPZ001", "B0LAMPC001", "B0LAMPB001 B0LAMPC001", "B0LAMPB001",
                                         ""};
        int crawl = 0;
        w->store.setHandler(QStringLiteral("/s"), [&](const LoopbackStorefront::Hit& hit) {
            const bool second = hit.target.contains(QLatin1String("page=2"));
            const QString cards = second ? secondPages.at(crawl) : firstPages.at(crawl);
            return LoopbackStorefront::page(searchPage(cards, !second && !secondPages.at(crawl).isEmpty()));
        });
        WatchRow watch;
        watch.kind = WatchRow::Keyword;
        watch.site = QStringLiteral("US");
        watch.subject = QStringLiteral("lamp");
        watch.asins = QStringList{"B0LAMPA001", "B0LAMPB001", "B0LAMPC001"};
        QString error;
        const quint64 id = w->monitor->addWatch(watch, &error);
        QVERIFY2(id != 0, qPrintable(error));
        const quint64 task = w->monitor->tables().watch(id)->taskId;
        for (crawl = 0; crawl < firstPages.size(); ++crawl)
            QVERIFY(w->crawl(task));

        const QList<RankPoint> points = w->monitor->tables().rankPoints(id).value_or(QList<RankPoint>());
        QStringList got;
        for (const RankPoint& p : points)
            got << QStringLiteral("%1:%2/%3/%4")
                       .arg(p.asin.mid(6, 1))
                       .arg(p.organicRank)
                       .arg(p.sponsoredPosition)
                       .arg(p.page);
        // Per crawl, A, B and C: organic rank / ad's place / page.
        QCOMPARE(got, (QStringList{"A:1/0/1", "B:3/0/1", "C:5/0/2",    //
                                   "A:2/0/1", "B:4/1/1", "C:5/0/2",    //
                                   "A:3/0/1", "B:5/0/2", "C:6/0/2",    //
                                   "A:1/0/1", "B:3/0/2", "C:0/1/1",    //
                                   "A:1/0/1", "B:2/0/1", "C:3/0/1"})); //
        QSet<quint64> crawls;
        for (const RankPoint& p : points)
            crawls.insert(p.runId);
        QCOMPARE(crawls.size(), 5);

        // The first page's brands, per crawl: crawl 2 has B twice (its ad and its card).
        const QList<BrandShare> shares = w->monitor->tables().brandShares(id).value_or(QList<BrandShare>());
        QStringList second;
        for (const BrandShare& s : shares)
            if (s.runId == points.at(3).runId)
                second << QStringLiteral("%1 %2 %3").arg(s.brand).arg(s.cards).arg(s.share, 0, 'f', 0);
        QCOMPARE(second, (QStringList{"BrandB 2 40", "BrandA 1 20", "BrandX 1 20", "BrandY 1 20"}));
    }

    // The first-page rules on a series of first pages read in turn (crawls and second reads): a
    // move of three places, a leave both reads agree on, and an entry gone again at its second read.
    void firstPageAlerts()
    {
        const QStringList reads = {"A B X Y Z", "X Y Z A B", "X Y Z A B", "X Y Z A",
                                   "X Y Z A",   "X Y Z A C", "X Y Z A",   "X Y Z A"};
        int served = 0;
        w->store.setHandler(QStringLiteral("/s"), [&](const LoopbackStorefront::Hit&) {
            if (served >= reads.size())
                return LoopbackStorefront::status(404);
            QString cards = reads.at(served++);
            cards.replace(QRegularExpression(QStringLiteral("(\\w)")), QStringLiteral("B0LAMP\\1001"));
            return LoopbackStorefront::page(searchPage(cards, false));
        });
        WatchRow watch;
        watch.kind = WatchRow::Keyword;
        watch.site = QStringLiteral("US");
        watch.subject = QStringLiteral("lamp");
        watch.asins = QStringList{"B0LAMPA001", "B0LAMPB001", "B0LAMPC001"};
        watch.firstPage = true;
        watch.movePlaces = 3;
        QString error;
        const quint64 id = w->monitor->addWatch(watch, &error);
        QVERIFY2(id != 0, qPrintable(error));
        const quint64 task = w->monitor->tables().watch(id)->taskId;
        for (int crawls = 0; served < reads.size() && crawls < reads.size(); ++crawls)
            QVERIFY(w->crawl(task));
        QCOMPARE(served, reads.size());
        QStringList got;
        for (const AlertRow& alert : w->monitor->tables().alerts().value_or(QList<AlertRow>()))
            got << QStringLiteral("%1 %2 %3>%4").arg(alert.rule, alert.asin.mid(6, 1), alert.oldValue, alert.newValue);
        QCOMPARE(got, (QStringList{"moves A 1>4", "moves B 2>5",
                                   "leaves_first_page B 5>" + WatchMonitor::tr("not on the first page")}));
        // Second reads add no rank points: one per crawl and ASIN.
        QCOMPARE(w->monitor->tables().rankPoints(id)->size(), 3 * (reads.size() - 3));
    }
};

QTEST_MAIN(TestWatchRanks)
#include "TestWatchRanks.moc"
