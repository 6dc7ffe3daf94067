#include "parsers/IncrementalFrame.h"

namespace parsers {

namespace {

// "Showing 1-10 of 1,234 answered questions" gives 1234.
quint64 readTotal(const HtmlDocument& doc)
{
    const auto header =
        firstNodeText(doc.eval(QStringLiteral("//div[contains(@class, 'askPaginationHeaderMessage')]/span/text()")));
    if (!header)
        return 0;
    const QString count =
        splitPart(splitPart(simplified(*header), QStringLiteral(" of "), 1, true), QStringLiteral(" "), 0, true);
    return unsignedNumber64(simplified(commasRemoved(count)));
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
    result.total = readTotal(doc);
    readIncremental(
        result, doc, ctx, input, QStringLiteral("%1/ask/questions/asin/%2/%3/?sort=SUBMIT_DATE&isAnswered=true"),
        QStringLiteral("//div[@cel_widget_id='ask-all-questions-page-desktop-browse']/div/div/div"), readQuestion,
        [](const AS_QUESTION_ITEM& q) {
            return QStringList{q.question, q.answer, q.publish_time};
        },
        [](const AS_QUESTION_ITEM& q) { return !q.question.isEmpty(); });
    return result;
}

} // namespace parsers
