#include "parsers/Parsers.h"
#include "parsers/Toolkit.h"

#include <QDateTime>

namespace parsers {

namespace {

QString previousPageUrl(const HtmlDocument& doc, const QString& origin)
{
    const auto link = firstNodeText(doc.eval(QStringLiteral("//ul[@class='a-pagination']/li[1]/a/@href")));
    // An empty link would send the crawl to the storefront's home page.
    if (!link || simplified(*link).isEmpty())
        return QString();
    return simplified(origin + *link);
}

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
    ensureLibxmlInitialised();
    const HtmlDocument doc(page);
    // A robot check holds no total; read as data it would pass for an up-to-date product.
    result.state = doc.state();
    if (result.state != PageState::Ok)
        return result;

    result.asin = questionAsin(ctx.task.start_url);
    const quint64 stored = input.storedCount;
    result.total = readTotal(doc);
    result.firstPage = ctx.task.start_url == input.requestUrl;

    if (result.firstPage) {
        if (const quint64 jump = jumpPage(result.total, stored)) {
            result.jumpUrl = QStringLiteral("%1/ask/questions/asin/%2/%3/?sort=SUBMIT_DATE&isAnswered=true")
                                 .arg(ctx.origin, result.asin, QString::number(jump));
            // A jump back to this very page would be requested again on every visit.
            if (result.jumpUrl != input.requestUrl)
                return result;
            result.jumpUrl.clear();
        }
    }
    if (result.total == stored) {
        result.upToDate = true;
        return result;
    }

    const XPathResult list =
        doc.eval(QStringLiteral("//div[@cel_widget_id='ask-all-questions-page-desktop-browse']/div/div/div"));
    result.state = listState(list);
    if (result.state != PageState::Ok)
        return result;

    const QDateTime now = ctx.now.isValid() ? ctx.now : QDateTime::currentDateTime();
    for (int i = 0; i < list.size(); ++i) {
        AS_QUESTION_ITEM item = readQuestion(doc, list.node(i), ctx, result.asin);
        if (stored > 0 && matchesMarker({item.question, item.answer, item.publish_time}, input.marker)) {
            result.stoppedAtMarker = true;
            break;
        }
        if (item.question.isEmpty())
            continue;
        item.status = 1;
        item.create_time = now;
        item.update_time = now;
        result.items.append(item);
    }

    result.previousUrl = previousPageUrl(doc, ctx.origin);
    result.finished = result.previousUrl.isEmpty();
    return result;
}

} // namespace parsers
