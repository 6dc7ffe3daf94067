/*
 * Sorts request headers by whether their name carries a credential, joins the two groups again,
 * and turns the sensitive group into JSON text and back. A single name test decides the split,
 * while the merge compares names on its own, also ignoring case. Writer and reader of the text
 * form are a pair, so its format can only change in both.
 */
#include "settings/SensitiveHeaders.h"

#include <QJsonDocument>
#include <QJsonObject>

bool isSensitiveHeader(const QString& name)
{
    // Header names are case-insensitive on the wire, so "cookie" is as secret as "Cookie".
    for (const char* secret : {"Cookie", "Authorization", "Proxy-Authorization"}) {
        if (name.compare(QLatin1String(secret), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

HeaderSplit splitSensitiveHeaders(const QVariantMap& headers)
{
    HeaderSplit split;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        (isSensitiveHeader(it.key()) ? split.sensitive : split.plain).insert(it.key(), it.value());
    return split;
}

QVariantMap mergeHeaders(const QVariantMap& plain, const QVariantMap& sensitive)
{
    QVariantMap merged = plain;
    // Keys of a QVariantMap are case-sensitive, so insert() alone would keep "cookie" from `plain`
    // beside "Cookie" from `sensitive`; the inner loop removes the old spelling first.
    for (auto it = sensitive.cbegin(); it != sensitive.cend(); ++it) {
        // Two entries for one header would both be sent; the one put over wins.
        for (auto old = merged.begin(); old != merged.end();) {
            if (old.key().compare(it.key(), Qt::CaseInsensitive) == 0)
                old = merged.erase(old);
            else
                ++old;
        }
        merged.insert(it.key(), it.value());
    }
    return merged;
}

QString sensitiveHeadersText(const QVariantMap& sensitive)
{
    if (sensitive.isEmpty())
        return {};
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(sensitive)).toJson(QJsonDocument::Compact));
}

QVariantMap sensitiveHeadersFromText(const QString& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    return document.isObject() ? document.object().toVariantMap() : QVariantMap();
}
