#include "settings/Settings.h"

#include "settings/DeliveryPlaces.h"
#include "settings/SettingsTable.h"

#include <QSettings>

// The settings page: the values as the page shows them, and the page taken back, field by field
// in the page's order, each as its row says.

namespace {
using Type = SettingRow::Type;
} // namespace

void Settings::showOnPage(const SettingRow& row, SettingsPageValues& page) const
{
    if (row.pageIndex) {
        const QString name = text(row.key);
        page.*row.pageIndex = name.isEmpty() ? -1 : nameList(row).indexOf(name);
    } else if (row.pageFlag) {
        page.*row.pageFlag = flag(row.key);
    } else if (row.pageText) {
        switch (row.type) {
        case Type::Number:
        case Type::Port:
            page.*row.pageText = QString::number(number(row.key));
            break;
        case Type::Headers:
            page.*row.pageText = headersText();
            break;
        case Type::Agents:
            page.*row.pageText = userAgentsText();
            break;
        case Type::Places:
            page.*row.pageText = deliveryplaces::text(value(row.key).toMap());
            break;
        default:
            page.*row.pageText = text(row.key);
            break;
        }
    }
}

SettingsPageValues Settings::pageValues() const
{
    SettingsPageValues page;
    for (const SettingRow* row : settingstable::pageRows())
        showOnPage(*row, page);
    return page;
}

int Settings::applyPage(const SettingsPageValues& page, const SavedHook& onSaved)
{
    const int result = applyChangedFields(page, onSaved);
    // The keys written before a rejected field stay written.
    if (m_store)
        m_store->sync();
    return result;
}

// One field of the page: taken over and written only when it differs from the in-memory value.
int Settings::applyField(const SettingRow& row, const SettingsPageValues& page, const SavedHook& onSaved)
{
    SettingsPageValues shown;
    showOnPage(row, shown);
    if (row.pageIndex) {
        const int selected = page.*row.pageIndex;
        const QStringList& list = nameList(row);
        if (list.indexOf(text(row.key)) == selected || selected < 0 || selected >= list.size())
            return Accepted;
        take(row, list.at(selected));
    } else if (row.pageFlag) {
        if (page.*row.pageFlag == shown.*row.pageFlag)
            return Accepted;
        take(row, page.*row.pageFlag);
    } else if (row.type == Type::Number || row.type == Type::Port) {
        const int candidate = row.parsedNumber(page.*row.pageText);
        if (candidate == number(row.key))
            return Accepted;
        if (take(row, candidate) != Accepted)
            return row.pageRejection;
        if (row.type == Type::Port && number(row.key) == (shown.*row.pageText).toInt())
            return Accepted;
    } else {
        if (page.*row.pageText == shown.*row.pageText)
            return Accepted;
        const QVariant before = value(row.key);
        // An agent typed on the page must be one a browser could send; a stored list is kept as is.
        if (row.type == Type::Agents) {
            for (QString line : (page.*row.pageText).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                if (line.endsWith(QLatin1Char('\r')))
                    line.chop(1);
                if (!line.isEmpty() && !isWellFormedUserAgent(line)) {
                    warn(tr(row.refusedText).arg(line));
                    return row.pageRejection;
                }
            }
        }
        if (take(row, page.*row.pageText) != Accepted)
            return row.pageRejection;
        // The proxy's names are written only when they changed; a path always is (also when the
        // setter kept the old one because the text was empty).
        if ((row.type == Type::Text || row.type == Type::Choice) && value(row.key) == before)
            return Accepted;
    }
    saved(row.key, onSaved);
    return Accepted;
}

// A proxy of a kind other than None needs a host and a port within MinProxyPort..65535. It is
// checked as a whole before any of its keys is taken, so the proxy in force stays whole.
QString Settings::proxyRefusal(const QString& type, const QString& host, int port, int* rejection) const
{
    if (!proxyTypes().contains(type) || type == proxyTypes().first())
        return QString();
    const SettingRow& hostRow = settingstable::row(Key::ProxyHost);
    if (host.trimmed().isEmpty()) {
        if (rejection)
            *rejection = hostRow.pageRejection;
        return tr("%1 !", "a refused setting: its sentence").arg(tr(hostRow.belowText));
    }
    const SettingRow& portRow = settingstable::row(Key::ProxyPort);
    if (port < MinProxyPort || port > portRow.maximum) {
        if (rejection)
            *rejection = portRow.pageRejection;
        const bool below = port < MinProxyPort;
        return tr("%1 %2 !", "a refused setting: its sentence and its bound")
            .arg(tr(below ? portRow.belowText : portRow.aboveText))
            .arg(below ? MinProxyPort : portRow.maximum);
    }
    return QString();
}

int Settings::refusedProxy(const SettingsPageValues& page) const
{
    int rejection = Accepted;
    const QString why = proxyRefusal(page.proxyType, page.proxyHost,
                                     settingstable::row(Key::ProxyPort).parsedNumber(page.proxyPort), &rejection);
    if (why.isEmpty())
        return Accepted;
    warn(why);
    return rejection;
}

int Settings::applyChangedFields(const SettingsPageValues& page, const SavedHook& onSaved)
{
    for (const SettingRow* row : settingstable::pageRows()) {
        if (row->key == Key::ProxyType) {
            const int refused = refusedProxy(page);
            if (refused != Accepted)
                return refused;
        }
        const int result = applyField(*row, page, onSaved);
        if (result != Accepted)
            return result;
    }
    return Accepted;
}
