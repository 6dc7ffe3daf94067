#include "app/RankDialog.h"
#include "app/WatchPanel.h"
#include "storage/Database.h"
#include "tests/watch/WatchCrawl.h"
#include "watch/Webhook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtTest>

// The watch's windows: the Rank window of a keyword watch crawled five times, its CSV file, and
// the Watches page's panel: its form, list and webhook.
class TestWatchWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<WatchCrawl> w;

    static QByteArray searchPage(const QStringList& asins)
    {
        QByteArray html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>"
                          "<div class=\"s-main-slot s-result-list s-search-results\">";
        for (int i = 0; i < asins.size(); ++i)
            html += QStringLiteral("<div data-component-type=\"s-search-result\" data-asin=\"%1\" data-index=\"%2\">"
                                   "<h2><a href=\"/dp/%1\"><span>Lampworks lamp %1</span></a></h2></div>")
                        .arg(asins.at(i))
                        .arg(i + 1)
                        .toUtf8();
        return html + "</div></body></html>";
    }

private slots:
    void init()
    {
        w = std::make_unique<WatchCrawl>();
        QVERIFY(w->start());
    }
    void cleanup() { w.reset(); }

    // Three tracked ASINs crawled five times: five points per ASIN in the chart, fifteen rows in
    // the CSV file, the best rank at the top.
    void rankWindowOfFiveCrawls()
    {
        const QStringList order = {"B0LAMPA001", "B0LAMPB001", "B0LAMPC001", "B0LAMPX001"};
        int crawl = 0;
        w->store.setHandler(QStringLiteral("/s"), [&](const LoopbackStorefront::Hit&) {
            QStringList cards = order;
            std::rotate(cards.begin(), cards.begin() + crawl % cards.size(), cards.end());
            return LoopbackStorefront::page(searchPage(cards));
        });
        WatchRow watch;
        watch.kind = WatchRow::Keyword;
        watch.site = QStringLiteral("US");
        watch.subject = QStringLiteral("lamp");
        watch.asins = order.mid(0, 3);
        QString error;
        const quint64 id = w->monitor->addWatch(watch, &error);
        QVERIFY2(id != 0, qPrintable(error));
        const quint64 task = w->monitor->tables().watch(id)->taskId;
        for (crawl = 0; crawl < 5; ++crawl)
            QVERIFY(w->crawl(task));
        const QList<RankPoint> points = w->monitor->tables().rankPoints(id).value_or(QList<RankPoint>());
        QCOMPARE(points.size(), 15);
        const auto lines = RankDialog::lines(points);
        QCOMPARE(lines.keys(), watch.asins);
        // A's places over the crawls: 1, then 4 (rotated behind X), 3, 2, 1.
        QList<double> a;
        for (const QPointF& p : lines.value(QStringLiteral("B0LAMPA001")))
            a << p.y();
        QCOMPARE(a, (QList<double>{1, 4, 3, 2, 1}));

        RankDialog dialog(*w->monitor->tables().watch(id), points, w->monitor->tables().brandShares(id).value(),
                          &w->notifier, false);
        const auto series = dialog.chart()->series();
        QCOMPARE(series.size(), 3);
        for (QtCharts::QAbstractSeries* s : series)
            QCOMPARE(static_cast<QtCharts::QLineSeries*>(s)->count(), 5);
        // Five crawls of a first page of four cards, one brand: its whole share each time.
        QCOMPARE(dialog.brands()->rowCount(), 5);
        QCOMPARE(dialog.brands()->item(0, 3)->text(), QStringLiteral("100.0%"));

        const QString file = w->dir.filePath(QStringLiteral("ranks.csv"));
        QString failure;
        QVERIFY2(RankDialog::writeCsv(file, points, &failure), qPrintable(failure));
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QStringList lines_ = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines_.size(), 16);
        QCOMPARE(lines_.at(1).section(QLatin1Char(','), 1), QStringLiteral("B0LAMPA001,1,0,1"));
        QCOMPARE(lines_.filter(QStringLiteral("B0LAMPC001")).size(), 5);
    }

    // An ASIN that showed as an ad gets a dashed line of its ad's places beside its organic one;
    // a crawl it was not found in organically leaves a gap there.
    void adsAreDrawnDashed()
    {
        const QDateTime t0 = QDateTime::fromString(QStringLiteral("2026-12-01T06:00:00"), Qt::ISODate);
        QList<RankPoint> points;
        for (int day = 0; day < 3; ++day) {
            RankPoint p;
            p.time = t0.addDays(day);
            p.asin = QStringLiteral("B0LAMPA001");
            p.organicRank = day == 1 ? 0 : quint32(day + 2);
            p.sponsoredPosition = day == 2 ? 0 : 1;
            p.page = 1;
            points << p;
        }
        WatchRow watch;
        watch.kind = WatchRow::Keyword;
        watch.subject = QStringLiteral("lamp");
        watch.asins = QStringList{"B0LAMPA001"};
        RankDialog dialog(watch, points, {}, &w->notifier, true);
        const auto series = dialog.chart()->series();
        QCOMPARE(series.size(), 2);
        auto* organic = static_cast<QtCharts::QLineSeries*>(series.at(0));
        auto* ad = static_cast<QtCharts::QLineSeries*>(series.at(1));
        QCOMPARE(organic->count(), 2);
        QCOMPARE(organic->pen().style(), Qt::SolidLine);
        QCOMPARE(ad->name(), RankDialog::tr("%1 (ad)").arg(QStringLiteral("B0LAMPA001")));
        QCOMPARE(ad->count(), 2);
        QCOMPARE(ad->pen().style(), Qt::DashLine);
    }

    void watchPanelAddsListsAndRemoves()
    {
        WatchPanel dialog(*w->monitor, nullptr, w->notifier, w->sites.codes(), QStringLiteral("US"), false);
        dialog.findChild<QLineEdit*>(QStringLiteral("txtWatchSubject"))->setText(QStringLiteral("b0watch001"));
        dialog.findChild<QDoubleSpinBox*>(QStringLiteral("spinWatchTarget"))->setValue(15);
        dialog.findChild<QPushButton*>(QStringLiteral("btnWatchAdd"))->click();
        QCOMPARE(dialog.watchTable()->rowCount(), 1);
        QCOMPARE(dialog.watchTable()->item(0, 3)->text(), QStringLiteral("B0WATCH001"));
        QCOMPARE(dialog.watchTable()->item(0, 5)->text(), WatchPanel::tr("price at or below %1").arg(15));

        // A keyword without ASINs to track is refused with its reason.
        dialog.findChild<QComboBox*>(QStringLiteral("cmbWatchKind"))->setCurrentIndex(1);
        dialog.findChild<QLineEdit*>(QStringLiteral("txtWatchSubject"))->setText(QStringLiteral("lamp"));
        dialog.findChild<QPushButton*>(QStringLiteral("btnWatchAdd"))->click();
        QCOMPARE(dialog.watchTable()->rowCount(), 1);
        QVERIFY(w->notifier.contains(WatchMonitor::tr("a keyword watch needs the keyword and the ASINs to track")));

        dialog.watchTable()->selectRow(0);
        dialog.findChild<QPushButton*>(QStringLiteral("btnWatchRemove"))->click();
        QCOMPARE(dialog.watchTable()->rowCount(), 0);
    }

    void removedWatchRestoresFromTheTrash_data()
    {
        QTest::addColumn<bool>("withEngine"); // removed by the window (the engine's status book) or without it
        QTest::newRow("window") << true;
        QTest::newRow("without the engine") << false;
    }

    // A removed watch's task goes to the Trash with the status it had, so Restore puts it back
    // as it was; the log then says, once, that the watch itself is gone.
    void removedWatchRestoresFromTheTrash()
    {
        QFETCH(bool, withEngine);
        WatchRow watch;
        watch.site = QStringLiteral("US");
        watch.subject = QStringLiteral("B0TRASH001");
        watch.priceTarget = 10;
        QString error;
        const quint64 id = w->monitor->addWatch(watch, &error);
        QVERIFY2(id != 0, qPrintable(error));
        const quint64 task = w->monitor->tables().watch(id)->taskId;
        QVERIFY(w->engine->setTaskStatus(task, Status::Finished));

        WatchMonitor listing(w->db.database(), nullptr, w->logger, w->sites);
        QVERIFY((withEngine ? *w->monitor : listing).removeWatch(id));
        Database& db = w->db.database();
        QCOMPARE(db.taskStatus(task).value, std::optional<qint32>(Status::Deleted));
        QCOMPARE(db.deletedFrom(Database::TrashKind::Task, task).value, std::optional<qint32>(Status::Finished));
        QVERIFY(!w->monitor->tables().watch(id));

        const QString said = WatchMonitor::tr("Task %1 is back from the Trash, but its watch %2").arg(task).arg(id);
        QVERIFY(!w->logger.buffer().contains(said));
        QVERIFY(w->engine->restoreTask(task));
        QCOMPARE(db.taskStatus(task).value, std::optional<qint32>(Status::Finished));
        QCOMPARE(w->logger.buffer().count(said), 1);
        QVERIFY(w->logger.buffer().contains(QStringLiteral("(B0TRASH001 on US) was removed")));
        QVERIFY(!w->monitor->tables().removedWatchOfTask(task));

        // Deleted by hand and restored again, it is a plain task: nothing more is said.
        QVERIFY(w->engine->setTaskStatus(task, Status::Deleted));
        QVERIFY(w->engine->restoreTask(task));
        QCOMPARE(w->logger.buffer().count(said), 1);
    }

    // The webhook takes HTTPS only; its secret is kept, never shown again, and a second save of
    // the same address with the field left empty keeps it.
    void webhookSecretIsNeverShown()
    {
        WatchPanel dialog(*w->monitor, nullptr, w->notifier, w->sites.codes(), QStringLiteral("US"), false);
        auto* url = dialog.findChild<QLineEdit*>(QStringLiteral("txtWebhookUrl"));
        auto* secret = dialog.findChild<QLineEdit*>(QStringLiteral("txtWebhookSecret"));
        auto* save = dialog.findChild<QPushButton*>(QStringLiteral("btnWebhookSave"));
        QCOMPARE(secret->echoMode(), QLineEdit::Password);
        url->setText(QStringLiteral("http://hooks.example.net/a"));
        save->click();
        QVERIFY(w->monitor->webhookUrl().isEmpty());
        url->setText(QStringLiteral("https://hooks.example.net/a"));
        secret->setText(QStringLiteral("s3cret-value"));
        save->click();
        QCOMPARE(w->monitor->webhookUrl(), QStringLiteral("https://hooks.example.net/a"));
        QVERIFY(secret->text().isEmpty());
        save->click();
        QVERIFY(w->monitor->webhook().hasSecret());
        WatchPanel again(*w->monitor, nullptr, w->notifier, w->sites.codes(), QStringLiteral("US"), false);
        auto* shown = again.findChild<QLineEdit*>(QStringLiteral("txtWebhookSecret"));
        QVERIFY(shown->text().isEmpty());
        QVERIFY(!shown->placeholderText().contains(QLatin1String("s3cret")));
    }
};

QTEST_MAIN(TestWatchWindows)
#include "TestWatchWindows.moc"
