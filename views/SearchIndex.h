#pragma once

#include "views/KeywordCondition.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

// The keyword index of the listed tables. Each table's searched columns are held in a full-text
// index (`<table>_fts`, FTS4 over the table's own rows) and every word of them in `<table>_words`,
// both kept in step by triggers. A keyword made of word characters is looked up in the word list:
// the rows holding a word that contains it are the only ones that can match, and only those rows
// are read (with the same LIKE test as before, so the rows found are exactly the ones the scan
// finds). A keyword with other characters, or one found inside too many words, is scanned for.
namespace SearchIndex {

// How many indexed words a keyword may be found in before the listing scans for it instead.
constexpr int kMaxWords = 200;

// Makes the index of every listed table that has none (or lost its triggers, as a table rebuilt
// at start-up does), from the rows already stored, in one transaction per table. `progress` is
// told the rows done and the rows to do, every few thousand rows.
using Progress = std::function<void(qint64 done, qint64 total)>;
bool ensure(QSqlDatabase db, const Progress& progress = {});

// True when the table's index is complete (its triggers in place).
bool exists(QSqlDatabase db, const QString& table);

// The keyword terms of a listing of `table`: the LIKE terms (`text`, `values`), "0" when no
// indexed word holds a keyword (`none`), and where the index answers (`indexed`) the index table
// and the match text that give the only rows the LIKE terms can hold.
struct Condition
{
    QString text;
    QVariantList values;
    bool indexed = false;
    bool none = false;
    QString fts;   // the index table
    QString match; // bound to "MATCH ?"
};
Condition condition(QSqlDatabase db, const QString& table, const QString& keywords);

} // namespace SearchIndex
