/*
 * Tests parseQuestions and questionAsin against pages built in code, saved HTML files and a small
 * simulated storefront. context() supplies a fixed task, origin and time, while each test's
 * IncrementalInput says how many rows are stored, where to stop and which page was requested. From
 * these the parser is expected to jump to an older page, report that nothing is new, or read the
 * questions on the page. The crawl test joins these decisions: it starts at page 1, jumps back to
 * the oldest page with new questions and follows the previous links forward, adding to the same
 * rows over several runs.
 */
#include "ParserTestSupport.h"

#include <QFile>
#include <QtTest>

using namespace parsers;

namespace {

const QString kOrigin = QStringLiteral("https://www.amazon.com");
const QString kAsin = QStringLiteral("B0ABCDEFGH");

// Builds the path and query without the host, so tests can join it to another origin or use it as
// a relative link. Expected URLs are built with it too, which means a jump or previous URL has to
// match down to the query string.
QString pagePath(quint64 page)
{
    return QStringLiteral("/ask/questions/asin/%1/%2/?sort=SUBMIT_DATE&isAnswered=true").arg(kAsin).arg(page);
}

QString startUrl()
{
    return kOrigin + pagePath(1);
}

// Builds the same context on each call, so a test may parse with one copy and compare with
// another. The origin does not follow the start argument: a test that passes a German start URL
// still has kOrigin here unless it sets ctx.origin itself.
ParseContext context(const QString& start = startUrl())
{
    ParseContext ctx;
    ctx.taskId = 5;
    ctx.requestId = 6;
    ctx.task.task_id = 5;
    ctx.task.site = QStringLiteral("US");
    ctx.task.entry = 5;
    ctx.task.start_url = start;
    ctx.origin = kOrigin;
    // A fixed time instead of the clock lets questionFields compare update_time for equality with
    // the value from a second context() call.
    ctx.now = QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6));
    return ctx;
}

struct Question
{
    QString question;
    QString answer; // empty: no answer block
    QString date;   // empty: no responder line
};

// A question page of our own: the header (when total >= 0), the questions and the previous link.
QByteArray questionsPage(qint64 total, const QVector<Question>& questions, const QString& previousLink = QString())
{
    QByteArray html = "<html><body>";
    // A negative total leaves the header out completely, which is how pageDecisions gets its page
    // without a count. A total of 0 would still write a header.
    if (total >= 0)
        html += "<div class='a-section askPaginationHeaderMessage'><span>Showing 1-10 of " + QByteArray::number(total) +
                " answered questions</span></div>";
    html += "<div cel_widget_id='ask-all-questions-page-desktop-browse'><div><div>";
    for (const Question& q : questions) {
        html += "<div><div><div id='question-x'><a class='a-link-normal' href='/q'><span>" + q.question.toUtf8() +
                "</span></a></div>";
        // Either field is enough to open the answer block. With a date but no answer the block
        // holds an empty span followed by the responder line, which is the case stopAtMarker needs
        // for a question whose stored answer is empty.
        if (!q.answer.isEmpty() || !q.date.isEmpty()) {
            html += "<div><div><div>Answer:</div><div><span>" + q.answer.toUtf8() + "</span>";
            // The date follows a UTF-8 middle dot and a blank. The parser is expected to keep the
            // text after the first blank, so "· Day 3" comes back as "Day 3" and can equal the
            // third part of a marker.
            if (!q.date.isEmpty())
                html += "<div><a class='a-profile' href='/gp/profile/p'><span class='a-profile-name'>P</span></a>"
                        "<span>\xc2\xb7 " +
                        q.date.toUtf8() + "</span></div>";
            html += "</div></div></div>";
        }
        html += "</div></div>";
    }
    html += "</div></div></div><ul class='a-pagination'><li>";
    // The first pagination entry is a link when there is a page to go on to, and bare text
    // otherwise. QuestionStore leaves the link out on page 1, which is where a crawl has to end.
    html += previousLink.isEmpty() ? QByteArray("Previous") : "<a href='" + previousLink.toUtf8() + "'>Previous</a>";
    html += "</li></ul></body></html>";
    return html;
}

// Both ends are included, and the list runs from first to last in page order. Every question gets
// an answer and a date carrying its own number, so each can be told apart by all three marker
// parts.
QVector<Question> numberedQuestions(int first, int last)
{
    QVector<Question> questions;
    for (int i = first; i <= last; ++i)
        questions.append({QStringLiteral("Question %1?").arg(i), QStringLiteral("Answer %1").arg(i),
                          QStringLiteral("Day %1").arg(i)});
    return questions;
}

// Lets the data rows of questionFields name a column as text. An unknown name returns a text of
// its own and not an empty string, because several rows expect an empty value and a misspelt
// column would then pass unnoticed.
QString field(const AS_QUESTION_ITEM& item, const QString& column)
{
    if (column == QLatin1String("asin"))
        return item.asin;
    if (column == QLatin1String("question"))
        return item.question;
    if (column == QLatin1String("answer"))
        return item.answer;
    if (column == QLatin1String("responder"))
        return item.responder;
    if (column == QLatin1String("responder_url"))
        return item.responder_url;
    if (column == QLatin1String("publish_time"))
        return item.publish_time;
    return QStringLiteral("<unknown column %1>").arg(column);
}

// The storefront of one product's answered questions, numbered 1 (oldest) upwards, newest first.
class QuestionStore
{
public:
    explicit QuestionStore(int total) : m_total(total) {}
    void addNewest(int count) { m_total += count; }

    QByteArray page(const QString& url) const
    {
        // The URL must start with kOrigin, since just its length is cut off. Splitting
        // "/ask/questions/asin/B0ABCDEFGH/4/?sort=..." at the slashes gives an empty section 0, so
        // the page number is section 5.
        const QString path = url.mid(kOrigin.size());
        const quint64 number = path.section(QLatin1Char('/'), 5, 5).toULongLong();
        QVector<Question> questions;
        // i is the position counted from the newest question, starting at 1, and id turns it into
        // the question's lasting number. With 35 questions, page 4 covers positions 31 to 35 and
        // so holds questions 5 down to 1; qMin cuts this last page short. Page 1 holds 35 down to
        // 26.
        for (int i = int(number - 1) * 10 + 1; i <= qMin(m_total, int(number) * 10); ++i) {
            const int id = m_total - i + 1;
            questions.append({QStringLiteral("Question %1?").arg(id), QStringLiteral("Answer %1").arg(id),
                              QStringLiteral("Day %1").arg(id)});
        }
        return questionsPage(m_total, questions, number > 1 ? pagePath(number - 1) : QString());
    }

private:
    int m_total;
};

// The engine's part: M and the in-place marker from the stored rows, jump, previous pages, and
// each page stored from the back.
CrawlRun crawl(const QuestionStore& store, QVector<AS_QUESTION_ITEM>& rows)
{
    // rows is both input and output: the rows of earlier crawls decide where this one starts and
    // stops, and new ones are added to it. The store is captured by reference, so it has to
    // outlive the call.
    return crawlIncremental(
        startUrl(), rows,
        [&store](const QString& url, const IncrementalInput& input) {
            // The context stays the same for the whole crawl, with start_url at page 1 whichever
            // page is being read. What differs from page to page is the store's HTML and the
            // input.
            return parseQuestions(store.page(url), context(), input);
        },
        [](const AS_QUESTION_ITEM& row) {
            // These are the parts that identify a stored row, in the order the parser compares
            // them: question, answer, date. An empty answer keeps its place in the list, so the
            // date does not move up to second.
            return QStringList{row.question, row.answer, row.publish_time};
        },
        [](const QString& url) { return url.mid(kOrigin.size()).section(QLatin1Char('/'), 5, 5).toULongLong(); });
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot with the suffix _data is
// not a test itself: it fills the table for the slot of the same name, which then runs once per
// row and reads its values with QFETCH. The column names and types must agree between the two.
class TestQuestionsParser : public QObject
{
    Q_OBJECT

private slots:
    void asin_data();
    void asin();
    void total_data();
    void total();
    void questionFields_data();
    void questionFields();
    void pageDecisions_data();
    void pageDecisions();
    void stopAtMarker_data();
    void stopAtMarker();
    void failedPages_data();
    void failedPages();
    void incrementalCrawls();
    void realPage();
    void totalFallback_data();
    void totalFallback();
    void headerPage();
    void realPageToday();
};

void TestQuestionsParser::asin_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("asin");
    QTest::newRow("start url") << startUrl() << kAsin;
    // The path part has eleven characters, B0756CYWWD2, and the result is expected to stop after
    // ten.
    QTest::newRow("first ten characters") << "https://www.amazon.de/ask/questions/asin/B0756CYWWD2/1/"
                                          << "B0756CYWWD";
    QTest::newRow("no asin part") << "https://www.amazon.com/dp/B0ABCDEFGH"
                                  << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestQuestionsParser::asin()
{
    QFETCH(QString, url);
    QFETCH(QString, asin);
    QCOMPARE(questionAsin(url), asin);
}

void TestQuestionsParser::total_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<quint64>("total");
    QTest::newRow("thousands") << QByteArray("<span>Showing 1-10 of 1,234 answered questions</span>") << quint64(1234);
    QTest::newRow("white space") << QByteArray("<span>\n  Showing 11-20   of 35 answered questions </span>")
                                 << quint64(35);
    // With the fallbacks off, a header in another wording gives 0 and not a wrong number such as
    // the 10 of the range. The next row shows that the text also has to be inside a span.
    QTest::newRow("other language") << QByteArray("<span>1-10 von 761 Fragen werden angezeigt</span>") << quint64(0);
    QTest::newRow("no span") << QByteArray("Showing 1-10 of 35 answered questions") << quint64(0);
}

void TestQuestionsParser::total()
{
    QFETCH(QByteArray, header);
    QFETCH(quint64, total);
    const QByteArray page = "<html><body><div class='askPaginationHeaderMessage x'>" + header + "</div></body></html>";
    IncrementalInput input;
    input.storedCount = 1;
    // The header's own reading; the fallback for other languages is held by totalFallback.
    ParseContext ctx = context();
    ctx.fallbacks = false;
    QCOMPARE(parseQuestions(page, ctx, input).total, total);
}

void TestQuestionsParser::questionFields_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected");
    // index counts the questions that were kept, not the ones in the file. Row 2 therefore expects
    // "Any colours?" right after the second question, although an entry without question text was
    // dropped.
    QTest::newRow("Q1 question simplified") << 0 << "question"
                                            << "Does it fit a car holder?";
    QTest::newRow("Q2 answer pieces joined") << 0 << "answer"
                                             << "Yes, it fitsandit is snug.";
    QTest::newRow("Q3 responder") << 0 << "responder"
                                  << "Ann Lee";
    QTest::newRow("Q4 profile link") << 0 << "responder_url"
                                     << "https://www.amazon.com/gp/profile/amzn1.account.ANN/ref=ask";
    QTest::newRow("Q5 text after the first blank") << 0 << "publish_time"
                                                   << "March 3, 2021";
    QTest::newRow("asin of the task") << 0 << "asin" << kAsin;
    QTest::newRow("Q3 no profile name") << 1 << "responder"
                                        << "";
    QTest::newRow("Q4 new author badge link") << 1 << "responder_url"
                                              << "https://www.amazon.com/gp/profile/NEW";
    QTest::newRow("Q5 no blank: whole text") << 1 << "publish_time"
                                             << "Yesterday";
    QTest::newRow("questionless dropped") << 2 << "question"
                                          << "Any colours?";
    QTest::newRow("no answer") << 2 << "answer"
                               << "";
    QTest::newRow("no date") << 2 << "publish_time"
                             << "";
}

void TestQuestionsParser::questionFields()
{
    QFETCH(int, index);
    QFETCH(QString, column);
    QFETCH(QString, expected);
    IncrementalInput input;
    input.storedCount = 4;
    // Asking for page 2 keeps the first-page decision out of the way. With 1234 questions and 4
    // stored, page 1 would lead to a jump and return no items to compare.
    input.requestUrl = kOrigin + pagePath(2);
    const auto result =
        parseQuestions(readFile(QStringLiteral(VORLENT_TEST_DATA "/parsersB/questions-rules.html")), context(), input);
    QCOMPARE(result.state, PageState::Ok);
    QCOMPARE(result.total, quint64(1234));
    QCOMPARE(result.items.size(), 3);
    const AS_QUESTION_ITEM& item = result.items.at(index);
    QCOMPARE(field(item, column), expected);
    QCOMPARE(item.status, 1);
    QCOMPARE(item.task_id, quint64(5));
    QCOMPARE(item.request_id, quint64(6));
    QCOMPARE(item.update_time, context().now);
    // The previous link is expected as a full URL, including the origin, so that it can be
    // requested as it is.
    QCOMPARE(result.previousUrl, startUrl());
}

void TestQuestionsParser::pageDecisions_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("firstPage");
    QTest::addColumn<QString>("jump");
    QTest::addColumn<bool>("upToDate");
    QTest::addColumn<int>("items");
    // The jump goes to the page holding the oldest new question: total minus stored, divided by
    // ten and rounded up. 35 - 0 gives page 4, and 49 - 35 = 14 gives page 2. For 9 new questions
    // the result is page 1, which is the page at hand, so it is read at once.
    QTest::newRow("first crawl of 35 jumps to 4") << 35 << 0 << true << "4" << false << 0;
    QTest::newRow("first crawl of 9 reads the page") << 9 << 0 << true << "" << false << 9;
    QTest::newRow("14 new jumps to 2") << 49 << 35 << true << "2" << false << 0;
    QTest::newRow("nothing new") << 35 << 35 << true << "" << true << 0;
    // Without a header the total is 0, and with nothing stored there is no difference to fetch, so
    // the page counts as up to date even though it holds nine questions.
    QTest::newRow("no header, nothing stored") << -1 << 0 << true << "" << true << 0;
    QTest::newRow("later page never jumps") << 35 << 0 << false << "" << false << 9;
}

void TestQuestionsParser::pageDecisions()
{
    QFETCH(int, total);
    QFETCH(int, stored);
    QFETCH(bool, firstPage);
    QFETCH(QString, jump);
    QFETCH(bool, upToDate);
    QFETCH(int, items);
    IncrementalInput input;
    input.storedCount = quint64(stored);
    // Which page was requested decides whether a jump is considered. Page 3 has the same header
    // and stored count as the first row, yet its nine questions are read, since a second jump
    // would break the walk back to page 1.
    input.requestUrl = firstPage ? startUrl() : kOrigin + pagePath(3);
    const auto result = parseQuestions(questionsPage(total, numberedQuestions(1, 9)), context(), input);
    QCOMPARE(result.state, PageState::Ok);
    QCOMPARE(result.firstPage, firstPage);
    // An empty jump column stands for no jump. QString compares a null and an empty string as
    // equal, so either form of "none" passes.
    QCOMPARE(result.jumpUrl, jump.isEmpty() ? QString() : kOrigin + pagePath(jump.toULongLong()));
    QCOMPARE(result.upToDate, upToDate);
    QCOMPARE(result.items.size(), items);
    QVERIFY(!result.counts.found);
}

void TestQuestionsParser::stopAtMarker_data()
{
    QTest::addColumn<QStringList>("marker");
    QTest::addColumn<bool>("thirdAnswered");
    QTest::addColumn<int>("items");
    // Reading goes from the top and ends before the question that matches the marker, so a match
    // on the third of five leaves two items. All three parts have to match: a different answer
    // alone means that the page is read to the end.
    QTest::newRow("marker on the page") << QStringList{"Question 3?", "Answer 3", "Day 3"} << true << 2;
    QTest::newRow("other answer") << QStringList{"Question 3?", "Other", "Day 3"} << true << 5;
    // The newest stored question had no answer: its date stays in the third place.
    QTest::newRow("empty answer kept in place") << QStringList{"Question 3?", "", "Day 3"} << false << 2;
    QTest::newRow("empty stored answer, answered on the page") << QStringList{"Question 3?", "", "Day 3"} << true << 5;
    QTest::newRow("no marker") << QStringList{} << true << 5;
}

void TestQuestionsParser::stopAtMarker()
{
    QFETCH(QStringList, marker);
    QFETCH(bool, thirdAnswered);
    QFETCH(int, items);
    QVector<Question> questions = numberedQuestions(1, 5);
    if (!thirdAnswered)
        questions[2].answer.clear();
    IncrementalInput input;
    input.storedCount = 20;
    input.marker = marker;
    input.requestUrl = kOrigin + pagePath(2);
    const auto result = parseQuestions(questionsPage(100, questions, pagePath(1)), context(), input);
    QCOMPARE(result.state, PageState::Ok);
    QCOMPARE(result.items.size(), items);
    QCOMPARE(result.stoppedAtMarker, items < 5);
    // The previous URL is expected even when the marker ended the page. The marker just separates
    // known from new questions, and newer ones are still waiting on the pages before this one.
    QCOMPARE(result.previousUrl, startUrl());
}

void TestQuestionsParser::failedPages_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<PageState>("state");
    QTest::newRow("empty page") << QByteArray() << PageState::DocumentFailed;
    QTest::newRow("robot check")
        << QByteArray(
               "<html><body><form action=\"https://www.amazon.com/errors/validateCaptcha\"></form></body></html>")
        << PageState::Captcha;
    // The header promises 30 questions and 25 are stored, so the 5 new ones belong on page 1. No
    // jump is due, the questions are looked for here, and their absence becomes NoResults.
    QTest::newRow("no question nodes") << questionsPage(30, {}) << PageState::NoResults;
    // 20000 open tags check that a very deep tree is handled without crashing. There is no header
    // either, but with 25 rows stored this must be NoResults and not up to date, unlike the
    // headerless page with nothing stored in pageDecisions.
    QTest::newRow("deep nesting") << QByteArray("<div>").repeated(20000) << PageState::NoResults;
}

void TestQuestionsParser::failedPages()
{
    QFETCH(QByteArray, page);
    QFETCH(PageState, state);
    IncrementalInput input;
    input.storedCount = 25;
    input.requestUrl = startUrl();
    const auto result = parseQuestions(page, context(), input);
    QCOMPARE(result.state, state);
    // A page that could not be used must not look like "nothing new", or a crawl would end as a
    // success without having read anything.
    QVERIFY(!result.upToDate);
    QVERIFY(result.items.isEmpty());
}

// The three crawls share store and rows, so their order matters: each one starts from what the one
// before it left behind.
void TestQuestionsParser::incrementalCrawls()
{
    QuestionStore store(35);
    QVector<AS_QUESTION_ITEM> rows;

    const CrawlRun first = crawl(store, rows);
    // 35 new questions need four pages, read from the oldest to the newest. Each page is stored
    // from the back, so question 1 becomes the first row and question 35 the last.
    QCOMPARE(first.pagesRead, (QVector<quint64>{4, 3, 2, 1}));
    QCOMPARE(first.stored, 35);
    QVERIFY(first.finished);
    QCOMPARE(rows.last().question, QStringLiteral("Question 35?"));

    store.addNewest(14);
    const CrawlRun second = crawl(store, rows);
    // With 49 questions, page 2 holds 39 down to 30. Reading stops at the stored question 35 and
    // adds 36 to 39; page 1 then adds 40 to 49, which makes 14.
    QCOMPARE(second.pagesRead, (QVector<quint64>{2, 1}));
    QCOMPARE(second.stored, 14);
    QCOMPARE(rows.size(), 49);
    // Row i must hold question i + 1. This shows at once that the second crawl left no gap, stored
    // nothing twice and kept the order across both runs.
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(rows.at(i).question, QStringLiteral("Question %1?").arg(i + 1));

    const CrawlRun unchanged = crawl(store, rows);
    QVERIFY(unchanged.upToDate);
    QCOMPARE(unchanged.stored, 0);
}

void TestQuestionsParser::realPage()
{
    const QString path = QStringLiteral(VORLENT_FIXTURES "/questions/de-questions-2020-B0756CYWWD.html");
    // The saved page is optional: where it is missing the test is reported as skipped, not as
    // failed.
    if (!QFile::exists(path))
        QSKIP("real pages are not available");
    const QByteArray page = readFile(path);
    const QString start =
        QStringLiteral("https://www.amazon.de/ask/questions/asin/B0756CYWWD/1/?sort=SUBMIT_DATE&isAnswered=true");

    // The German header has no " of ": without the fallbacks the total reads 0, so a first crawl
    // counts as up to date.
    IncrementalInput first;
    first.requestUrl = start;
    ParseContext firstExpressions = context(start);
    firstExpressions.fallbacks = false;
    const auto fresh = parseQuestions(page, firstExpressions, first);
    QCOMPARE(fresh.total, quint64(0));
    QVERIFY(fresh.upToDate);

    IncrementalInput later;
    later.storedCount = 100;
    // The same HTML is now passed off as page 2. That turns off the first-page decision, so the
    // questions are read even though the header's total is far above the stored count.
    later.requestUrl = QStringLiteral("https://www.amazon.de/ask/questions/asin/B0756CYWWD/2/");
    const auto result = parseQuestions(page, context(start), later);
    QCOMPARE(result.state, PageState::Ok);
    QCOMPARE(result.asin, QStringLiteral("B0756CYWWD"));
    QCOMPARE(result.items.size(), 10);
    QCOMPARE(result.items.at(1).question, QString::fromUtf8("Wo liegen die Unterschiede zum Vorgängermodell?"));
    QCOMPARE(result.items.at(0).responder, QStringLiteral("RF"));
    QCOMPARE(result.items.at(0).publish_time, QStringLiteral("12. November 2017"));
    // The host is amazon.com although the page is German, because context(start) leaves the origin
    // at kOrigin.
    QCOMPARE(result.items.at(0).responder_url,
             QStringLiteral(
                 "https://www.amazon.com/gp/profile/amzn1.account.AGHW7B5U4E3LL2UYJICL5XXKXRZA/ref=ask_ql_ql_pp_hza"));
    QVERIFY(result.items.at(0).answer.startsWith(QStringLiteral("Ja. Das Noise Cancelling basiert ja auf")));
    QVERIFY(result.finished); // li[1] of the pagination is the disabled "Zurück"
}

void TestQuestionsParser::totalFallback_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<quint64>("total");
    // A dot between digits groups thousands here, so "1.234" must become 1234. In none of these
    // rows may the 1 or the 10 of the range be taken for the total.
    QTest::newRow("German, dots group thousands")
        << "DE" << QByteArray("<span>1-10 von 1.234 Fragen werden angezeigt</span>") << quint64(1234);
    QTest::newRow("French") << "FR" << QByteArray("<span>Affichage de 1-10 sur 761 questions</span>") << quint64(761);
    QTest::newRow("count before the range")
        << "JP" << QByteArray("<span>761\xe4\xbb\xb6\xe4\xb8\xad 1-10\xe4\xbb\xb6</span>") << quint64(761);
    // The same header gives 0 in total(), where the fallbacks are off. Here the text of the whole
    // block is used when there is no span.
    QTest::newRow("no span") << "US" << QByteArray("Showing 1-10 of 35 answered questions") << quint64(35);
    // The fallback must not override a reading that already worked: 35 from the span stands,
    // although 999 comes first in the block and is larger.
    QTest::newRow("the span's total kept over the block's")
        << "US" << QByteArray("Top 999 <span>Showing 1-10 of 35 answered questions</span>") << quint64(35);
    QTest::newRow("no count") << "DE" << QByteArray("<span>Fragen</span>") << quint64(0);
}

void TestQuestionsParser::totalFallback()
{
    QFETCH(QString, site);
    QFETCH(QByteArray, header);
    QFETCH(quint64, total);
    const QByteArray page = "<html><body><div class='askPaginationHeaderMessage x'>" + header + "</div></body></html>";
    ParseContext ctx = context();
    ctx.task.site = site;
    IncrementalInput input;
    input.storedCount = 1;
    QCOMPARE(parseQuestions(page, ctx, input).total, total);
}

void TestQuestionsParser::headerPage()
{
    const QByteArray page = readFile(QStringLiteral(VORLENT_TEST_DATA "/parsersB/questions-2020-header-de.html"));
    const QString origin = QStringLiteral("https://www.amazon.de");
    const QString start = origin + pagePath(1);
    ParseContext ctx = context(start);
    ctx.task.site = QStringLiteral("DE");
    // The origin has to be set along with the start URL, since context() does not take it from
    // there and the expected jump URL is on the German host.
    ctx.origin = origin;
    IncrementalInput first;
    first.requestUrl = start;

    // A first crawl reads the German header's total and jumps to the oldest page.
    const auto fresh = parseQuestions(page, ctx, first);
    QCOMPARE(fresh.total, quint64(1234));
    QVERIFY(!fresh.upToDate);
    // 1234 questions at ten a page fill 123 pages and leave 4 over, so the oldest ones are on page
    // 124.
    QCOMPARE(fresh.jumpUrl, origin + pagePath(124));

    // Without the fallbacks the header gives nothing and the crawl ends at once, as it did.
    ParseContext off = ctx;
    off.fallbacks = false;
    const auto before = parseQuestions(page, off, first);
    QCOMPARE(before.total, quint64(0));
    QVERIFY(before.upToDate);

    IncrementalInput later;
    later.storedCount = 3;
    // Requested as page 2, the file is read for its question instead of leading to a jump. It
    // offers no page to go on to, so finished is expected.
    later.requestUrl = origin + pagePath(2);
    const auto read = parseQuestions(page, ctx, later);
    QCOMPARE(read.state, PageState::Ok);
    QCOMPARE(read.items.size(), 1);
    QCOMPARE(read.items.first().question, QStringLiteral("Passt das Headset?"));
    QCOMPARE(read.items.first().responder, QStringLiteral("RF"));
    QCOMPARE(read.items.first().publish_time, QStringLiteral("12. November 2017"));
    QVERIFY(read.finished);
}

void TestQuestionsParser::realPageToday()
{
    const QString path = QStringLiteral(VORLENT_FIXTURES "/questions/de-questions-2020-B0756CYWWD.html");
    if (!QFile::exists(path))
        QSKIP("real pages are not available");
    // The page's header reads "1-10 von 761 Fragen werden angezeigt".
    const QString origin = QStringLiteral("https://www.amazon.de");
    const QString start = origin + QStringLiteral("/ask/questions/asin/B0756CYWWD/1/?sort=SUBMIT_DATE&isAnswered=true");
    ParseContext ctx = context(start);
    ctx.task.site = QStringLiteral("DE");
    ctx.origin = origin;
    IncrementalInput first;
    first.requestUrl = start;
    const auto fresh = parseQuestions(readFile(path), ctx, first);
    QCOMPARE(fresh.state, PageState::Ok);
    QCOMPARE(fresh.total, quint64(761));
    QVERIFY(!fresh.upToDate);
    // 761 new questions divided by ten and rounded up give page 77. The rest of the start URL,
    // including its query, is expected unchanged.
    QCOMPARE(fresh.jumpUrl,
             origin + QStringLiteral("/ask/questions/asin/B0756CYWWD/77/?sort=SUBMIT_DATE&isAnswered=true"));
}

// Provides a main function with a QCoreApplication, so the tests run without a display. The moc
// file is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestQuestionsParser)
#include "TestQuestionsParser.moc"
