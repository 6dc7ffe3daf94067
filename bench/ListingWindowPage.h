/*
 * Builds the database of generated rows once per process and puts a live page of the listing over
 * it. The first call of file() makes or reuses the database, and openListing() gives a Listing on
 * its named connection, plus what is needed to open the same file for reading. DataPage joins that
 * Listing to real widgets through a PageController. A failed build stays failed for the whole run,
 * so a benchmark has to check for a null listing before it uses the page.
 */
#pragma once

// The file and the Data page of the window's listing benchmarks: the program's encrypted file of
// generated review rows with its keyword index, and the page's widgets and controller over it.

#include "ListingRows.h"
#include "storage/Database.h"
#include "storage/ReadConnection.h"
#include "views/Listing.h"
#include "views/PageController.h"
#include "views/SearchIndex.h"

#include <benchmark/benchmark.h>

#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardPaths>
#include <QTableView>

#include <cstdio>
#include <memory>

namespace windowbench {

inline const char* const kName = "bench-window";
inline constexpr int kPageSize = 20;

// The program's file with its rows and keyword index, made once per run.
struct File
{
    Database db;
    QString path;
    bool ok = false;

    File()
    {
        QStandardPaths::setTestModeEnabled(true);
        const int rows = benchrows::rowCount();
        const QString folder = benchrows::folder() + QStringLiteral("/window");
        // The row count is part of the name (listing-1000000.db by default), so kept files of
        // different sizes lie side by side.
        path = QStringLiteral("%1/listing-%2.db").arg(folder).arg(rows);
        if (!QDir().mkpath(folder))
            return;
        // A second pass is needed only when a file was there with another number of rows: the
        // first pass deletes it, the second finds none and fills a new one.
        for (int attempt = 0; attempt < 2 && !ok; ++attempt) {
            // Asked before connecting, because opening the database creates the file and it would
            // then always seem to be an old one.
            const bool existed = QFile::exists(path);
            db.setKey(benchrows::key());
            if (!db.connectDatabase(kName, path) || !db.initDatabase(kName, path, QLatin1String(sql::kTablePrefix)))
                return;
            QSqlDatabase connection = QSqlDatabase::database(kName);
            // storedRows() gives the highest id, which equals the count as long as ids run from 1
            // without gaps; an empty table gives 0 and never matches.
            if (benchrows::storedRows(connection) == rows) {
                std::fprintf(stderr, "%d rows kept from an earlier run (%s)\n", rows, qPrintable(path));
            } else if (existed) {
                db.close();
                QFile::remove(path);
                continue;
            } else {
                QElapsedTimer timer;
                timer.start();
                // The bulk insert does not wait for the disk; FULL is set again below, before
                // anything is measured.
                QSqlQuery(connection).exec("PRAGMA synchronous = OFF;");
                if (!benchrows::fill(connection, rows))
                    return;
                QSqlQuery(connection).exec("PRAGMA synchronous = FULL;");
                std::fprintf(stderr, "wrote %d rows in %lld ms\n", rows, timer.elapsed());
            }
            // The keyword index of the stored rows, as a start of the program makes it.
            QElapsedTimer timer;
            timer.start();
            if (!Listing::prepareConnection(connection))
                return;
            std::fprintf(stderr, "listing indexes ready in %lld ms\n", timer.elapsed());
            // Only reported: the answer does not change ok.
            const SearchIndex::Condition word = SearchIndex::condition(connection, "as_reviews", "battery");
            std::fprintf(stderr, "a whole word goes through the index: %s\n", word.indexed ? "yes" : "no");
            ok = true;
        }
    }

    ReadConnection::File readFile() const { return {path, benchrows::key(), db.cipherPageSize()}; }
};

inline File& file()
{
    static File instance;
    return instance;
}

inline std::unique_ptr<Listing> openListing(benchmark::State& bench)
{
    if (!file().ok) {
        bench.SkipWithError("the generated file could not be written");
        return nullptr;
    }
    auto listing =
        std::make_unique<Listing>([] { return QSqlDatabase::database(kName); }, [] { return true; },
                                  [](const QString& text) { std::fprintf(stderr, "warning: %s\n", qPrintable(text)); });
    listing->setReadFile([] { return file().readFile(); });
    return listing;
}

// The Data page's widgets and controller over the reviews table, as the window builds them.
struct DataPage
{
    std::unique_ptr<Listing> listing;
    QVector<PageState> states = makePageStates();
    QSqlQueryModel model;
    QTableView view;
    QSpinBox pageSize;
    QLineEdit keywords;
    QDateEdit start;
    QDateEdit end;
    // Declared last, so it is destroyed first, while the listing, states and widgets it was given
    // still exist.
    std::unique_ptr<PageController> controller;

    explicit DataPage(benchmark::State& bench)
    {
        listing = openListing(bench);
        if (!listing)
            return;
        pageSize.setRange(20, 80);
        // Must lie within the range above, or the spin box clamps it and differs from the page
        // size of the first statement.
        pageSize.setValue(kPageSize);
        PageController::Widgets widgets;
        widgets.view = &view;
        widgets.pageSize = &pageSize;
        widgets.keywords = &keywords;
        widgets.start = &start;
        widgets.end = &end;
        controller = std::make_unique<PageController>(
            *listing, states,
            QVector<PageController::Source>{{"as_reviews", &model, ListingFilter::DataReviews, {}, {}}}, widgets,
            PageController::Warn{});
        // Set once the controller exists, since the callback uses it, and before setUp() is given
        // its first statement.
        listing->setBusyChanged([this](PageState&, bool busy) { controller->showBusy(busy); });
        controller->setUp({Listing::firstPageStatement("as_reviews", kPageSize)});
        view.resize(1000, 600);
        view.show();
    }
    // Valid only when listing is not null; otherwise no controller was made.
    PageState& state() { return controller->state(); }
};

} // namespace windowbench
