#include "records/Columns.h"
#include "storage/Database.h"
#include "storage/HistoryRead.h"
#include "storage/Statements.h"
#include "tests/support/SqlColumn.h"
#include "tests/support/TempDatabase.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QtTest>

// The product table keeps the latest row per ASIN and storefront, the history table a snapshot of
// every crawl; a file made before both keeps its rows, which become the first snapshots.
class TestProductHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void latestRowPerStorefrontAndEverySnapshot();
    void rowAndSnapshotLandTogether();
    void olderFileKeepsItsRows();
};

namespace {

const QString kKettle = QStringLiteral("B0KETTLE01");
const QString kMug = QStringLiteral("B0MUG00001");

AS_PRODUCT_ITEM product(const QString& asin, const QString& site, double price, int crawl)
{
    AS_PRODUCT_ITEM item;
    item.task_id = 100 + crawl;
    item.request_id = 200 + crawl;
    item.asin = asin;
    item.site = site;
    item.title = QStringLiteral("Enamel kettle");
    item.currency = site == QLatin1String("DE") ? QStringLiteral("EUR") : QStringLiteral("USD");
    item.price = price;
    item.list_price = price + 10;
    item.product_score = 4.5f;
    item.reviews_count = 1000 + crawl;
    item.bestsellers_rank = QStringLiteral("#%1 in Kettles").arg(10 + crawl);
    item.status = 1;
    item.create_time = item.update_time = QDateTime(QDate(2026, 5, 1), QTime(9, 0)).addDays(crawl);
    return item;
}

// The product table as the program made it before it kept a row per storefront.
const char* const kOldProductTable =
    "CREATE TABLE `as_product` (`id` integer PRIMARY KEY AUTOINCREMENT"
    ",`task_id` integer NOT NULL,`request_id` integer NOT NULL"
    ",`asin` varchar(15) NOT NULL DEFAULT '' UNIQUE,`title` varchar(1023) NOT NULL DEFAULT ''"
    ",`brand` varchar(127) NOT NULL DEFAULT '',`currency` varchar(5) DEFAULT '$'"
    ",`price` decimal(12,2) DEFAULT 0.00,`list_price` varchar(255) DEFAULT ''"
    ",`product_score` decimal(2,1) DEFAULT 0.0,`reviews_count` integer DEFAULT 0"
    ",`questions_count` integer DEFAULT 0,`colors` varchar(255) DEFAULT ''"
    ",`asin_group` varchar(1023) DEFAULT '',`feature_bullets` varchar(4095) NOT NULL DEFAULT ''"
    ",`aplus_description` varchar(4095) DEFAULT '',`product_description` varchar(4095) DEFAULT ''"
    ",`item_model_number` varchar(127) DEFAULT '',`color` varchar(127) DEFAULT ''"
    ",`material` varchar(127) DEFAULT '',`surface` varchar(127) DEFAULT ''"
    ",`product_dimensions` varchar(127) DEFAULT '',`item_weight` varchar(127) DEFAULT ''"
    ",`item_package_quantity` varchar(127) DEFAULT '',`shipping_weight` varchar(127) DEFAULT ''"
    ",`package_dimensions` DEFAULT '',`date_first_available` DEFAULT ''"
    ",`bestsellers_rank` varchar(1023) DEFAULT '',`other` varchar(4095) DEFAULT ''"
    ",`status` tinyint(1) NOT NULL DEFAULT 0,`create_time` datetime DEFAULT '0000-00-00 00:00:00'"
    ",`update_time` datetime DEFAULT '0000-00-00 00:00:00');";

const char* const kOldProductRow =
    "INSERT OR REPLACE INTO `as_product` (`task_id`, `request_id`, `asin`, `title`, `brand`, `currency`, `price`, "
    "`list_price`, `product_score`, `reviews_count`, `feature_bullets`, `bestsellers_rank`, `other`, `status`, "
    "`create_time`, `update_time`) VALUES (?, ?, ?, ?, 'Hearthware', ?, ?, ?, ?, ?, 'Whistling spout', ?, "
    "'kept', 1, ?, ?);";

QStringList history(Database& db)
{
    return sqlColumn(db, QStringLiteral("SELECT `asin` || '|' || `site` || '|' || `currency` || '|' || `price` || "
                                        "'|' || `list_price` || '|' || `reviews_count` || '|' || `bestsellers_rank` "
                                        "|| '|' || `create_time` FROM `%1_product_history` ORDER BY `id`;"));
}

} // namespace

void TestProductHistory::latestRowPerStorefrontAndEverySnapshot()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    Database& db = temp.database();
    for (int crawl = 1; crawl <= 3; ++crawl) {
        QVERIFY(db.saveItem(product(kKettle, QStringLiteral("US"), 40.0 + crawl, crawl)));
        QVERIFY(db.saveItem(product(kKettle, QStringLiteral("DE"), 360.0 + crawl, crawl)));
    }
    QVERIFY(db.saveItem(product(kMug, QStringLiteral("US"), 9.5, 1)));

    // One row per ASIN and storefront: each the latest crawl's, with its task.
    QCOMPARE(sqlColumn(db, QStringLiteral("SELECT `asin` || '|' || `site` || '|' || `price` || '|' || `task_id` "
                                          "FROM `%1_product` ORDER BY `asin`, `site`;")),
             (QStringList{kKettle + "|DE|363|103", kKettle + "|US|43|103", kMug + "|US|9.5|101"}));
    // Every crawl kept, in the order they came.
    const QStringList snapshots = history(db);
    QCOMPARE(snapshots.size(), 7);
    QCOMPARE(snapshots.at(0), kKettle + "|US|USD|41|51|1001|#11 in Kettles|2026-05-02 09:00:00");
    QCOMPARE(snapshots.at(5), kKettle + "|DE|EUR|363|373|1003|#13 in Kettles|2026-05-04 09:00:00");

    // The history of the kettle: its six snapshots, in time order.
    QStringList read;
    QVERIFY(historyread::read(db, kKettle, [&](const historyread::Row& row) {
        QCOMPARE(row.source, historyread::Product);
        read << row.site + "@" + row.time.toString() + "=" + row.price.toString();
    }));
    QCOMPARE(read,
             (QStringList{"US@2026-05-02 09:00:00=41", "DE@2026-05-02 09:00:00=361", "US@2026-05-03 09:00:00=42",
                          "DE@2026-05-03 09:00:00=362", "US@2026-05-04 09:00:00=43", "DE@2026-05-04 09:00:00=363"}));
}

// A snapshot that cannot be stored takes its row with it; the other writes of the unit around it
// stay, as they do when any other item fails.
void TestProductHistory::rowAndSnapshotLandTogether()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    Database& db = temp.database();
    QVERIFY(db.saveItem(product(kKettle, QStringLiteral("US"), 41.0, 1)));
    QVERIFY(db.exec(QStringLiteral("CREATE TRIGGER `no_more` BEFORE INSERT ON `as_product_history` BEGIN "
                                   "SELECT RAISE(ABORT, 'full'); END;"),
                    {}));
    {
        Database::Transaction unit(db);
        QVERIFY(unit.isOpen());
        QVERIFY(saveUsTask(db, 7, 2, kKettle, QStringLiteral("https://www.amazon.com/dp/") + kKettle));
        QVERIFY(!db.saveItem(product(kKettle, QStringLiteral("US"), 55.0, 2)));
        QVERIFY(db.lastError().text().contains(QLatin1String("full")));
        QVERIFY(unit.commit());
    }
    QCOMPARE(sqlColumn(db, QStringLiteral("SELECT `price` FROM `%1_product`;")), QStringList{"41"});
    QCOMPARE(history(db).size(), 1);
    QCOMPARE(sqlColumn(db, QStringLiteral("SELECT `task_id` FROM `%1_tasks`;")), QStringList{"7"});
}

void TestProductHistory::olderFileKeepsItsRows()
{
    TempDatabase temp;
    QVERIFY(temp.isValid());
    Database& db = temp.database();
    // Back to the tables as the earlier program made them.
    QVERIFY(db.exec(QStringLiteral("DROP TABLE `%1_product`;"), {}));
    QVERIFY(db.exec(QStringLiteral("DROP TABLE `%1_product_history`;"), {}));
    QVERIFY(db.exec(QString::fromLatin1(kOldProductTable), {}));
    QVERIFY(saveUsTask(db, 11, 2, kKettle, QStringLiteral("https://www.amazon.com/dp/") + kKettle));
    QVERIFY(db.exec(QStringLiteral("UPDATE `%1_tasks` SET `site`='DE' WHERE `task_id`=11;"), {}));
    QVERIFY(saveUsTask(db, 12, 2, kMug, QStringLiteral("https://www.amazon.com/dp/") + kMug));
    const QString t1 = QStringLiteral("2025-01-10 08:00:00");
    const QString t2 = QStringLiteral("2025-02-11 09:30:00");
    const QString t3 = QStringLiteral("2025-03-12 10:45:00");
    // The kettle crawled twice (the second replaced the first), the mug once, and a product whose
    // task is gone.
    QVERIFY(db.exec(QString::fromLatin1(kOldProductRow),
                    {10, 20, kKettle, "Kettle", "EUR", 300.0, "310.0", 4.1, 900, "Nr. 7 in Kessel", t1, t1}));
    QVERIFY(db.exec(QString::fromLatin1(kOldProductRow),
                    {11, 21, kKettle, "Kettle", "EUR", 362.99, "399.0", 4.4, 960, "Nr. 5 in Kessel", t2, t2}));
    QVERIFY(db.exec(QString::fromLatin1(kOldProductRow),
                    {12, 22, kMug, "Mug", "USD", 9.5, "", 4.8, 50, "#3 in Mugs", t3, t3}));
    QVERIFY(db.exec(QString::fromLatin1(kOldProductRow),
                    {13, 23, "B0NOTASK01", "Lid", "USD", 2.0, "", 0.0, 0, "", t3, t3}));
    const QStringList before = sqlColumn(
        db, QStringLiteral("SELECT `id` || '|' || `task_id` || '|' || `asin` || '|' || `brand` || '|' || `price` || "
                           "'|' || `list_price` || '|' || `feature_bullets` || '|' || `other` || '|' || `create_time` "
                           "FROM `%1_product` ORDER BY `id`;"));
    QCOMPARE(before.size(), 3);

    // The next start on the same file.
    db.close();
    temp.clearWarnings();
    QVERIFY(
        db.initDatabase(TempDatabase::uniqueConnectionName(), temp.filePath(), QString::fromLatin1(sql::kTablePrefix)));
    QVERIFY2(temp.warnings().isEmpty(), qPrintable(temp.warnings().join('\n')));

    // Every row and id kept, each on the storefront of its task, in the table's new form.
    const QSqlRecord columns = db.connection().record(QStringLiteral("as_product"));
    QCOMPARE(columns.count(), records::columnNames<AS_PRODUCT_ITEM>().size());
    // The storefront, then the page's delivery line and the buy box's fields, which an old file
    // gains empty.
    const int delivery = columns.indexOf(QStringLiteral("delivery_place"));
    QCOMPARE(columns.fieldName(delivery - 1), QStringLiteral("site"));
    QCOMPARE(columns.fieldName(delivery + 1), QStringLiteral("availability"));
    QCOMPARE(columns.fieldName(columns.count() - 1), records::columnNames<AS_PRODUCT_ITEM>().last());
    QCOMPARE(sqlColumn(db, QStringLiteral("SELECT `id` || '|' || `task_id` || '|' || `asin` || '|' || `brand` || '|' "
                                          "|| `price` || '|' || `list_price` || '|' || `feature_bullets` || '|' || "
                                          "`other` || '|' || `create_time` FROM `%1_product` ORDER BY `id`;")),
             before);
    QCOMPARE(sqlColumn(db, QStringLiteral("SELECT `site` FROM `%1_product` ORDER BY `id`;")),
             (QStringList{"DE", "US", ""}));
    // They are the first snapshots.
    const QStringList first = {kKettle + "|DE|EUR|362.99|399|960|Nr. 5 in Kessel|" + t2,
                               kMug + "|US|USD|9.5||50|#3 in Mugs|" + t3, "B0NOTASK01||USD|2||0||" + t3};
    QCOMPARE(history(db), first);

    // One row per ASIN and storefront from now on: the old one-per-ASIN rule is gone.
    QVERIFY(db.saveItem(product(kKettle, QStringLiteral("US"), 44.0, 4)));
    QVERIFY(db.saveItem(product(kKettle, QStringLiteral("DE"), 365.0, 4)));
    QCOMPARE(sqlColumn(db,
                       QStringLiteral("SELECT `site` || '|' || `price` FROM `%1_product` WHERE `asin`=? "
                                      "ORDER BY `site`;"),
                       {kKettle}),
             (QStringList{"DE|365", "US|44"}));
    QCOMPARE(history(db).size(), 5);
    // New rows are numbered after the kept ones.
    QVERIFY(
        sqlColumn(db, QStringLiteral("SELECT MIN(`id`) FROM `%1_product` WHERE `site`='US' AND `asin`=?;"), {kKettle})
            .first()
            .toInt() > 4);

    // A second start finds the new form and changes nothing.
    db.close();
    QVERIFY(
        db.initDatabase(TempDatabase::uniqueConnectionName(), temp.filePath(), QString::fromLatin1(sql::kTablePrefix)));
    QVERIFY(temp.warnings().isEmpty());
    QCOMPARE(history(db).size(), 5);
    QCOMPARE(sqlColumn(db, QStringLiteral("SELECT COUNT(*) FROM `%1_product`;")), QStringList{"4"});
}

QTEST_GUILESS_MAIN(TestProductHistory)
#include "TestProductHistory.moc"
