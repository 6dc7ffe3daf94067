/*
 * Decides whether a keyword search can use the full-text index of a table. condition() first fills
 * in the plain keyword condition and returns it unchanged whenever a step fails or a keyword
 * doesn't suit the index. Otherwise it looks up the indexed words that contain the keywords and
 * builds a match expression from them. exists() guards this path, since an incomplete index would
 * miss rows.
 */
#include "views/SearchIndex.h"

#include "views/SearchIndexNames.h"

#include <QSqlQuery>
#include <QStringList>

#include <atomic>
#include <set>

using namespace SearchIndexNames;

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
    // The triggers and both tables must all be present. The six placeholders above have to agree
    // with the number of names bound.
    if (!query.exec() || !query.next() || query.value(0).toInt() != names.size())
        return false;
    query.finish();
    // Until the stored rows are all read in, the index lacks some of them.
    QSqlQuery pending(db);
    pending.setForwardOnly(true);
    if (!pending.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE `type`='table' AND `name`='%1';")
                          .arg(QLatin1String(kBuild))) ||
        !pending.next())
        return false;
    if (pending.value(0).toInt() == 0)
        return true;
    pending.finish();
    // A row naming this table means its stored rows are still being read in; other tables' rows
    // don't matter here.
    return pending.prepare(QStringLiteral("SELECT count(*) FROM `%1` WHERE `tbl`=?;").arg(QLatin1String(kBuild))) &&
           (pending.addBindValue(table), pending.exec()) && pending.next() && pending.value(0).toInt() == 0;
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
        // The end offset is compared in UTF-8 bytes, not characters: "für" has 3 characters but
        // must end at 4.
        const bool whole = tokens.value(1).toInt() == 0 && tokens.value(2).toInt() == word.toUtf8().size();
        if (!whole || tokens.next() || token.isEmpty())
            return out;
        tokens.finish();
        words.addBindValue(token);
        if (!words.exec())
            return out;
        int count = 0;
        while (words.next()) {
            // The query returns at most kMaxWords + 1 rows, so the extra one reveals a keyword
            // that matches too many words. The count starts again for each keyword.
            if (++count > kMaxWords)
                return out;
            found.insert(words.value(0).toString());
        }
        words.finish();
    }
    if (found.empty()) {
        // No indexed word contains a keyword, so no row can match. The constant has no
        // placeholders, hence the cleared values.
        out.text = QStringLiteral("0");
        out.values.clear();
        out.none = true;
        return out;
    }
    QStringList terms;
    // Quoting makes each word a literal, so an indexed "or" can't act as an operator. The words
    // red and reddish become "red" OR "reddish".
    for (const QString& term : found)
        terms << QLatin1Char('"') + term + QLatin1Char('"');
    out.fts = ftsName(table);
    out.match = terms.join(QStringLiteral(" OR "));
    out.indexed = true;
    return out;
}

} // namespace SearchIndex
