#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

// The header set a browser sends with the page it asks for, named by its user agent: Chrome and
// Edge their client hints (sec-ch-ua, sec-ch-ua-mobile, sec-ch-ua-platform) of the agent's
// version, every browser its own Accept, Accept-Encoding and the configured language, in the
// order that browser sends them. The downloader and the web engine both send this set, so the
// storefront meets one browser.
namespace browserheaders {

using Headers = QList<QPair<QByteArray, QByteArray>>;

enum class Family
{
    Other, // an agent of no browser named below: the configured headers as they are
    Chrome,
    Edge,
    Firefox,
    Safari
};

Family familyOf(const QString& agent);

// The set for `agent` (empty: no User-Agent, the configured three), from the configured values
// (a configured Accept or Accept-Encoding other than the program's default wins over the
// browser's own).
Headers forAgent(const QString& agent, const QVariantMap& configured);

// The sec-ch-ua value of a Chromium-based browser of this brand and major version.
QByteArray clientHintBrands(const QString& brand, int majorVersion);

} // namespace browserheaders
