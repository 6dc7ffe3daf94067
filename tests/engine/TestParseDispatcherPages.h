#pragma once

// Review and question pages of a made-up product, newest first, ten to a page, as the storefront
// serves them. Item n (1 = oldest) always has the same texts, so a second crawl of a grown product
// meets the rows of the first one again.

#include <QByteArray>
#include <QString>
#include <QVector>

namespace testpages {

inline QString reviewsStartPath(const QString& asin)
{
    // Tests compare whole request targets with this, so the query's order and spelling count.
    return QStringLiteral("/product-reviews/%1/?ie=UTF8&reviewerType=all_reviews&sortBy=recent").arg(asin);
}

inline QString reviewsPagePath(const QString& asin, int page)
{
    // Page 1 therefore has two addresses, with and without pageNumber, and a crawl may ask for
    // both.
    return reviewsStartPath(asin) + QStringLiteral("&pageNumber=%1").arg(page);
}

inline QString questionsPagePath(const QString& asin, int page)
{
    return QStringLiteral("/ask/questions/asin/%1/%2/?sort=SUBMIT_DATE&isAnswered=true").arg(asin).arg(page);
}

inline QString escaped(const QString& text)
{
    // Turns the & of a query into &amp; so it is valid inside an href; a parser has to decode it
    // before following the link.
    return text.toHtmlEscaped();
}

// Page `page` (from 1) of a listing of the reviews `numbers` (newest first), ten to a page, at
// `listingPath` (its pages add "&pageNumber=N"); the count line shows `total`. Review n always has
// the same texts and n % 5 + 1 stars; `withIds` gives it the element id today's storefront writes
// ("R" and digits, the same for review n whatever the listing). Every review is a verified purchase
// but, with `unverifiedEvery` above 0, those whose n it divides.
inline bool verifiedReview(int n, int unverifiedEvery)
{
    return unverifiedEvery <= 0 || n % unverifiedEvery != 0;
}

inline QByteArray reviewsListingPage(const QString& listingPath, const QVector<int>& numbers, int total, int page,
                                     bool withCountLine = true, bool withIds = false, int unverifiedEvery = 0)
{
    QString html =
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Reviews</title></head><body>");
    if (withCountLine)
        html += QStringLiteral("<div data-hook=\"cr-filter-info-review-rating-count\"><span>%1 global ratings | %2 "
                               "global reviews</span></div>")
                    .arg(total * 3)
                    .arg(total);
    html += QStringLiteral("<div id=\"cm_cr-review_list\">");
    const int first = (page - 1) * 10;
    for (int i = first; i < first + 10 && i < numbers.size(); ++i) {
        const int n = numbers.at(i);
        html += (withIds ? QStringLiteral("<div id=\"R%1\" data-hook=\"review\"><div>").arg(n, 8, 10, QLatin1Char('0'))
                         : QStringLiteral("<div data-hook=\"review\"><div>")) +
                QStringLiteral("<a href=\"/gp/profile/r%1\"><span class=\"a-profile-name\">Reviewer %1</span></a>"
                               "<i data-hook=\"review-star-rating\"><span>%2.0 out of 5 stars</span></i>"
                               "<span data-hook=\"review-date\">Reviewed in the United States on Day %1</span>"
                               "<a data-hook=\"format-strip\">Size: Large</a>"
                               "%3"
                               "<span data-hook=\"review-body\"><span>Review body %1</span></span>"
                               "</div></div>")
                    .arg(n)
                    .arg(n % 5 + 1)
                    .arg(verifiedReview(n, unverifiedEvery)
                             ? QStringLiteral("<span data-hook=\"avp-badge\">Verified Purchase</span>")
                             : QString());
    }
    const auto pagePath = [&listingPath](int n) { return listingPath + QStringLiteral("&pageNumber=%1").arg(n); };
    html += QStringLiteral("</div><ul class=\"a-pagination\">");
    if (page > 1)
        html += QStringLiteral("<li><a href=\"%1\">Previous page</a></li>").arg(escaped(pagePath(page - 1)));
    else
        html += QStringLiteral("<li class=\"a-disabled\">Previous page</li>");
    if (first + 10 < numbers.size())
        html +=
            QStringLiteral("<li class=\"a-last\"><a href=\"%1\">Next page</a></li>").arg(escaped(pagePath(page + 1)));
    html += QStringLiteral("</ul></body></html>");
    return html.toUtf8();
}

// Page `page` (from 1) of a product with `total` reviews, newest first.
inline QByteArray reviewsPage(const QString& asin, int total, int page, bool withCountLine = true, bool withIds = false)
{
    QVector<int> numbers;
    for (int n = total; n >= 1; --n)
        numbers.append(n);
    return reviewsListingPage(reviewsStartPath(asin), numbers, total, page, withCountLine, withIds);
}

inline QByteArray questionsPage(const QString& asin, int total, int page)
{
    QString html =
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Questions</title></head><body>");
    const int newest = total - (page - 1) * 10;
    const int oldest = qMax(newest - 9, 1);
    html += QStringLiteral("<div class=\"a-section askPaginationHeaderMessage\"><span>Showing %1-%2 of %3 answered "
                           "questions</span></div>")
                .arg((page - 1) * 10 + 1)
                .arg((page - 1) * 10 + newest - oldest + 1)
                .arg(total);
    html += QStringLiteral("<div cel_widget_id=\"ask-all-questions-page-desktop-browse\"><div><div>");
    for (int n = newest; n >= oldest; --n) {
        html += QStringLiteral("<div class=\"a-fixed-left-grid\"><div>"
                               "<div id=\"question-Q%1\"><a class=\"a-link-normal\" href=\"/ask/q%1\"><span>Question "
                               "%1?</span></a></div>"
                               "<div><div><div>Answer:</div><div><span>Answer %1</span></div></div></div>"
                               "<div><a class=\"a-profile\" href=\"/gp/profile/q%1\"><span "
                               "class=\"a-profile-name\">Responder %1</span></a>"
                               "<span>\u00b7 Day %1</span></div>"
                               "</div></div>")
                    .arg(n);
    }
    html += QStringLiteral("</div></div></div><ul class=\"a-pagination\">");
    if (page > 1)
        html +=
            QStringLiteral("<li><a href=\"%1\">Previous page</a></li>").arg(escaped(questionsPagePath(asin, page - 1)));
    else
        html += QStringLiteral("<li class=\"a-disabled\">Previous page</li>");
    html += QStringLiteral("</ul></body></html>");
    return html.toUtf8();
}

} // namespace testpages
