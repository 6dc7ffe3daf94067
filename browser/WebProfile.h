#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QPointer>

#include <memory>

class CookieStore;
class QNetworkCookieJar;
class QWebEngineCookieStore;
class QWebEngineProfile;

// The web engine's profile of one cookie jar: off the record, so the engine writes no cookie,
// cache or local storage to disk, and its cookie store kept in step with the program's jar both
// ways (a sign-in in the window reaches the downloader; a cookie the downloader was given reaches
// the web engine). The page loader and the sign-in window share it.
class WebProfile : public QObject
{
    Q_OBJECT

public:
    // The profile of `jar` (null: a profile of no jar), made at the first call and kept while
    // someone holds it.
    static std::shared_ptr<WebProfile> of(QNetworkCookieJar* jar);
    ~WebProfile() override;

    QWebEngineProfile* profile() const { return m_profile; }

private:
    explicit WebProfile(QNetworkCookieJar* jar);
    void fromEngine(const QNetworkCookie& cookie, bool added);
    void toEngine(const QNetworkCookie& cookie, bool added);
    bool jarHolds(const QNetworkCookie& cookie) const;

    QPointer<CookieStore> m_jar;
    QWebEngineProfile* m_profile = nullptr;
    QWebEngineCookieStore* m_cookies = nullptr;
    bool m_fromEngine = false;
};
