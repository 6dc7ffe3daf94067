/*
 * Checks how cliargs::parse turns a list of words into a command, or into a reason for refusing
 * it, with one table of rows for each outcome. Accepted lines pass through describe(), which
 * flattens the CliCommand into one string to compare with the row's. Refused lines are compared by
 * the start of the reason, first as parse() returns it and then as a child process prints it. An
 * empty error is what marks a line as accepted. The rows share no state, so one can be run alone
 * or moved.
 */
#include "cli/CliArguments.h"

#include <QProcess>
#include <QtTest>

// The command line's words, read in-process; each refused line is also given to the real
// program, which must say the same reason, print its usage and exit with 2 before it touches
// anything.
class TestCliArguments : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs these slots by name: it calls accepted_data() to fill the table, then
    // accepted() once per row. A renamed slot needs its _data partner renamed too.
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void helpPrintsTheUsage();
};

namespace {

// The fields a command sets, in one line, so a table row can say what it expects.
QString describe(const CliCommand& c)
{
    // There is no default branch: a kind without a case falls through to the empty string at the
    // end, which no row expects, so the comparison fails.
    switch (c.kind) {
    case CliCommand::Kind::Help:
        return QStringLiteral("help");
    case CliCommand::Kind::Crawl: {
        QStringList inputs;
        for (const CliCommand::Input& input : c.inputs)
            inputs << (input.file ? QStringLiteral("file:") : QStringLiteral("text:")) + input.text;
        // The entry is printed as its number, so the rows also pin the numbering: search 0,
        // bestseller 1, product 2, sponsored 3, reviews 4, questions 5, images 6. The input texts
        // are filled in last, so a % in them is not taken for a place marker.
        return QStringLiteral("crawl site=%1 entry=%2 %3").arg(c.site).arg(c.entry).arg(inputs.join(QLatin1Char(' ')));
    }
    case CliCommand::Kind::Resume:
        return QStringLiteral("resume");
    case CliCommand::Kind::Export:
        // The five strings go into one arg() call, which replaces their markers in a single pass;
        // chained calls would also replace a %5 that came in with the keywords. A date that was
        // not given is an invalid QDate and prints as nothing, hence "from= to=" in the rows.
        return QStringLiteral("export category=%1 task=%2 keywords=%3 from=%4 to=%5 format=%6 file=%7")
            .arg(c.category)
            .arg(c.taskId)
            .arg(c.keywords, c.from.toString(Qt::ISODate), c.to.toString(Qt::ISODate), c.format, c.file);
    case CliCommand::Kind::List:
        // The filter is turned back into its word through the parser's own list, so a row reads
        // status=failed and not a number.
        return QStringLiteral("list %1 status=%2")
            .arg(c.requests ? QStringLiteral("requests") : QStringLiteral("tasks"))
            .arg(cliargs::statusWords().value(c.statusFilter));
    case CliCommand::Kind::Watch:
        return QStringLiteral("watch %1").arg(c.watchAction);
    case CliCommand::Kind::Alerts:
        return QStringLiteral("alerts");
    }
    return {};
}

} // namespace

void TestCliArguments::accepted_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    QTest::newRow("crawl search") << QStringList{"crawl",   "--site",        "US", "--entry", "search",
                                                 "--input", "wireless mouse"}
                                  << "crawl site=US entry=0 text:wireless mouse";
    QTest::newRow("site in small letters, value after =")
        << QStringList{"crawl", "--site=de", "--entry=reviews", "--input=B07XJ8C8F5"}
        << "crawl site=DE entry=4 text:B07XJ8C8F5";
    // The parser leaves the site empty and does not look up the default itself. The setting is
    // applied later: TestCommandLine sets Germany and finds its tasks on DE.
    QTest::newRow("no site: the setting's")
        << QStringList{"crawl", "--input", "lamp"} << "crawl site= entry=0 text:lamp";
    // Texts and files share one list because their order on the command line has to survive. Two
    // separate lists would give a, b, list.txt here.
    QTest::newRow("inputs and files in order")
        << QStringList{"crawl", "--input", "a", "--input-file", "list.txt", "--input", "b"}
        << "crawl site= entry=0 text:a file:list.txt text:b";
    // The word after --input is its value even with a leading dash; otherwise -x would be refused
    // as an unknown option.
    QTest::newRow("an input that looks like an option")
        << QStringList{"crawl", "--input", "-x"} << "crawl site= entry=0 text:-x";
    QTest::newRow("sponsored") << QStringList{"crawl", "--entry", "sponsored", "--input", "B0"}
                               << "crawl site= entry=3 text:B0";
    // A second word for entry 3, accepted with its capital letter. The refusal of an unknown entry
    // lists only "sponsored".
    QTest::newRow("the window's advertisement")
        << QStringList{"crawl", "--entry", "Advertisement", "--input", "B0"} << "crawl site= entry=3 text:B0";
    QTest::newRow("every entry word: images")
        << QStringList{"crawl", "--entry", "images", "--input", "B0"} << "crawl site= entry=6 text:B0";
    // Only the words are judged here, not whether the text suits the entry. An input the start-URL
    // rules refuse, such as lamp for bestseller, passes the parser and ends the crawl with 1, not
    // 2.
    QTest::newRow("bestseller") << QStringList{"crawl", "--entry", "bestseller", "--input", "x/bestsellers"}
                                << "crawl site= entry=1 text:x/bestsellers";
    QTest::newRow("questions") << QStringList{"crawl", "--entry", "questions", "--input", "B0"}
                               << "crawl site= entry=5 text:B0";
    QTest::newRow("product") << QStringList{"crawl", "--entry", "product", "--input", "B0"}
                             << "crawl site= entry=2 text:B0";
    QTest::newRow("resume") << QStringList{"resume"} << "resume";

    QTest::newRow("export everything") << QStringList{"export",     "--category", "reviews", "--task-id",  "17",
                                                      "--keywords", "good",       "--from",  "2026-01-01", "--to",
                                                      "2026-02-01", "--format",   "csv",     "out.csv"}
                                       << "export category=4 task=17 keywords=good from=2026-01-01 to=2026-02-01 "
                                          "format=csv file=out.csv";
    // The extension is matched without regard to case, but the file name keeps its own: rows.JSONL
    // gives format=jsonl and stays rows.JSONL. Task 0 stands for no task filter.
    QTest::newRow("format from the file")
        << QStringList{"export", "--category", "search", "rows.JSONL"}
        << "export category=0 task=0 keywords= from= to= format=jsonl file=rows.JSONL";
    QTest::newRow("extension from the format")
        << QStringList{"export", "--category", "product", "--format", "xlsx", "report"}
        << "export category=2 task=0 keywords= from= to= format=xlsx "
           "file=report.xlsx";
    QTest::newRow("file before the options") << QStringList{"export", "out.xls", "--category", "questions"}
                                             << "export category=5 task=0 keywords= from= to= format=xls file=out.xls";
    QTest::newRow("images table") << QStringList{"export", "--category=images", "--format=csv", "i.csv"}
                                  << "export category=6 task=0 keywords= from= to= format=csv file=i.csv";

    QTest::newRow("list tasks") << QStringList{"list", "tasks"} << "list tasks status=all";
    QTest::newRow("list failed requests")
        << QStringList{"list", "requests", "--status", "failed"} << "list requests status=failed";
    // The option may come before the table's name, and its value is accepted in capitals: TRASH
    // becomes trash.
    QTest::newRow("list trash, status first")
        << QStringList{"list", "--status=TRASH", "tasks"} << "list tasks status=trash";
    QTest::newRow("help") << QStringList{"help"} << "help";
    // Help wins over the missing input, for which the same crawl would otherwise be refused.
    QTest::newRow("help of a command") << QStringList{"crawl", "--help"} << "help";
}

void TestCliArguments::accepted()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const cliargs::Parsed parsed = cliargs::parse(arguments);
    QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
    QCOMPARE(describe(parsed.command), expected);
}

void TestCliArguments::refused_data()
{
    // The message column holds the start of the reason, not all of it, so a row may stop before a
    // tail it does not care about. It must not be empty, since any text starts with an empty
    // string.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << QStringList{} << "no command given";
    QTest::newRow("unknown command") << QStringList{"run"} << "unknown command 'run'";
    QTest::newRow("resume with an input")
        << QStringList{"resume", "--input", "lamp"} << "resume takes no word or option ('--input')";
    QTest::newRow("no input") << QStringList{"crawl", "--site", "US"}
                              << "crawl needs --input TEXT or --input-file FILE";
    // An option given with an empty value has its own reason, different from that of an absent
    // --input in the row above.
    QTest::newRow("empty input") << QStringList{"crawl", "--input", ""} << "Please input words (--input is empty)";
    QTest::newRow("unknown site") << QStringList{"crawl", "--site", "XX", "--input", "a"} << "unknown site 'XX'";
    QTest::newRow("unknown entry") << QStringList{"crawl", "--entry", "offers", "--input", "a"}
                                   << "unknown entry 'offers'; one of search, bestseller, product, sponsored, reviews, "
                                      "questions, images";
    // Options that hold one value may not be repeated, rather than the last one winning; --input
    // may, as the accepted rows show.
    QTest::newRow("entry twice") << QStringList{"crawl", "--entry", "search", "--entry", "product", "--input", "a"}
                                 << "--entry is given twice";
    QTest::newRow("missing value") << QStringList{"crawl", "--input"} << "--input needs a value";
    QTest::newRow("stray word") << QStringList{"crawl", "lamp"} << "crawl takes no word 'lamp'";
    QTest::newRow("unknown option") << QStringList{"crawl", "--depth", "3", "--input", "a"}
                                    << "unknown option --depth for crawl";
    QTest::newRow("export without category") << QStringList{"export", "out.csv"} << "export needs --category KIND";
    // Each row is otherwise complete, so that the fault it names is the one reported: the format
    // is given here because without a file there is no extension to take it from.
    QTest::newRow("export without file") << QStringList{"export", "--category", "reviews", "--format", "csv"}
                                         << "export needs the FILE to write";
    QTest::newRow("two files") << QStringList{"export", "--category", "reviews", "a.csv", "b.csv"}
                               << "export writes one FILE, not a.csv, b.csv";
    QTest::newRow("unknown format") << QStringList{"export", "--category", "reviews", "--format", "pdf", "a"}
                                    << "unknown format 'pdf'";
    // Neither side wins when the two disagree. The extension sets the format only when --format is
    // absent, and --format adds an extension only when the file has none.
    QTest::newRow("format and file disagree")
        << QStringList{"export", "--category", "reviews", "--format", "xlsx", "a.csv"}
        << "FILE a.csv ends in .csv but --format is xlsx";
    QTest::newRow("no format at all") << QStringList{"export", "--category", "reviews", "rows"}
                                      << "export needs --format, or a FILE ending in .csv, .jsonl, .xlsx or .xls";
    QTest::newRow("task id not a number") << QStringList{"export", "--category", "reviews", "--task-id", "12a", "a.csv"}
                                          << "--task-id takes a task id (digits), not '12a'";
    // Zero is made of digits but is refused, because in the command it already means that no task
    // was asked for; letting it through would export every task.
    QTest::newRow("task id zero") << QStringList{"export", "--category", "reviews", "--task-id", "0", "a.csv"}
                                  << "--task-id takes a task id (digits), not '0'";
    QTest::newRow("date form") << QStringList{"export",   "--category", "reviews",    "--from",
                                              "1.2.2026", "--to",       "2026-02-02", "a.csv"}
                               << "--from takes a date as YYYY-MM-DD, not '1.2.2026'";
    // The form is right but February has no 30th, so the date has to be checked against the
    // calendar and not only by its pattern.
    QTest::newRow("no such day") << QStringList{"export",     "--category", "reviews",    "--from",
                                                "2026-02-30", "--to",       "2026-03-01", "a.csv"}
                                 << "--from takes a date as YYYY-MM-DD, not '2026-02-30'";
    QTest::newRow("from without to") << QStringList{"export", "--category", "reviews", "--from", "2026-02-01", "a.csv"}
                                     << "--from and --to go together";
    QTest::newRow("unknown category") << QStringList{"export", "--category", "offers", "a.csv"}
                                      << "unknown category 'offers'";
    // No table, an unknown table and two tables all get the same reason, in this row and the next
    // two.
    QTest::newRow("list nothing") << QStringList{"list"} << "list takes tasks or requests";
    QTest::newRow("list images") << QStringList{"list", "images"} << "list takes tasks or requests";
    QTest::newRow("list two tables") << QStringList{"list", "tasks", "requests"} << "list takes tasks or requests";
    QTest::newRow("unknown status") << QStringList{"list", "tasks", "--status", "done"} << "unknown status 'done'";
    // Options belong to their command: --format is known to export and still refused for list.
    QTest::newRow("list option of export")
        << QStringList{"list", "tasks", "--format", "csv"} << "unknown option --format for list";
}

void TestCliArguments::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const cliargs::Parsed parsed = cliargs::parse(arguments);
    // A failed check returns from the test here, so a line that parse() wrongly accepts is never
    // handed to the program, which would carry it out.
    QVERIFY2(parsed.error.startsWith(message), qPrintable(parsed.error));

    QProcess program;
    program.start(QStringLiteral(VORLENT_CLI), arguments);
    // False also when the program could not be started, so a wrong path in VORLENT_CLI shows up
    // here.
    QVERIFY(program.waitForFinished(30000));
    // The exit code means something only after a normal exit, so a crash has to be ruled out
    // first.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // 2 is kept for bad arguments. A script can tell it from 1, a crawl or export that failed, and
    // from 3, another copy running.
    QCOMPARE(program.exitCode(), 2);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(err.startsWith(QStringLiteral("vorlent-cli: ") + message), qPrintable(err));
    // The leading line feed requires the reason to end its line before the usage begins.
    QVERIFY2(err.contains(QStringLiteral("\nUsage:\n  vorlent-cli crawl")), qPrintable(err));
    // Standard output carries results, such as task ids and lists, so a refusal must leave it
    // empty for whatever reads the pipe.
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
}

void TestCliArguments::helpPrintsTheUsage()
{
    QProcess program;
    program.start(QStringLiteral(VORLENT_CLI), {QStringLiteral("--help")});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    // Help that was asked for is a result: it goes to standard output with exit code 0, while a
    // refusal prints the same usage to standard error.
    QVERIFY2(out.startsWith(QStringLiteral("Usage:\n")), qPrintable(out));
    // Every site code of the window's list, and every entry word, is named.
    for (const QString& word : cliargs::entryWords())
        QVERIFY2(out.contains(word), qPrintable(word));
    // The twenty codes are searched for as one string, so their order and their place on a single
    // line count as well; a new site means changing this line.
    QVERIFY(out.contains(QStringLiteral("AU BR CA CN FR DE IN IT JP MX NL PL SA SG ES SE TR AE GB US")));
    QVERIFY(out.contains(QStringLiteral("2 bad arguments")));
}

// Makes a QCoreApplication only, so the test needs no display. The class is declared in this
// source file, which is why its moc output is included below.
QTEST_GUILESS_MAIN(TestCliArguments)
#include "TestCliArguments.moc"
