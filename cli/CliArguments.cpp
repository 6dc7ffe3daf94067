#include "cli/CliArguments.h"

#include "cli/ArgumentReader.h"

#include "sites/Sites.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace cliargs {

// A word's position here is the number entryOfWord returns, so the order is part of the meaning:
// "search" is 0 and "images" is 6. Moving or inserting a word renumbers the entries after it.
const QStringList& entryWords()
{
    static const QStringList words = {"search", "bestseller", "product", "sponsored", "reviews", "questions", "images"};
    return words;
}

// Ignores case and gives -1 for an unknown word, which the crawl and export parsers test for:
// "Product" gives 2, "shoes" gives -1.
int entryOfWord(const QString& word)
{
    const QString lower = word.toLower();
    // A second spelling of "sponsored". It is left out of entryWords, so messages don't offer it,
    // and its 3 must stay equal to the position of "sponsored" there.
    if (lower == QLatin1String("advertisement"))
        return 3;
    return entryWords().indexOf(lower);
}

// parseList stores the position of the word as the status filter, so the order counts: "all" is 0,
// "failed" is 3.
const QStringList& statusWords()
{
    static const QStringList words = {"all", "running", "finished", "failed", "trash"};
    return words;
}

// These words serve both as values of --format and as file extensions, which lets parseExport
// compare the two directly. They must stay lower case because both sides are lowered before the
// lookup.
const QStringList& formatWords()
{
    static const QStringList words = {"csv", "jsonl", "xlsx", "xls"};
    return words;
}

QString usage()
{
    const QString sites = Sites().codes().join(QLatin1Char(' '));
    return QStringLiteral(
               "Usage:\n"
               "  vorlent-cli crawl [--site CODE] [--entry KIND] (--input TEXT | --input-file FILE)...\n"
               "  vorlent-cli resume\n"
               "  vorlent-cli export --category KIND [--task-id N] [--keywords WORDS]\n"
               "                     [--from YYYY-MM-DD --to YYYY-MM-DD] [--format csv|jsonl|xlsx|xls] FILE\n"
               "  vorlent-cli list tasks|requests [--status all|running|finished|failed|trash]\n"
               "  vorlent-cli watch add [--site CODE] --asin ASIN [--price-at-most P] [--drop PERCENT]\n"
               "                        [--drop-from previous|lowest30] [--back-in-stock] [--out-of-stock]\n"
               "                        [--rank-better N] [--rank-worse N] [--review-stars K]\n"
               "  vorlent-cli watch add [--site CODE] --keyword WORDS --track ASIN,ASIN,... [--first-page]\n"
               "                        [--moves N]\n"
               "  vorlent-cli watch list | watch remove ID | watch run\n"
               "  vorlent-cli watch webhook HTTPS-URL [--secret-file FILE]   (\"\" as the URL turns it off)\n"
               "  vorlent-cli alerts [--since YYYY-MM-DD[THH:MM[:SS]]]\n"
               "\n"
               "crawl   first resumes the unfinished work in the database (what a run stopped or killed left),\n"
               "        then makes one task per input with the window's start-URL rules and runs them all to the end.\n"
               "        --input may be given several times; --input-file gives one input per non-empty line.\n"
               "        One line per request goes to standard error, one line per task (id, status, input)\n"
               "        to standard output.\n"
               "        --site   %1\n"
               "                 (default: the Default Website setting)\n"
               "        --entry  search (keywords or a search URL; the default), bestseller (a bestseller URL),\n"
               "                 product, sponsored, reviews, questions, images (an ASIN or a URL)\n"
               "resume  runs the unfinished work in the database to the end, without new tasks.\n"
               "export  writes the rows of one data table, filtered as on the Data page, to FILE.\n"
               "        --category is an entry kind (images: the images table). Without --format the\n"
               "        extension of FILE chooses; a FILE without one gets the format's.\n"
               "list    prints the tasks or requests table, newest first, with the filters of their pages;\n"
               "        running tasks are every unfinished one (Pending to Parsed).\n"
               "watch   keeps products and keywords under watch; each watch has its own task, repeated daily.\n"
               "        A rule alerts once per change, only when two reads agree (the page is read again\n"
               "        after the request interval). watch run crawls the watches that are due, as resume does.\n"
               "alerts  prints the alerts raised (time, watch, rule, ASIN, old and new value, the two reads).\n"
               "\n"
               "Exit status: 0 done (every task Finished, the file written, the table printed);\n"
               "1 a task did not finish, an input was refused or nothing was written; 2 bad arguments;\n"
               "3 VORLENT is running (the window or another vorlent-cli on the same database);\n"
               "128 + the signal's number when SIGTERM or SIGINT ended it.\n")
        .arg(sites);
}

namespace {

bool readDate(const QString& name, const QString& text, QDate* date, QString* error)
{
    // The pattern settles the shape and QDate the calendar: "2024-2-3" fails here, while
    // "2024-02-30" passes here and then becomes an invalid date. Both end in the same message.
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    *date = form.match(text).hasMatch() ? QDate::fromString(text, QStringLiteral("yyyy-MM-dd")) : QDate();
    if (!date->isValid())
        *error = QStringLiteral("%1 takes a date as YYYY-MM-DD, not '%2'").arg(name, text);
    return date->isValid();
}

// Inputs are kept in the order given, typed texts and file names mixed, each with a flag that is
// true for a file. The files are not opened here.
QString parseCrawl(const QStringList& arguments, CliCommand* command)
{
    Reader reader(arguments);
    QString error;
    bool entryGiven = false;
    while (!reader.atEnd()) {
        QString name, inlineValue, value;
        bool hasInline = false;
        reader.next(&name, &inlineValue, &hasInline);
        if (!isOption(name))
            return QStringLiteral("crawl takes no word '%1'; an input goes after --input").arg(name);
        // The name is checked before a value is read, so an unknown option at the end is reported
        // as unknown and not as lacking a value.
        if (name != QLatin1String("--site") && name != QLatin1String("--entry") && name != QLatin1String("--input") &&
            name != QLatin1String("--input-file"))
            return QStringLiteral("unknown option %1 for crawl").arg(name);
        if (!reader.value(name, inlineValue, hasInline, &value, &error))
            return error;
        if (name == QLatin1String("--site")) {
            // Codes are compared in upper case, so "us" is accepted and stored as "US". The
            // message below repeats the value as it was typed.
            const QString code = value.toUpper();
            if (!Sites().codes().contains(code))
                return QStringLiteral("unknown site '%1'; one of %2").arg(value, Sites().codes().join(' '));
            command->site = code;
        } else if (name == QLatin1String("--entry")) {
            // The command holds one entry for all its inputs, so a second --entry is refused
            // rather than replacing the first.
            if (entryGiven)
                return QStringLiteral("--entry is given twice");
            command->entry = entryOfWord(value);
            if (command->entry < 0)
                return QStringLiteral("unknown entry '%1'; one of %2")
                    .arg(value, entryWords().join(QLatin1String(", ")));
            entryGiven = true;
        } else if (name == QLatin1String("--input")) {
            // The window refuses an empty input with the same words.
            if (value.isEmpty())
                return QStringLiteral("Please input words (--input is empty)");
            command->inputs.append({false, value});
        } else {
            // Only --input-file is left for this branch, because the name check above let four
            // options through.
            if (value.isEmpty())
                return QStringLiteral("--input-file needs a file name");
            command->inputs.append({true, value});
        }
    }
    if (command->inputs.isEmpty())
        return QStringLiteral("crawl needs --input TEXT or --input-file FILE");
    return QString();
}

// Options and the file name may come in any order; rules that involve more than one argument are
// therefore checked after the loop.
QString parseExport(const QStringList& arguments, CliCommand* command)
{
    Reader reader(arguments);
    QString error;
    bool categoryGiven = false;
    bool fromGiven = false;
    bool toGiven = false;
    QStringList files;
    while (!reader.atEnd()) {
        QString name, inlineValue, value;
        bool hasInline = false;
        reader.next(&name, &inlineValue, &hasInline);
        if (!isOption(name)) {
            // Words are only collected here, so that the message about too many files can name
            // them all.
            files << name;
            continue;
        }
        // An option added to this list also needs its own branch below, since the final else
        // treats whatever remains as --format.
        static const QStringList known = {"--category", "--task-id", "--keywords", "--from", "--to", "--format"};
        if (!known.contains(name))
            return QStringLiteral("unknown option %1 for export").arg(name);
        if (!reader.value(name, inlineValue, hasInline, &value, &error))
            return error;
        if (name == QLatin1String("--category")) {
            command->category = entryOfWord(value);
            if (command->category < 0)
                return QStringLiteral("unknown category '%1'; one of %2")
                    .arg(value, entryWords().join(QLatin1String(", ")));
            categoryGiven = true;
        } else if (name == QLatin1String("--task-id")) {
            static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
            // The pattern keeps out signs and spaces, which toULongLong alone may accept. The
            // conversion then clears ok for a number beyond 64 bits, and 0 is refused as an id.
            bool ok = digits.match(value).hasMatch();
            command->taskId = ok ? value.toULongLong(&ok) : 0;
            if (!ok || command->taskId == 0)
                return QStringLiteral("--task-id takes a task id (digits), not '%1'").arg(value);
        } else if (name == QLatin1String("--keywords")) {
            command->keywords = value;
        } else if (name == QLatin1String("--from")) {
            if (!readDate(name, value, &command->from, &error))
                return error;
            fromGiven = true;
        } else if (name == QLatin1String("--to")) {
            if (!readDate(name, value, &command->to, &error))
                return error;
            toGiven = true;
        } else {
            command->format = value.toLower();
            if (!formatWords().contains(command->format))
                return QStringLiteral("unknown format '%1'; one of %2")
                    .arg(value, formatWords().join(QLatin1String(", ")));
        }
    }
    if (!categoryGiven)
        return QStringLiteral("export needs --category KIND");
    // Unequal flags mean that just one end of the range was given; both or neither pass.
    if (fromGiven != toGiven)
        return QStringLiteral("--from and --to go together");
    if (files.size() != 1)
        return files.isEmpty() ? QStringLiteral("export needs the FILE to write")
                               : QStringLiteral("export writes one FILE, not %1").arg(files.join(QLatin1String(", ")));

    // The export chooses its writer by the file's extension, so the two must agree.
    QString file = files.first();
    // Lowered for the comparison only: "Data.CSV" counts as csv and keeps its name.
    const QString suffix = QFileInfo(file).suffix().toLower();
    const bool knownSuffix = formatWords().contains(suffix);
    // An empty format can only mean that --format was not given, because the loop refuses an empty
    // value.
    if (command->format.isEmpty()) {
        if (!knownSuffix)
            return QStringLiteral("export needs --format, or a FILE ending in .csv, .jsonl, .xlsx or .xls");
        command->format = suffix;
    } else if (knownSuffix && suffix != command->format) {
        return QStringLiteral("FILE %1 ends in .%2 but --format is %3").arg(file, suffix, command->format);
    } else if (!knownSuffix) {
        // An extension outside the known formats is treated as part of the name: "report.2024"
        // with --format csv becomes "report.2024.csv".
        file += QLatin1Char('.') + command->format;
    }
    command->file = file;
    return QString();
}

QString parseList(const QStringList& arguments, CliCommand* command)
{
    Reader reader(arguments);
    QString error;
    QStringList tables;
    while (!reader.atEnd()) {
        QString name, inlineValue, value;
        bool hasInline = false;
        reader.next(&name, &inlineValue, &hasInline);
        if (!isOption(name)) {
            tables << name;
            continue;
        }
        if (name != QLatin1String("--status"))
            return QStringLiteral("unknown option %1 for list").arg(name);
        if (!reader.value(name, inlineValue, hasInline, &value, &error))
            return error;
        // Stores the position in statusWords, so "Failed" gives 3; -1 marks an unknown word.
        command->statusFilter = statusWords().indexOf(value.toLower());
        if (command->statusFilter < 0)
            return QStringLiteral("unknown status '%1'; one of %2").arg(value, statusWords().join(QLatin1String(", ")));
    }
    // The size test comes first so that first() is not called on an empty list. Unlike the status
    // words, the table name must be in lower case.
    if (tables.size() != 1 || (tables.first() != QLatin1String("tasks") && tables.first() != QLatin1String("requests")))
        return QStringLiteral("list takes tasks or requests");
    command->requests = tables.first() == QLatin1String("requests");
    return QString();
}

} // namespace

Parsed parse(const QStringList& arguments)
{
    Parsed parsed;
    if (arguments.isEmpty()) {
        parsed.error = QStringLiteral("no command given");
        return parsed;
    }
    const QString word = arguments.first();
    const QStringList rest = arguments.mid(1);
    if (word == QLatin1String("help") || word == QLatin1String("--help") || word == QLatin1String("-h") ||
        rest.contains(QLatin1String("--help")) || rest.contains(QLatin1String("-h"))) {
        parsed.command.kind = CliCommand::Kind::Help;
        return parsed;
    }
    if (word == QLatin1String("crawl")) {
        parsed.command.kind = CliCommand::Kind::Crawl;
        parsed.error = parseCrawl(rest, &parsed.command);
    } else if (word == QLatin1String("resume")) {
        parsed.command.kind = CliCommand::Kind::Resume;
        if (!rest.isEmpty())
            parsed.error = QStringLiteral("resume takes no word or option ('%1')").arg(rest.first());
    } else if (word == QLatin1String("export")) {
        parsed.command.kind = CliCommand::Kind::Export;
        parsed.error = parseExport(rest, &parsed.command);
    } else if (word == QLatin1String("list")) {
        parsed.command.kind = CliCommand::Kind::List;
        parsed.error = parseList(rest, &parsed.command);
    } else if (word == QLatin1String("watch")) {
        parsed.command.kind = CliCommand::Kind::Watch;
        parsed.error = parseWatch(rest, &parsed.command);
    } else if (word == QLatin1String("alerts")) {
        parsed.command.kind = CliCommand::Kind::Alerts;
        parsed.error = parseAlerts(rest, &parsed.command);
    } else {
        parsed.error =
            QStringLiteral("unknown command '%1'; one of crawl, resume, export, list, watch, alerts").arg(word);
    }
    return parsed;
}

} // namespace cliargs
