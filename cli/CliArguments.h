#pragma once

#include <QDate>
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
