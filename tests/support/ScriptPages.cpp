/*
 * Plays a reviews listing whose further pages come only through the page's own script. serve()
 * registers page 1 with the script added, caps the listing's path at one page and puts a handler
 * on the endpoint; the handler cuts the list and the pagination out of what pageOf returns and
 * wraps them in JSON. No token is stored: page and handler both work tokens out with token(), so
 * they agree only while they use the same listing string.
 */
#include "tests/support/ScriptPages.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

namespace scriptpages {

namespace {

const QByteArray kListStart = "<div id=\"cm_cr-review_list\">";
const QByteArray kPaginationStart = "<ul class=\"a-pagination\">";

// The part of `html` from `start` to the end of `end` after it ("" when either is missing).
QByteArray slice(const QByteArray& html, const QByteArray& start, const QByteArray& end)
{
    // `end` is searched from `from` on, so an earlier match does not count. The length includes
    // `end` itself: a start at 10 and a 5-byte end at 50 give 45 bytes from 10.
    const int from = html.indexOf(start);
    const int to = from < 0 ? -1 : html.indexOf(end, from);
    return to < 0 ? QByteArray() : html.mid(from, to + end.size() - from);
}

// The review list runs up to the pagination that follows it.
QByteArray listOf(const QByteArray& html)
{
    // The closing tag is matched together with the pagination start, since a "</div>" alone would
    // stop at the first nested one. pageOf must therefore write the two with nothing between them.
    const QByteArray list = slice(html, kListStart, "</div>" + kPaginationStart);
    return list.left(list.size() - kPaginationStart.size());
}

QByteArray paginationOf(const QByteArray& html)
{
    return slice(html, kPaginationStart, "</ul>");
}

LoopbackStorefront::Response json(const QByteArray& list, const QByteArray& pagination, const QString& next)
{
    QJsonObject object;
    object.insert(QStringLiteral("list"), QString::fromUtf8(list));
    object.insert(QStringLiteral("pagination"), QString::fromUtf8(pagination));
    object.insert(QStringLiteral("token"), next);
    LoopbackStorefront::Response response =
        LoopbackStorefront::page(QJsonDocument(object).toJson(QJsonDocument::Compact));
    // Set after page(), whose name and default argument are meant for HTML pages.
    response.contentType = "application/json; charset=UTF-8";
    return response;
}

} // namespace

QString token(const QString& listing, int page)
{
    // The same listing and page give the same 16 hex digits, which need no escaping in the script
    // or in a query.
    return QString::fromLatin1(
        QCryptographicHash::hash((listing + QString::number(page)).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16));
}

QByteArray withScript(const QByteArray& html, const QString& listing)
{
    // The listener sits on the document because each answer replaces the pagination and the link
    // in it. An empty token still cancels the link's navigation but sends no request.
    const QByteArray script =
        QStringLiteral(
            "<script>(function() {"
            "  var token = '%1';"
            "  document.addEventListener('click', function(event) {"
            "    var link = event.target.closest ? event.target.closest('ul.a-pagination li.a-last a') : null;"
            "    if (!link) return;"
            "    event.preventDefault();"
            "    if (!token) return;"
            "    var request = new XMLHttpRequest();"
            "    request.open('GET', '%2?token=' + encodeURIComponent(token));"
            "    request.onload = function() {"
            "      if (request.status !== 200) return;"
            "      var data = JSON.parse(request.responseText);"
            "      document.getElementById('cm_cr-review_list').outerHTML = data.list;"
            "      document.querySelector('ul.a-pagination').outerHTML = data.pagination;"
            "      token = data.token;"
            "    };"
            "    request.send();"
            "  });"
            "})();</script>")
            .arg(token(listing, 2), QString::fromLatin1(kEndpoint))
            .toUtf8();
    QByteArray out = html;
    const int end = out.lastIndexOf("</body>");
    return end < 0 ? out + script : out.insert(end, script);
}

void serve(LoopbackStorefront& store, const QString& listing, int pages, std::function<QByteArray(int page)> pageOf,
           const Fault* fault)
{
    const QString path = QUrl(listing).path();
    store.setRoute(listing, LoopbackStorefront::page(withScript(pageOf(1), listing)));
    store.setPageCap(path, 1);
    // The handler keeps copies of the listing, the page count and pageOf, but only the pointer to
    // the fault, which has to outlive the handler. A null pointer means no fault.
    store.setHandler(QString::fromLatin1(kEndpoint), [=](const LoopbackStorefront::Hit& hit) {
        if (fault && *fault == Fault::Error)
            return LoopbackStorefront::status(503);
        const QString asked = QUrlQuery(QUrl(hit.target).query()).queryItemValue(QStringLiteral("token"));
        if (fault && *fault == Fault::Unchanged) {
            const QByteArray first = pageOf(1);
            return json(listOf(first), paginationOf(first), asked);
        }
        // With 3 pages, the token of page 2 brings page 2 and the token of page 3; that one brings
        // page 3 and an empty token.
        for (int page = 2; page <= pages; ++page) {
            if (token(listing, page) != asked)
                continue;
            const QByteArray html = pageOf(page);
            return json(listOf(html), paginationOf(html), page < pages ? token(listing, page + 1) : QString());
        }
        return LoopbackStorefront::status(400);
    });
}

} // namespace scriptpages
