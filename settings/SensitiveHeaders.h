#pragma once

#include <QString>
#include <QVariantMap>

// The headers of the Headers setting that carry a session or a password (Cookie, Authorization,
// Proxy-Authorization, in any case). Their values are kept apart from the other headers: the
// settings file, a plain file, never holds them; the window keeps them in the encrypted database.
bool isSensitiveHeader(const QString& name);

struct HeaderSplit
{
    QVariantMap plain;     // what the settings file may keep
    QVariantMap sensitive; // what it never keeps
};
HeaderSplit splitSensitiveHeaders(const QVariantMap& headers);

// The headers as sent and shown: `plain` with every entry of `sensitive` put over it. An entry of
// `sensitive` replaces the entry of `plain` whose name differs only in case.
QVariantMap mergeHeaders(const QVariantMap& plain, const QVariantMap& sensitive);

// The stored form of the sensitive headers: a compact JSON object, "" when there are none. A text
// that is no JSON object reads as no headers.
QString sensitiveHeadersText(const QVariantMap& sensitive);
// The name they are kept under among the database's secrets.
inline const char* const kSensitiveHeadersSecret = "Headers";
QVariantMap sensitiveHeadersFromText(const QString& text);
