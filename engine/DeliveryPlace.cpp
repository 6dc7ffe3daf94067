#include "engine/DeliveryPlace.h"

#include "engine/Downloader.h"
#include "engine/Ids.h"
#include "logging/Logger.h"
#include "parsers/LocationPicker.h"
#include "settings/DeliveryPlaces.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

namespace {

// A postcode as the header may write it: without spaces and hyphens, in capitals.
QString compact(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (!c.isSpace() && c != QLatin1Char('-'))
            out += c.toUpper();
    return out;
}

} // namespace

DeliveryPlace::DeliveryPlace(Database& database, const Settings& settings, Logger& logger, const Sites& sites,
                             QObject* parent)
    : QObject(parent), m_database(database), m_settings(settings), m_logger(logger), m_sites(sites)
{
}

DeliveryPlace::~DeliveryPlace()
{
    // Nothing held is let go on the way out: the chain that waits is going too.
    m_waiting.clear();
    for (const QPointer<QNetworkReply>& reply : m_replies) {
        if (!reply)
            continue;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void DeliveryPlace::setPlaces(const QVariantMap& places)
{
    for (auto it = m_applied.begin(); it != m_applied.end();) {
        if (places.value(it.key()).toString() != it.value())
            it = m_applied.erase(it);
        else
            ++it;
    }
    m_places = places;
}

bool DeliveryPlace::shows(const QString& line, const QString& place)
{
    if (line.isEmpty() || place.trimmed().isEmpty())
        return false;
    switch (deliveryplaces::kindOf(place)) {
    case deliveryplaces::Kind::Postcode: {
        if (compact(line).contains(compact(place)))
            return true;
        // "SW1A 1AA" is written "SW1A 1": the outward code and the first character of the rest.
        const QStringList parts = place.simplified().split(QLatin1Char(' '));
        return parts.size() == 2 &&
               line.contains(parts.at(0) + QLatin1Char(' ') + parts.at(1).left(1), Qt::CaseInsensitive);
    }
    case deliveryplaces::Kind::Country:
        // A country's name as a whole word: "DE" is no part of "Deliver".
        for (const QString& name : deliveryplaces::countryNames(deliveryplaces::countryCode(place))) {
            const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(name)),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::UseUnicodePropertiesOption);
            if (word.match(line).hasMatch())
                return true;
        }
        return false;
    case deliveryplaces::Kind::Invalid:
        break;
    }
    return false;
}

DeliveryPlace::Storefront DeliveryPlace::storefrontOf(quint64 taskId, const QString& url)
{
    QString code = m_taskSites.value(taskId);
    if (code.isEmpty()) {
        const Database::Read<std::optional<AS_TASK>> task = m_database.task(taskId);
        if (task.ok && task.value)
            code = task.value->site;
        if (!code.isEmpty())
            m_taskSites.insert(taskId, code);
    }
    Storefront storefront;
    const QString origin = m_sites.origin(code);
    const QUrl originUrl(origin);
    const QUrl requestUrl(url, QUrl::TolerantMode);
    // Images come from another host: only the storefront's own pages carry its place.
    if (origin.isEmpty() || requestUrl.host().compare(originUrl.host(), Qt::CaseInsensitive) != 0 ||
        requestUrl.port(-1) != originUrl.port(-1))
        return storefront;
    storefront.code = code;
    storefront.origin = origin;
    storefront.host = originUrl.host().toLower();
    return storefront;
}

bool DeliveryPlace::beforeRequest(const AS_REQUEST& request, std::function<void()> proceed)
{
    if (m_places.isEmpty() || !m_manager)
        return false;
    const Storefront storefront = storefrontOf(request.task_id, request.url);
    const QString place = m_places.value(storefront.code).toString();
    if (storefront.code.isEmpty() || place.isEmpty())
        return false;
    if (m_applied.value(storefront.code) == place && !m_waiting.contains(storefront.code))
        return false;
    const bool started = m_waiting.contains(storefront.code);
    m_waiting[storefront.code].append(std::move(proceed));
    if (!started)
        apply(storefront, place, m_settings.userAgentList().value(0));
    return true;
}

QNetworkReply* DeliveryPlace::send(const QString& url, const QString& userAgent, const QByteArray* body,
                                   const QList<QPair<QByteArray, QByteArray>>& extra)
{
    // As the downloader asks (the user's own headers among them, a pasted Cookie too), except
    // that Accept-Encoding is left to the network stack, which then inflates what it asked for.
    QVariantMap headers = m_settings.headers();
    headers.remove(QStringLiteral("Accept-Encoding"));
    QNetworkRequest request = Downloader::request(QUrl(url), headers, userAgent);
    request.setRawHeader("Accept-Encoding", QByteArray());
    for (const auto& header : extra)
        request.setRawHeader(header.first, header.second);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setTransferTimeout(m_timeoutMs);
    QNetworkReply* reply = body ? m_manager->post(request, *body) : m_manager->get(request);
    m_replies.append(reply);
    return reply;
}

// First the storefront's front page, whose header holds the picker and its token.
void DeliveryPlace::apply(const Storefront& storefront, const QString& place, const QString& userAgent)
{
    QNetworkReply* reply = send(storefront.origin + QLatin1Char('/'), userAgent, nullptr, {});
    connect(reply, &QNetworkReply::finished, this, [this, reply, storefront, place, userAgent] {
        reply->deleteLater();
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError) {
            finish(storefront, place, false, code > 0 ? QStringLiteral("HTTP %1").arg(code) : reply->errorString());
            return;
        }
        postAddressChange(storefront, place, userAgent, reply->readAll());
    });
}

void DeliveryPlace::postAddressChange(const Storefront& storefront, const QString& place, const QString& userAgent,
                                      const QByteArray& page)
{
    const parsers::LocationPicker picker = parsers::locationPicker(page, storefront.code);
    noteLine(storefront.host, picker.deliveryLine);
    if (shows(picker.deliveryLine, place)) {
        finish(storefront, place, true, QString()); // already in force
        return;
    }
    if (picker.token.isEmpty()) {
        finish(storefront, place, false, tr("the storefront's page has no location picker to ask with"));
        return;
    }

    // What the picker sends: the kind of place and the place, for the page the popover came from.
    QJsonObject form;
    const QString country = deliveryplaces::countryCode(place);
    if (deliveryplaces::kindOf(place) == deliveryplaces::Kind::Country) {
        form.insert(QStringLiteral("locationType"), QStringLiteral("COUNTRY"));
        form.insert(QStringLiteral("district"), country);
        form.insert(QStringLiteral("countryCode"), country);
    } else {
        form.insert(QStringLiteral("locationType"), QStringLiteral("LOCATION_INPUT"));
        form.insert(QStringLiteral("zipCode"), place.simplified());
    }
    form.insert(QStringLiteral("storeContext"),
                picker.storeContext.isEmpty() ? QStringLiteral("generic") : picker.storeContext);
    form.insert(QStringLiteral("pageType"), picker.pageType.isEmpty() ? QStringLiteral("Gateway") : picker.pageType);
    form.insert(QStringLiteral("deviceType"), QStringLiteral("web"));
    form.insert(QStringLiteral("actionSource"), QStringLiteral("glow"));
    const QByteArray body = QJsonDocument(form).toJson(QJsonDocument::Compact);

    const QString url = storefront.origin + QLatin1String(kAddressChangePath) + QStringLiteral("?actionSource=glow");
    QNetworkReply* reply = send(url, userAgent, &body,
                                {{"Content-Type", "application/json"},
                                 {"anti-csrftoken-a2z", picker.token.toUtf8()},
                                 {"X-Requested-With", "XMLHttpRequest"}});
    connect(reply, &QNetworkReply::finished, this, [this, reply, storefront, place] {
        reply->deleteLater();
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError) {
            finish(storefront, place, false, code > 0 ? QStringLiteral("HTTP %1").arg(code) : reply->errorString());
            return;
        }
        // The answer is a page of its own or a few words of JSON; a page shows the place it took.
        const QByteArray answer = reply->readAll();
        if (reply->header(QNetworkRequest::ContentTypeHeader).toString().contains(QLatin1String("html")))
            noteLine(storefront.host, parsers::locationPicker(answer, storefront.code).deliveryLine);
        finish(storefront, place, true, QString());
    });
}

void DeliveryPlace::finish(const Storefront& storefront, const QString& place, bool ok, const QString& reason)
{
    // Asked once either way: a storefront that refuses is not asked before every page. The check
    // of the pages says what they show.
    m_applied.insert(storefront.code, place);
    QString message =
        QStringLiteral("%1 %2, %3:%4, %5:%6")
            .arg(tr("Apply delivery place"), resultWord(ok), tr("Storefront"), storefront.code, tr("Place"), place);
    if (!reason.isEmpty())
        message += QStringLiteral(", ") + reason;
    m_logger.write(ok ? QtInfoMsg : QtWarningMsg, message);
    const QList<std::function<void()>> waiting = m_waiting.take(storefront.code);
    // From the event loop: the chain goes on outside this reply's signal.
    for (const std::function<void()>& proceed : waiting)
        QTimer::singleShot(0, this, proceed);
}

void DeliveryPlace::noteLine(const QString& host, const QString& line)
{
    if (line.isEmpty() || m_inForce.value(host) == line)
        return;
    m_inForce.insert(host, line);
    emit inForceChanged();
}

void DeliveryPlace::pageParsed(quint64 taskId, const QString& url, const QString& line)
{
    const Storefront storefront = storefrontOf(taskId, url);
    if (storefront.code.isEmpty())
        return;
    noteLine(storefront.host, line);
    const QString place = m_places.value(storefront.code).toString();
    if (place.isEmpty() || shows(line, place) || m_warned.contains(taskId))
        return;
    m_warned.insert(taskId);
    m_logger.write(QtWarningMsg,
                   QStringLiteral("%1 %2, %3:%4, %5:%6, %7:%8, %9")
                       .arg(tr("Check delivery place"), resultWord(false), tr("TaskID"), QString::number(taskId),
                            tr("Delivery"), line.isEmpty() ? tr("none shown") : line, tr("Chosen"), place,
                            tr("the page does not show the place chosen for its storefront")));
    // Asked once more before the next request of the storefront (once per task).
    if (!m_waiting.contains(storefront.code))
        m_applied.remove(storefront.code);
}

void DeliveryPlace::sessionsChanged(const QStringList& sites)
{
    // Signed out: the place went with the session's cookies.
    for (const QString& site : m_sessions) {
        if (sites.contains(site))
            continue;
        if (m_inForce.remove(site) > 0)
            emit inForceChanged();
        for (const QString& code : m_sites.codes())
            if (QUrl(m_sites.origin(code)).host().compare(site, Qt::CaseInsensitive) == 0)
                m_applied.remove(code);
    }
    m_sessions = sites;
}
