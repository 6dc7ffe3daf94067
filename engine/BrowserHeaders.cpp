#include "engine/BrowserHeaders.h"

#include "settings/Settings.h"

#include <QRegularExpression>

namespace browserheaders {

namespace {
int versionAfter(const QString& agent, const QString& token)
{
    const QRegularExpression pattern(QRegularExpression::escape(token) + QStringLiteral("/(\\d+)"));
    return pattern.match(agent).captured(1).toInt();
}

QByteArray platformOf(const QString& agent)
{
    if (agent.contains(QLatin1String("Windows")))
        return "\"Windows\"";
    if (agent.contains(QLatin1String("Macintosh")))
        return "\"macOS\"";
    if (agent.contains(QLatin1String("CrOS")))
        return "\"Chrome OS\"";
    if (agent.contains(QLatin1String("Android")))
        return "\"Android\"";
    if (agent.contains(QLatin1String("Linux")))
        return "\"Linux\"";
    return "\"Unknown\"";
}

// The configured value, unless it is the program's default: then the browser's own.
QByteArray chosen(const QVariantMap& configured, const char* name, const QByteArray& browsers)
{
    const QString key = QLatin1String(name);
    const QString value = configured.value(key).toString();
    if (!configured.contains(key) || value == Settings::defaultHeaders().value(key).toString())
        return browsers;
    return value.toUtf8();
}

const QByteArray kChromiumAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,image/webp,"
                                   "image/apng,*/*;q=0.8,application/signed-exchange;v=b3;q=0.7";
const QByteArray kGeckoAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
// What both the downloader and the web engine can decode.
const QByteArray kEncodings = "gzip, deflate, br";
} // namespace

Family familyOf(const QString& agent)
{
    if (!agent.startsWith(QLatin1String("Mozilla/5.0 (")))
        return Family::Other;
    if (agent.contains(QLatin1String(" Edg/")))
        return Family::Edge;
    if (agent.contains(QLatin1String(" OPR/")))
        return Family::Other;
    if (agent.contains(QLatin1String(" Chrome/")))
        return Family::Chrome;
    if (agent.contains(QLatin1String(" Firefox/")))
        return Family::Firefox;
    if (agent.contains(QLatin1String(" Version/")) && agent.contains(QLatin1String(" Safari/")))
        return Family::Safari;
    return Family::Other;
}

// The brands in the order and with the made-up brand Chromium derives from its major version.
QByteArray clientHintBrands(const QString& brand, int majorVersion)
{
    static const char* const kGreaseChars[] = {" ", "(", ":", "-", ".", "/", ")", ";", "=", "?", "_"};
    static const char* const kGreaseVersions[] = {"8", "99", "24"};
    static const int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    const int seed = qMax(0, majorVersion);
    const QByteArray version = QByteArray::number(majorVersion);
    const QByteArray grease = QByteArray("\"Not") + kGreaseChars[seed % 11] + "A" + kGreaseChars[(seed + 1) % 11] +
                              "Brand\";v=\"" + kGreaseVersions[seed % 3] + "\"";
    const QByteArray entries[3] = {grease, "\"Chromium\";v=\"" + version + "\"",
                                   "\"" + brand.toUtf8() + "\";v=\"" + version + "\""};
    QByteArray ordered[3];
    for (int i = 0; i < 3; ++i)
        ordered[kOrders[seed % 6][i]] = entries[i];
    return ordered[0] + ", " + ordered[1] + ", " + ordered[2];
}

Headers forAgent(const QString& agent, const QVariantMap& configured)
{
    const QByteArray ua = agent.toUtf8();
    const QByteArray language = configured.value(QStringLiteral("Accept-Language")).toString().toUtf8();
    const Family family = familyOf(agent);
    Headers set;
    auto add = [&set](const QByteArray& name, const QByteArray& value) {
        if (!value.isEmpty())
            set.append({name, value});
    };
    switch (family) {
    case Family::Chrome:
    case Family::Edge: {
        const bool edge = family == Family::Edge;
        const int major = versionAfter(agent, edge ? QStringLiteral("Edg") : QStringLiteral("Chrome"));
        add("sec-ch-ua",
            clientHintBrands(edge ? QStringLiteral("Microsoft Edge") : QStringLiteral("Google Chrome"), major));
        add("sec-ch-ua-mobile", agent.contains(QLatin1String("Mobile")) ? "?1" : "?0");
        add("sec-ch-ua-platform", platformOf(agent));
        add("User-Agent", ua);
        add("Accept", chosen(configured, "Accept", kChromiumAccept));
        add("Accept-Encoding", chosen(configured, "Accept-Encoding", kEncodings));
        add("Accept-Language", language);
        return set;
    }
    case Family::Firefox:
        add("User-Agent", ua);
        add("Accept", chosen(configured, "Accept", kGeckoAccept));
        add("Accept-Language", language);
        add("Accept-Encoding", chosen(configured, "Accept-Encoding", kEncodings));
        return set;
    case Family::Safari:
        add("Accept", chosen(configured, "Accept", kGeckoAccept));
        add("User-Agent", ua);
        add("Accept-Language", language);
        add("Accept-Encoding", chosen(configured, "Accept-Encoding", kEncodings));
        return set;
    case Family::Other:
        break;
    }
    for (const char* name : {"Accept", "Accept-Encoding", "Accept-Language"})
        set.append({name, configured.value(QLatin1String(name)).toString().toUtf8()});
    if (!ua.isEmpty())
        set.append({"User-Agent", ua});
    return set;
}

} // namespace browserheaders
