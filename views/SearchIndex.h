#pragma once

#include "views/KeywordCondition.h"

#include <QSqlDatabase>
#include <QString>

#include <atomic>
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
// at start-up does), from the rows already stored, and finishes one an earlier run left half
// made. The triggers come first, so rows saved meanwhile are indexed as they arrive; the stored
// rows are then read in by id, `batchRows` at a time, each batch its own short transaction that
// also records how far the build is (a stop or a kill loses at most the batch in progress, and
// the next build goes on from there). `progress` is told the rows done and the rows to do after
// each batch. While `*stop` is true the build ends after (or inside) the batch in progress.
using Progress = std::function<void(qint64 done, qint64 total)>;
struct BuildOptions
{
    qint64 batchRows = 1000;
    const std::atomic<bool>* stop = nullptr;
    // A pause after each batch, so a write of another connection waiting for the lock gets it.
    int pauseMs = 0;
};
enum class BuildResult
{
    Done,
    Stopped,
    Failed
};
BuildResult build(QSqlDatabase db, const Progress& progress, const BuildOptions& options);
// The whole build in one call; true when every index is complete.
bool ensure(QSqlDatabase db, const Progress& progress = {});

// True when the table's index is complete (its triggers in place, every stored row read in).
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
