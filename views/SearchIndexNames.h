#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The names the keyword index keeps in the file, shared by its reads and its build.
namespace SearchIndexNames {

// The tables a keyword searches, in the order of the listed tables.
inline const QStringList& searchedTables()
{
    static const QStringList tables = {"as_search",    "as_bestseller", "as_product", "as_advertisement", "as_reviews",
                                       "as_questions", "as_images",     "as_tasks",   "as_requests"};
    return tables;
}

constexpr const char* kTokens = "vorlent_tokens";
// The tables whose index is being made: the rows up to `done` are in it, those after `high` came
// through the triggers; the rows between are still to be read.
constexpr const char* kBuild = "vorlent_index_build";

inline QString ftsName(const QString& table)
{
    return table + QStringLiteral("_fts");
}

inline QString wordsName(const QString& table)
{
    return table + QStringLiteral("_words");
}

inline QStringList triggerNames(const QString& table)
{
    return {table + "_fts_ai", table + "_fts_bu", table + "_fts_au", table + "_fts_bd"};
}

inline bool run(QSqlDatabase db, const QString& statement, const QVariantList& values = {})
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        return false;
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec();
}

} // namespace SearchIndexNames
