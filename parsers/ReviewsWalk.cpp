#include "parsers/ReviewsWalk.h"

#include <QRegularExpression>
#include <QStringList>

namespace parsers {

// The "Next page" control of the pagination, its last item after the "Previous page" one, when it
// is a link (the last page shows it without one), joined to the origin; a link that lost the
// order of the listing is asked for newest first again.
QString nextPageUrl(const HtmlDocument& doc, const QString& origin)
{
    const auto link =
        firstNodeText(doc.eval(QStringLiteral("//ul[@class='a-pagination']/li[position()>1][last()]/a/@href")));
    if (!link || simplified(*link).isEmpty())
        return QString();
    QString url = simplified(*link);
    if (!url.startsWith(QLatin1String("http")))
        url = simplified(origin + url);
    if (!url.contains(QLatin1String("sortBy=")))
        url += (url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + QStringLiteral("sortBy=recent");
    return url;
}

QString listingPageUrl(const QString& url, quint64 page)
{
    static const QRegularExpression number(QStringLiteral("([?&])pageNumber=\\d+"));
    const QString value = QStringLiteral("pageNumber=") + QString::number(page);
    QString out = url;
    const QRegularExpressionMatch match = number.match(out);
    if (match.hasMatch())
        return out.replace(match.capturedStart(0), match.capturedLength(0), match.captured(1) + value);
    const int fragment = out.indexOf(QLatin1Char('#'));
    const QString mark = fragment < 0 ? QString() : out.mid(fragment);
    out = fragment < 0 ? out : out.left(fragment);
    return out + (out.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + value + mark;
}

namespace {

// The star filters of a listing, in the order a split walks them.
const QStringList kStarFilters = {QStringLiteral("five_star"), QStringLiteral("four_star"),
                                  QStringLiteral("three_star"), QStringLiteral("two_star"), QStringLiteral("one_star")};

// The verified-only view of a listing holds the reviews of verified purchases alone, with its own
// counts and its own pages.
const QString kAllReviews = QStringLiteral("reviewerType=all_reviews");
const QString kVerifiedOnly = QStringLiteral("reviewerType=avp_only_reviews");

// Page 1 of the start listing filtered to one star rating, newest first.
QString starListingUrl(const QString& startUrl, const QString& star)
{
    return startUrl + (startUrl.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) +
           QStringLiteral("filterByStar=") + star;
}

// Page `page` of the start listing's verified-only view of one star rating, newest first.
QString verifiedListingUrl(const QString& startUrl, const QString& star, quint64 page)
{
    QString url = startUrl;
    if (url.contains(kAllReviews))
        url.replace(kAllReviews, kVerifiedOnly);
    else
        url += (url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + kVerifiedOnly;
    url = starListingUrl(url, star);
    if (page > 1)
        url += QStringLiteral("&pageNumber=") + QString::number(page);
    return url;
}

} // namespace

QString starFilterOf(const QString& url)
{
    static const QRegularExpression star(QStringLiteral("[?&]filterByStar=([a-z_]+)"));
    return star.match(url).captured(1);
}

bool isVerifiedView(const QString& url)
{
    return url.contains(kVerifiedOnly);
}

int starsOf(const QString& star)
{
    const int at = kStarFilters.indexOf(star);
    return at < 0 ? 0 : int(kStarFilters.size()) - at;
}

QString firstStarListingUrl(const QString& startUrl)
{
    return starListingUrl(startUrl, kStarFilters.first());
}

// A star's listing that offered more than its pages serve goes on with the star's verified view,
// from the page past the verified reviews of the star this crawl read (they are that view's newest
// ones); then the next star; after the last one, the crawl counts what it read against the total
// of the first page.
void nextListing(IncrementalParse<AS_REVIEW_ITEM>& result, const ParseContext& ctx, const IncrementalInput& input,
                 const QString& star, bool verifiedView)
{
    const bool capped = result.cappedAt;
    result.cappedAt = false;
    if (capped && !verifiedView) {
        int verified = input.crawlVerifiedByStar.value(starsOf(star));
        for (const AS_REVIEW_ITEM& item : result.items)
            if (item.is_verified_purchase != 0 && qRound(item.product_score) == starsOf(star))
                ++verified;
        const quint64 page = quint64(verified) / 10 + 1;
        if (page <= kReviewsPageCap) {
            result.nextUrl = verifiedListingUrl(ctx.task.start_url, star, page);
            return;
        }
    }
    const int at = kStarFilters.indexOf(star);
    if (at >= 0 && at + 1 < kStarFilters.size()) {
        result.nextUrl = starListingUrl(ctx.task.start_url, kStarFilters.at(at + 1));
        return;
    }
    const quint64 read = quint64(input.crawlIds.size() + input.crawlKeys.size() + result.items.size());
    result.cappedAt = input.listingTotal > 0 && read < input.listingTotal;
}

} // namespace parsers
