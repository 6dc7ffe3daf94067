#include "parsers/IncrementalFrame.h"

namespace parsers {

namespace {

// The header of the older pages: "Showing 1-10 of 1,234 answered questions" gives 1234.
const QString kTotalHeader = QStringLiteral("//div[contains(@class, 'askPaginationHeaderMessage')]/span/text()");
// Read only when the header gives no total: the whole header in the storefront's language
// ("1-10 von 1.234 Fragen werden angezeigt", "Affichage de 1-10 sur 761 questions"), its text in a
// span or straight in the block. The first count besides the range shown is the total.
const QString kTotalHeaderFallback = QStringLiteral("//div[contains(@class, 'askPaginationHeaderMessage')]");

quint64 readTotal(const HtmlDocument& doc, const ParseContext& ctx)
{
    quint64 total = 0;
    if (const auto header = firstNodeText(doc.eval(kTotalHeader))) {
        const QString count =
            splitPart(splitPart(simplified(*header), QStringLiteral(" of "), 1, true), QStringLiteral(" "), 0, true);
        total = unsignedNumber64(simplified(commasRemoved(count)));
    }
    if (total == 0 && ctx.fallbacks) {
        if (const auto header = firstNodeText(doc.eval(kTotalHeaderFallback))) {
            const QVector<quint64> counts = lineCounts(*header, ctx.task.site);
            if (!counts.isEmpty())
                total = counts.first();
        }
    }
    return total;
}

// The text after the first blank ("· March 3, 2021" gives "March 3, 2021").
QString afterFirstBlank(const QString& text)
{
    const int blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.mid(blank + 1);
}

AS_QUESTION_ITEM readQuestion(const HtmlDocument& doc, xmlNodePtr node, const ParseContext& ctx, const QString& asin)
{
    AS_QUESTION_ITEM item;
    item.task_id = ctx.taskId;
    item.request_id = ctx.requestId;
    if (!asin.isEmpty())
        item.asin = asin;

    if (const auto t = firstNodeText(doc.eval(node, QStringLiteral("div//a[@class='a-link-normal']/span/text()"))))
        item.question = simplified(*t);
    for (const QString& text : allNodeTexts(doc.eval(
             node,
             QStringLiteral("div//div[contains(@id,'question-')]/following-sibling::div/div/div[2]/span[1]/text()|"
                            "div//div[contains(@id,'question-')]/following-sibling::div//span[@class='askLongText']/"
                            "text()"))))
        item.answer += simplified(text);
    if (const auto t = firstNodeText(doc.eval(node, QStringLiteral("div//span[@class='a-profile-name']/text()"))))
        item.responder = simplified(*t);
    if (const auto t =
            firstNodeText(doc.eval(node, QStringLiteral("div//a[contains(@class, 'a-profile')]/@href|"
                                                        "div//a[contains(@class, 'askNewAuthorBadge')]/@href"))))
        item.responder_url = simplified(ctx.origin + *t);
    if (const auto t = firstNodeText(doc.eval(
            node, QStringLiteral("div//a[contains(@class, 'a-profile')]/following-sibling::span/text()|"
                                 "div//a[contains(@class, 'askNewAuthorBadge')]/following-sibling::span/text()"))))
        item.publish_time = afterFirstBlank(simplified(*t));
    return item;
}

} // namespace

QString questionAsin(const QString& startUrl)
{
    if (startUrl.isEmpty())
        return QString();
    return splitPart(startUrl, QStringLiteral("/asin/"), 1, true).left(10);
}

IncrementalParse<AS_QUESTION_ITEM> parseQuestions(const QByteArray& page, const ParseContext& ctx,
                                                  const IncrementalInput& input)
{
    IncrementalParse<AS_QUESTION_ITEM> result;
    const HtmlDocument doc(page);
    // A robot check holds no total; read as data it would pass for an up-to-date product.
    result.state = doc.state();
    if (result.state != PageState::Ok)
        return result;

    result.asin = questionAsin(ctx.task.start_url);
    result.total = readTotal(doc, ctx);
    readIncremental(
        result, doc, ctx, input, QStringLiteral("%1/ask/questions/asin/%2/%3/?sort=SUBMIT_DATE&isAnswered=true"),
        QStringList{QStringLiteral("//div[@cel_widget_id='ask-all-questions-page-desktop-browse']/div/div/div")},
        readQuestion,
        [](const AS_QUESTION_ITEM& q) {
            return QStringList{q.question, q.answer, q.publish_time};
        },
        [](const AS_QUESTION_ITEM& q) { return !q.question.isEmpty(); });
    return result;
}

} // namespace parsers
