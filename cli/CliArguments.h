#pragma once

#include "storage/WatchTables.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

// What one command line of vorlent-cli asks for. Reading it checks the words and their form
// only (a site code, an entry word, a date); files are read and the database is opened later.
struct CliCommand
{
    enum class Kind
    {
        Help,
        Crawl,
        Resume, // the unfinished work in the database, without new tasks
        Export,
        List,
        Watch,  // add, list, remove or run the watches, or set the webhook
        Alerts, // the alerts raised
    };
    Kind kind = Kind::Help;

    // ---- crawl ----
    // One source of inputs, in the order given: a text, or a file of one input per line.
    struct Input
    {
        bool file = false;
        QString text; // the input, or the file's path
    };
    QString site; // a site code in capitals; empty: the Default Website setting
    int entry = 0;
    QVector<Input> inputs;

    // ---- export ----
    int category = 0; // the entry code whose rows are written (images: the images table)
    quint64 taskId = 0;
    QString keywords;
    QDate from; // both or neither
    QDate to;
    QString format; // "csv", "jsonl", "xlsx" or "xls"
    QString file;   // with the format's extension

    // ---- list ----
    bool requests = false; // the requests table, else the tasks table
    int statusFilter = 0;  // index in statusWords()

    // ---- watch and alerts ----
    QString watchAction; // "add", "list", "remove", "run", "webhook"
    WatchRow watch;      // what `watch add` makes (its site empty: the Default Website setting)
    quint64 watchId = 0; // `watch remove`
    QString webhookUrl;  // `watch webhook` ("" turns it off)
    QString secretFile;  // the file holding the webhook's secret (never the secret on the command line)
    QDateTime since;     // `alerts --since` (null: every alert)
};

namespace cliargs {

struct Parsed
{
    CliCommand command;
    QString error; // empty when the arguments were understood
};

// The arguments after the program name.
Parsed parse(const QStringList& arguments);

QString usage();

// The words after "watch" and after "alerts" (CliWatchArguments.cpp); the error, "" when understood.
QString parseWatch(const QStringList& arguments, CliCommand* command);
QString parseAlerts(const QStringList& arguments, CliCommand* command);

// The entry words, in entry-code order: search, bestseller, product, sponsored, reviews,
// questions, images. "advertisement", the window's name for sponsored, is taken too.
const QStringList& entryWords();
int entryOfWord(const QString& word); // -1 when unknown

// The filters of the tasks and requests pages: all, running, finished, failed, trash. For the
// tasks, running is every unfinished one (Pending to Parsed), the tasks a resume goes on with.
const QStringList& statusWords();

// The export formats, each the extension of its files.
const QStringList& formatWords();

} // namespace cliargs
