#include "engine/PageLoader.h"

#include "sites/Sites.h"

#include <QRegularExpression>

void PageLoader::takeSettings(const PageLoader& other)
{
    m_stepMs = other.m_stepMs;
    m_steps = other.m_steps;
    m_lateLimitMs = other.m_lateLimitMs;
    m_deadlineMs = other.m_deadlineMs;
    m_pressIntervalMs = other.m_pressIntervalMs;
    m_userAgent = other.m_userAgent;
    m_headers = other.m_headers;
}

void NoWindowPageLoader::load(const QUrl&)
{
    Loaded none;
    none.end = Loaded::End::NoWindow;
    emit loaded(none);
}

// The page number goes from the listing's URL with the mark: the listing's page 1 is what the
// storefront serves, and each press shows the next page.
std::optional<PageLoader::Presses> PageLoader::pressesOf(const QUrl& url)
{
    const QString text = url.toString();
    if (!Sites::isPressNextUrl(text))
        return std::nullopt;
    static const QRegularExpression number(QStringLiteral("([?&])pageNumber=(\\d+)(&?)"));
    QString listing = url.toString(QUrl::RemoveFragment);
    Presses presses;
    const QRegularExpressionMatch match = number.match(listing);
    if (match.hasMatch()) {
        presses.presses = qMax(0, match.captured(2).toInt() - 1);
        // "?pageNumber=2&x" keeps its "?", "&pageNumber=2" goes whole.
        const QString keep = match.captured(1) == QLatin1String("?") && !match.captured(3).isEmpty()
                                 ? QStringLiteral("?")
                             : match.captured(1) == QLatin1String("&") ? match.captured(3)
                                                                       : QString();
        listing.replace(match.capturedStart(0), match.capturedLength(0), keep);
    }
    presses.listing = QUrl(listing, QUrl::TolerantMode);
    return presses;
}
