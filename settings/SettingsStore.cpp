#include "settings/Settings.h"

#include "settings/DeliveryPlaces.h"
#include "settings/SensitiveHeaders.h"
#include "settings/SettingsTable.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

// The per-user store: each key read through its row's setter, and written in its row's stored form.

namespace {
constexpr const char* kStoreOrganisation = "Korvane";
constexpr const char* kStoreApplication = "VORLENT";

using Type = SettingRow::Type;
} // namespace

void Settings::openStore()
{
    m_store =
        std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                    QString::fromLatin1(kStoreOrganisation), QString::fromLatin1(kStoreApplication));
}

QString Settings::storedLogsPath() const
{
    return m_store ? m_store->value(keyName(Key::LogsPath)).toString() : QString();
}

bool Settings::storeHoldsSettings() const
{
    if (!m_store)
        return false;
    for (const SettingRow& row : settingstable::rows())
        if (m_store->contains(QString::fromLatin1(row.storedName)))
            return true;
    return false;
}

// A key the store lacks (a file written by an older version, by hand, or cut short) reads as
// its default, silently; a key that is there goes through the row's setter and its checks.
void Settings::read(const SettingRow& row)
{
    const QString name = QString::fromLatin1(row.storedName);
    if (!m_store->contains(name)) {
        assign(row.key, defaultValue(row));
        return;
    }
    const QVariant raw = m_store->value(name);
    switch (row.type) {
    case Type::Flag:
        take(row, raw.toBool());
        return;
    case Type::Number:
        // A stored value out of a ceiling's range warns and is brought into it.
        if (row.hasCeiling())
            assign(row.key, qBound(row.minimum, row.parsedNumber(raw), row.maximum));
        take(row, row.hasCeiling() ? row.parsedNumber(raw) : raw.toInt());
        return;
    case Type::Port:
        take(row, raw.toInt());
        return;
    case Type::Places: {
        // Stored as a JSON object; a text that is none, or names what the page would refuse,
        // leaves no place chosen rather than a wrong one.
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(raw.toString().toUtf8(), &error);
        const QVariantMap places = document.object().toVariantMap();
        if (error.error != QJsonParseError::NoError || !document.isObject() ||
            !deliveryplaces::isValid(places, m_siteCodes)) {
            warn(tr("Parse delivery places failed!"));
            assign(row.key, QVariantMap());
            return;
        }
        assign(row.key, places);
        return;
    }
    case Type::Path:
        // A missing folder key keeps the default folder: an empty images path would put the
        // downloads at the root of the file system.
        if (text(row.key).isEmpty())
            assign(row.key, defaultValue(row));
        take(row, raw.toString());
        return;
    default:
        take(row, raw.toString());
        return;
    }
}

void Settings::load(const std::function<void()>& languageRead)
{
    if (!m_store)
        return;
    for (const SettingRow& row : settingstable::rows()) {
        read(row);
        if (row.key == Key::Language && languageRead)
            languageRead();
    }
    // A file written before the page refused them, or by hand, may name half a proxy: said as the
    // page says it. The values stay as they are (the page shows them to be mended).
    const QString proxy = proxyRefusal();
    if (!proxy.isEmpty())
        warn(proxy);
}

QVariant Settings::storedForm(const SettingRow& row) const
{
    const QVariant current = value(row.key);
    switch (row.type) {
    case Type::Name:
        // A name outside its list is not written.
        return nameList(row).contains(current.toString()) ? current : QVariant();
    case Type::Number:
    case Type::Port:
        return qint32(current.toInt());
    case Type::Headers:
        // The settings file is plain text: a session cookie or a password stays out of it.
        return indentedJson(splitSensitiveHeaders(current.toMap()).plain);
    case Type::Agents:
        return userAgentsText();
    case Type::Places:
        return QString::fromUtf8(
            QJsonDocument(QJsonObject::fromVariantMap(current.toMap())).toJson(QJsonDocument::Compact));
    default:
        return current;
    }
}

void Settings::save(Key key)
{
    if (!m_store)
        return;
    const QVariant stored = storedForm(settingstable::row(key));
    if (stored.isValid())
        m_store->setValue(keyName(key), stored);
}

void Settings::saveAll()
{
    if (!m_store)
        return;
    for (Key key : allKeys())
        save(key);
    m_store->sync();
}
