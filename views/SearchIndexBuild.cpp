#include "views/SearchIndex.h"

#include "views/SearchIndexNames.h"

#include <QSqlQuery>
#include <QStringList>

#include <chrono>
#include <thread>

using namespace SearchIndexNames;

namespace {

QString quoted(const QStringList& columns, const QString& prefix = QString())
{
    QStringList out;
    for (const QString& column : columns)
        out << prefix + QLatin1Char('`') + column + QLatin1Char('`');
    return out.join(QLatin1Char(','));
}

// One short write transaction. IMMEDIATE takes the write lock at once (waiting out the other
// connection's writes), so neither side finds the other holding it half-way through.
class Batch
{
public:
    explicit Batch(QSqlDatabase db) : m_db(db), m_open(run(db, QStringLiteral("BEGIN IMMEDIATE;"))) {}
    ~Batch()
    {
        if (m_open)
            run(m_db, QStringLiteral("ROLLBACK;"));
    }
    bool isOpen() const { return m_open; }
    bool commit()
    {
        m_open = !run(m_db, QStringLiteral("COMMIT;"));
        return !m_open;
    }

private:
    QSqlDatabase m_db;
    bool m_open;
};

// The statements that add one row's words to the word list, `row` being "new" or a table alias.
QString addWords(const QString& table, const QStringList& columns, const QString& row)
{
    QString out;
    for (const QString& column : columns)
        out += QStringLiteral("INSERT OR IGNORE INTO `%1` SELECT `token` FROM `%2` WHERE `input` = "
                              "coalesce(%3.`%4`, '');")
                   .arg(wordsName(table), QLatin1String(kTokens), row, column);
    return out;
}

// The triggers keep the index of the rows it already holds: those the build has read in and
// those saved after it began. A row the build is still to read is left to it, so no row is
// indexed twice.
QString heldBy(const QString& table, const QString& id)
{
    return QStringLiteral("WHEN NOT EXISTS (SELECT 1 FROM `%1` WHERE `tbl`='%2' AND %3 > `done` AND %3 <= `high`)")
        .arg(QLatin1String(kBuild), table, id);
}

bool createTriggers(QSqlDatabase db, const QString& table, const QStringList& columns)
{
    const QStringList names = triggerNames(table);
    const QString fts = ftsName(table);
    const QString insert = QStringLiteral("INSERT INTO `%1`(docid,%2) VALUES (new.`id`,%3);")
                               .arg(fts, quoted(columns), quoted(columns, "new."));
    const QString remove = QStringLiteral("DELETE FROM `%1` WHERE docid = old.`id`;").arg(fts);
    const QString of = quoted(columns);
    const QString oldHeld = heldBy(table, "old.`id`");
    const QString newHeld = heldBy(table, "new.`id`");
    return run(db, QStringLiteral("CREATE TRIGGER `%1` AFTER INSERT ON `%2` %3 BEGIN %4 %5 END;")
                       .arg(names[0], table, newHeld, insert, addWords(table, columns, "new"))) &&
           run(db, QStringLiteral("CREATE TRIGGER `%1` BEFORE UPDATE OF %2 ON `%3` %4 BEGIN %5 END;")
                       .arg(names[1], of, table, oldHeld, remove)) &&
           run(db, QStringLiteral("CREATE TRIGGER `%1` AFTER UPDATE OF %2 ON `%3` %4 BEGIN %5 %6 END;")
                       .arg(names[2], of, table, newHeld, insert, addWords(table, columns, "new"))) &&
           run(db, QStringLiteral("CREATE TRIGGER `%1` BEFORE DELETE ON `%2` %3 BEGIN %4 END;")
                       .arg(names[3], table, oldHeld, remove));
}

// True when the table's index tables and triggers are all in the file.
bool present(QSqlDatabase db, const QString& table)
{
    QStringList names = triggerNames(table);
    names << ftsName(table) << wordsName(table);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE `name` IN (?,?,?,?,?,?);"));
    for (const QString& name : names)
        query.addBindValue(name);
    return query.exec() && query.next() && query.value(0).toInt() == names.size();
}

// The rows still to read in: (done, high] of the table's build, or false when none is recorded.
bool pending(QSqlDatabase db, const QString& table, qint64* done, qint64* high)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT `done`, `high` FROM `%1` WHERE `tbl`=?;").arg(QLatin1String(kBuild))))
        return false;
    query.addBindValue(table);
    if (!query.exec() || !query.next())
        return false;
    *done = query.value(0).toLongLong();
    *high = query.value(1).toLongLong();
    return true;
}

// Makes the table's index afresh, empty, with its triggers, and records the stored rows (if any)
// as still to be read in.
bool begin(QSqlDatabase db, const QString& table)
{
    const QStringList columns = KeywordCondition::columns(table);
    Batch batch(db);
    bool ok = batch.isOpen();
    for (const QString& trigger : triggerNames(table))
        ok = ok && run(db, QStringLiteral("DROP TRIGGER IF EXISTS `%1`;").arg(trigger));
    ok = ok && run(db, QStringLiteral("DROP TABLE IF EXISTS `%1`;").arg(ftsName(table))) &&
         run(db, QStringLiteral("DROP TABLE IF EXISTS `%1`;").arg(wordsName(table))) &&
         run(db, QStringLiteral("CREATE VIRTUAL TABLE `%1` USING fts4(content=\"%2\",%3,tokenize=unicode61);")
                     .arg(ftsName(table), table, quoted(columns))) &&
         run(db, QStringLiteral("CREATE TABLE `%1`(`word` TEXT PRIMARY KEY) WITHOUT ROWID;").arg(wordsName(table))) &&
         run(db, QStringLiteral("DELETE FROM `%1` WHERE `tbl`=?;").arg(QLatin1String(kBuild)), {table}) &&
         run(db,
             QStringLiteral("INSERT INTO `%1`(`tbl`,`done`,`high`) SELECT ?, (SELECT min(`id`) FROM `%2`) - 1, "
                            "(SELECT max(`id`) FROM `%2`) WHERE EXISTS (SELECT 1 FROM `%2`);")
                 .arg(QLatin1String(kBuild), table),
             {table}) &&
         createTriggers(db, table, columns);
    return ok && batch.commit();
}

// Reads the next `rows` stored rows into the index and records how far it is; false on failure.
bool step(QSqlDatabase db, const QString& table, qint64 rows, qint64* read, bool* finished)
{
    Batch batch(db);
    qint64 done = 0;
    qint64 high = 0;
    if (!batch.isOpen() || !pending(db, table, &done, &high))
        return false;
    const QStringList columns = KeywordCondition::columns(table);
    const qint64 to = std::min(done + rows, high);
    bool ok = run(db,
                  QStringLiteral("INSERT INTO `%1`(docid,%2) SELECT `id`,%2 FROM `%3` WHERE `id` > ? AND `id` <= ?;")
                      .arg(ftsName(table), quoted(columns), table),
                  {done, to});
    for (const QString& column : columns)
        ok = ok && run(db,
                       QStringLiteral("INSERT OR IGNORE INTO `%1` SELECT k.`token` FROM `%2` t, `%3` k WHERE "
                                      "k.`input` = coalesce(t.`%4`, '') AND t.`id` > ? AND t.`id` <= ?;")
                           .arg(wordsName(table), table, QLatin1String(kTokens), column),
                       {done, to});
    *finished = to >= high;
    // The last batch also ends the build: from then on the triggers hold every row.
    ok = ok &&
         (*finished ? run(db, QStringLiteral("DELETE FROM `%1` WHERE `tbl`=?;").arg(QLatin1String(kBuild)), {table})
                    : run(db, QStringLiteral("UPDATE `%1` SET `done`=? WHERE `tbl`=?;").arg(QLatin1String(kBuild)),
                          {to, table}));
    if (!ok || !batch.commit())
        return false;
    *read = to - done;
    return true;
}

bool stopped(const SearchIndex::BuildOptions& options)
{
    return options.stop && options.stop->load(std::memory_order_relaxed);
}

} // namespace

namespace SearchIndex {

BuildResult build(QSqlDatabase db, const Progress& progress, const BuildOptions& options)
{
    if (!run(db, QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS `%1` USING fts3tokenize(unicode61);")
                     .arg(QLatin1String(kTokens))) ||
        !run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS `%1`(`tbl` TEXT PRIMARY KEY, `done` INTEGER NOT NULL, "
                                "`high` INTEGER NOT NULL) WITHOUT ROWID;")
                     .arg(QLatin1String(kBuild))))
        return BuildResult::Failed;
    // Every table's triggers first, then the stored rows: a row saved while the build runs is
    // indexed whichever table the build is at.
    const QStringList existing = db.tables();
    QStringList tables;
    qint64 total = 0;
    for (const QString& table : searchedTables()) {
        if (!existing.contains(table) || exists(db, table))
            continue;
        qint64 done = 0;
        qint64 high = 0;
        // A build an earlier run left half made goes on where it stopped.
        if (!(present(db, table) && pending(db, table, &done, &high))) {
            if (!begin(db, table))
                return BuildResult::Failed;
            // An empty table's index is complete once its triggers are there.
            if (!pending(db, table, &done, &high))
                continue;
        }
        tables << table;
        total += std::max<qint64>(high - done, 0);
    }
    qint64 doneRows = 0;
    for (const QString& table : tables) {
        for (bool finished = false; !finished;) {
            if (stopped(options))
                return BuildResult::Stopped;
            qint64 read = 0;
            if (!step(db, table, std::max<qint64>(options.batchRows, 1), &read, &finished))
                return stopped(options) ? BuildResult::Stopped : BuildResult::Failed;
            doneRows += read;
            if (options.pauseMs > 0 && !finished)
                std::this_thread::sleep_for(std::chrono::milliseconds(options.pauseMs));
            if (progress)
                progress(std::min(doneRows, total), total);
        }
    }
    return BuildResult::Done;
}

bool ensure(QSqlDatabase db, const Progress& progress)
{
    return build(db, progress, {}) == BuildResult::Done;
}

} // namespace SearchIndex
