#include "views/SearchIndex.h"

#include <QSqlQuery>
#include <QStringList>

#include <set>

namespace {

// The tables a keyword searches, in the order of the listed tables.
const QStringList& searchedTables()
{
    static const QStringList tables = {"as_search",    "as_bestseller", "as_product", "as_advertisement", "as_reviews",
                                       "as_questions", "as_images",     "as_tasks",   "as_requests"};
    return tables;
}

// Rows read per statement while an existing table's index is made.
constexpr qint64 kBuildChunkIds = 20000;

const char* const kTokens = "vorlent_tokens";

QString ftsName(const QString& table)
{
    return table + QStringLiteral("_fts");
}

QString wordsName(const QString& table)
{
    return table + QStringLiteral("_words");
}

QStringList triggerNames(const QString& table)
{
    return {table + "_fts_ai", table + "_fts_bu", table + "_fts_au", table + "_fts_bd"};
}

bool run(QSqlDatabase db, const QString& statement, const QVariantList& values = {})
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        return false;
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec();
}

QString quoted(const QStringList& columns, const QString& prefix = QString())
{
    QStringList out;
    for (const QString& column : columns)
        out << prefix + QLatin1Char('`') + column + QLatin1Char('`');
    return out.join(QLatin1Char(','));
}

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

bool createTriggers(QSqlDatabase db, const QString& table, const QStringList& columns)
{
    const QStringList names = triggerNames(table);
    const QString fts = ftsName(table);
    const QString insert = QStringLiteral("INSERT INTO `%1`(docid,%2) VALUES (new.`id`,%3);")
                               .arg(fts, quoted(columns), quoted(columns, "new."));
    const QString remove = QStringLiteral("DELETE FROM `%1` WHERE docid = old.`id`;").arg(fts);
    const QString of = quoted(columns);
    return run(db, QStringLiteral("CREATE TRIGGER `%1` AFTER INSERT ON `%2` BEGIN %3 %4 END;")
                       .arg(names[0], table, insert, addWords(table, columns, "new"))) &&
           run(db, QStringLiteral("CREATE TRIGGER `%1` BEFORE UPDATE OF %2 ON `%3` BEGIN %4 END;")
                       .arg(names[1], of, table, remove)) &&
           run(db, QStringLiteral("CREATE TRIGGER `%1` AFTER UPDATE OF %2 ON `%3` BEGIN %4 %5 END;")
                       .arg(names[2], of, table, insert, addWords(table, columns, "new"))) &&
           run(db,
               QStringLiteral("CREATE TRIGGER `%1` BEFORE DELETE ON `%2` BEGIN %3 END;").arg(names[3], table, remove));
}

// The index of the rows already stored, a slice of ids at a time.
bool fill(QSqlDatabase db, const QString& table, const QStringList& columns, qint64* done, qint64 total,
          const SearchIndex::Progress& progress)
{
    QSqlQuery range(db);
    if (!range.exec(QStringLiteral("SELECT (SELECT min(`id`) FROM `%1`), (SELECT max(`id`) FROM `%1`);").arg(table)) ||
        !range.next())
        return false;
    if (range.value(0).isNull())
        return true;
    const qint64 low = range.value(0).toLongLong() - 1;
    const qint64 high = range.value(1).toLongLong();
    range.finish();
    const QString rows =
        QStringLiteral("INSERT INTO `%1`(docid,%2) SELECT `id`,%2 FROM `%3` WHERE `id` > ? AND `id` <= ?;")
            .arg(ftsName(table), quoted(columns), table);
    for (qint64 from = low; from < high; from += kBuildChunkIds) {
        const qint64 to = std::min(from + kBuildChunkIds, high);
        if (!run(db, rows, {from, to}))
            return false;
        for (const QString& column : columns) {
            if (!run(db,
                     QStringLiteral("INSERT OR IGNORE INTO `%1` SELECT k.`token` FROM `%2` t, `%3` k WHERE "
                                    "k.`input` = coalesce(t.`%4`, '') AND t.`id` > ? AND t.`id` <= ?;")
                         .arg(wordsName(table), table, QLatin1String(kTokens), column),
                     {from, to}))
                return false;
        }
        *done += std::min(kBuildChunkIds, to - from);
        if (progress)
            progress(std::min(*done, total), total);
    }
    return true;
}

bool build(QSqlDatabase db, const QString& table, qint64* done, qint64 total, const SearchIndex::Progress& progress)
{
    const QStringList columns = KeywordCondition::columns(table);
    if (!db.transaction())
        return false;
    bool ok = run(db, QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS `%1` USING fts3tokenize(unicode61);")
                          .arg(QLatin1String(kTokens)));
    for (const QString& trigger : triggerNames(table))
        ok = ok && run(db, QStringLiteral("DROP TRIGGER IF EXISTS `%1`;").arg(trigger));
    ok = ok && run(db, QStringLiteral("DROP TABLE IF EXISTS `%1`;").arg(ftsName(table))) &&
         run(db, QStringLiteral("DROP TABLE IF EXISTS `%1`;").arg(wordsName(table))) &&
         run(db, QStringLiteral("CREATE VIRTUAL TABLE `%1` USING fts4(content=\"%2\",%3,tokenize=unicode61);")
                     .arg(ftsName(table), table, quoted(columns))) &&
         run(db, QStringLiteral("CREATE TABLE `%1`(`word` TEXT PRIMARY KEY) WITHOUT ROWID;").arg(wordsName(table))) &&
         fill(db, table, columns, done, total, progress) && createTriggers(db, table, columns);
    if (!ok) {
        db.rollback();
        return false;
    }
    return db.commit();
}

// The rows of the tables whose index is still to be made (for the progress figures).
qint64 rowsToIndex(QSqlDatabase db, const QStringList& tables)
{
    qint64 total = 0;
    for (const QString& table : tables) {
        QSqlQuery query(db);
        if (query.exec(
                QStringLiteral("SELECT (SELECT max(`id`) FROM `%1`) - (SELECT min(`id`) FROM `%1`) + 1;").arg(table)) &&
            query.next())
            total += query.value(0).toLongLong();
    }
    return total;
}

} // namespace

namespace SearchIndex {

bool exists(QSqlDatabase db, const QString& table)
{
    if (!searchedTables().contains(table))
        return false;
    QStringList names = triggerNames(table);
    names << ftsName(table) << wordsName(table);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE `name` IN (?,?,?,?,?,?);"));
    for (const QString& name : names)
        query.addBindValue(name);
    return query.exec() && query.next() && query.value(0).toInt() == names.size();
}

bool ensure(QSqlDatabase db, const Progress& progress)
{
    const QStringList existing = db.tables();
    QStringList missing;
    for (const QString& table : searchedTables()) {
        if (existing.contains(table) && !exists(db, table))
            missing << table;
    }
    const qint64 total = rowsToIndex(db, missing);
    qint64 done = 0;
    for (const QString& table : missing) {
        if (!build(db, table, &done, total, progress))
            return false;
    }
    return true;
}

Condition condition(QSqlDatabase db, const QString& table, const QString& keywords)
{
    Condition out;
    const KeywordCondition like = KeywordCondition::build(table, keywords);
    out.text = like.text;
    out.values = like.values;
    if (like.isEmpty() || !exists(db, table))
        return out;
    QSqlQuery tokens(db);
    tokens.setForwardOnly(true);
    QSqlQuery words(db);
    words.setForwardOnly(true);
    if (!tokens.prepare(QStringLiteral("SELECT `token`, `start`, `end` FROM `%1` WHERE `input` = ?;")
                            .arg(QLatin1String(kTokens))) ||
        !words.prepare(QStringLiteral("SELECT `word` FROM `%1` WHERE instr(`word`, ?) > 0 LIMIT %2;")
                           .arg(wordsName(table))
                           .arg(kMaxWords + 1)))
        return out;
    std::set<QString> found;
    for (const QString& word : KeywordCondition::words(keywords)) {
        // Only a keyword that is one token from end to end lies inside one indexed word wherever it
        // occurs; anything else (punctuation, "%", "_", a blank-free mix) is scanned for.
        tokens.addBindValue(word);
        if (!tokens.exec() || !tokens.next())
            return out;
        const QString token = tokens.value(0).toString();
        const bool whole = tokens.value(1).toInt() == 0 && tokens.value(2).toInt() == word.toUtf8().size();
        if (!whole || tokens.next() || token.isEmpty())
            return out;
        tokens.finish();
        words.addBindValue(token);
        if (!words.exec())
            return out;
        int count = 0;
        while (words.next()) {
            if (++count > kMaxWords)
                return out;
            found.insert(words.value(0).toString());
        }
        words.finish();
    }
    if (found.empty()) {
        out.text = QStringLiteral("0");
        out.values.clear();
        out.none = true;
        return out;
    }
    QStringList terms;
    for (const QString& term : found)
        terms << QLatin1Char('"') + term + QLatin1Char('"');
    out.fts = ftsName(table);
    out.match = terms.join(QStringLiteral(" OR "));
    out.indexed = true;
    return out;
}

} // namespace SearchIndex
