#include "TestCrawlHarness.h"

#include "app/NetworkSettingsPanel.h"
#include "app/SignInWindow.h"
#include "engine/CookieStore.h"
#include "engine/Engine.h"
#include "records/Records.h"
#include "settings/SensitiveHeaders.h"
#include "tests/engine/TestParseDispatcherPages.h"

#include "ui_Widget.h"

#include "browser/Browser.h"
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSettings>
#include <QtTest>

// Signed-in crawling through the real window against a loopback storefront whose reviews pages
// answer the sign-in page unless the request carries its session cookie, and whose /ap/signin
// form sets that cookie: the wall pauses the task with a notice, signing in through the real web
// view lets the same task store its reviews, the session outlives a restart and not a sign-out,
// the user's own Cookie header reaches the storefront, and no cookie value is left in the log or
// in the database file's plain bytes. The proxy's password, and the Cookie and Authorization
// headers of the Headers setting, stay out of the settings file.
class TestSessions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loggedOutCrawlStopsAtTheWall();
    void otherTasksGoOnPastTheWall();
    void signInThroughTheWebViewThenCrawl();
    void sessionOutlivesRestartNotSignOut();
    void forgetAllSessions();
    void userCookieHeaderIsMerged();
    void proxyPasswordStaysInTheDatabase();
    void sensitiveHeadersStayInTheDatabase_data();
    void sensitiveHeadersStayInTheDatabase();
    void oldSettingsFileIsMigrated_data();
    void oldSettingsFileIsMigrated();
    void settingsStartedAfreshForgetTheHeaders();

private:
    QVariant id(quint64 value) const { return QVariant::fromValue(value); }
    bool signIn();
    quint64 crawlReviews();
    CookieStore& cookies() const { return *m_crawl.window()->engine()->cookieStore(); }
    QString notice() const;
    QStringList logFileText() const;
    // Fails the case when the raw settings file holds `value`, or the log does.
    void verifyNotInTheSettingsFileOrLog(const QByteArray& value);
    // A reviews crawl behind the sign-in page, signed in by the Cookie header alone: every
    // request carries the header's cookies and `authorization` (unless empty).
    void verifyPastedCookieIsSent(const QByteArray& authorization);

    LoopbackStorefront m_store;
    TestCrawlHarness m_crawl;
};

namespace {
const QString kAsin = QStringLiteral("B0SESSION1");
const QString kOpenAsin = QStringLiteral("B0OPENREV1"); // its reviews need no session
const QByteArray kToken = "tok-4711-SeCrEt";
const QByteArray kUserCookie = "pref-5522-UsErVaLuE";
const QByteArray kBearer = "bearer-6633-SeCrEt";
// A Cookie header pasted from a browser signed in to the storefront.
const QString kPastedCookie = QStringLiteral("session-token=%1; pref=%2").arg(QString(kToken), QString(kUserCookie));

const QByteArray kSignInPage = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Sign-In</title></head><body>"
                               "<form name=\"signIn\" method=\"post\" action=\"/ap/signin\">"
                               "<input type=\"email\" name=\"email\" id=\"ap_email\">"
                               "<input type=\"password\" name=\"password\" id=\"ap_password\">"
                               "<input type=\"submit\" id=\"signInSubmit\" value=\"Sign in\"></form></body></html>";

bool signedIn(const LoopbackStorefront::Hit& hit)
{
    return hit.headers.value("cookie").contains("session-token=" + kToken);
}
} // namespace

void TestSessions::initTestCase()
{
    TestCrawlHarness::prepareProcess();
    QVERIFY(m_store.start());
    // The reviews of the product, or the sign-in page for a request without the session.
    m_store.setHandler(QStringLiteral("/product-reviews/%1/").arg(kAsin), [](const LoopbackStorefront::Hit& hit) {
        return signedIn(hit) ? LoopbackStorefront::page(testpages::reviewsPage(kAsin, 8, 1))
                             : LoopbackStorefront::page(kSignInPage);
    });
    m_store.setRoute(QStringLiteral("/product-reviews/%1/").arg(kOpenAsin),
                     LoopbackStorefront::page(testpages::reviewsPage(kOpenAsin, 5, 1)));
    m_store.setHandler(QStringLiteral("/ap/signin"), [](const LoopbackStorefront::Hit& hit) {
        if (hit.method != "POST")
            return LoopbackStorefront::page(kSignInPage, LoopbackStorefront::Encoding::None);
        if (!hit.body.contains("email=ana%40example.com") || !hit.body.contains("password=pw"))
            return LoopbackStorefront::page(kSignInPage, LoopbackStorefront::Encoding::None);
        LoopbackStorefront::Response r = LoopbackStorefront::redirect("/");
        const QByteArray expires =
            QLocale::c().toString(QDateTime::currentDateTimeUtc().addYears(1), "ddd, dd MMM yyyy hh:mm:ss").toLatin1();
        r.headers.append({"Set-Cookie", "session-token=" + kToken + "; Path=/; Expires=" + expires + " GMT; HttpOnly"});
        r.headers.append({QByteArray("Set-Cookie"), QByteArray("session-id=sid-0815; Path=/")});
        return r;
    });
    m_store.setHandler(QStringLiteral("/"), [](const LoopbackStorefront::Hit& hit) {
        const QByteArray greeting = signedIn(hit) ? "Hello, Ana" : "Hello, sign in";
        return LoopbackStorefront::page("<html><body><a id=\"nav-link-accountList\"><span "
                                        "id=\"nav-link-accountList-nav-line-1\">" +
                                            greeting + "</span></a></body></html>",
                                        LoopbackStorefront::Encoding::None);
    });
}

void TestSessions::init()
{
    m_store.clearHits();
    QVERIFY(m_crawl.open(m_store));
    m_crawl.window()->setSystemTrayAvailable([] { return false; });
}

void TestSessions::cleanup()
{
    if (m_crawl.window()) {
        // The headers of one case are not the next case's.
        m_crawl.window()->settings().setHeaderMap(Settings::defaultHeaders());
        m_crawl.window()->settings().save(Settings::Key::Headers);
    }
    m_crawl.close();
}

QString TestSessions::notice() const
{
    return QStringLiteral("127.0.0.1 asked to sign in: use Options → Sign in to storefront, "
                          "then Start the task again");
}

QStringList TestSessions::logFileText() const
{
    QStringList texts;
    QDirIterator it(m_crawl.window()->settings().logsPath(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            texts << QString::fromUtf8(file.readAll());
    }
    return texts;
}

// Signs in through the window's own web view: the page loaded, the form filled and submitted.
bool TestSessions::signIn()
{
    Widget& window = *m_crawl.window();
    window.form()->listSites->setCurrentIndex(window.sites().codes().indexOf(QStringLiteral("US")));
    window.signInAct()->trigger();
    SignInWindow* signInWindow = window.signInWindow();
    if (!signInWindow || !signInWindow->isVisible())
        return false;
    QSignalSpy loaded(signInWindow->browser(), &Browser::loadFinished);
    if (!loaded.wait(30000) || !loaded.first().first().toBool())
        return false;
    if (signInWindow->browser()->url().path() != QLatin1String("/ap/signin"))
        return false;
    loaded.clear();
    signInWindow->browser()->runScript(QStringLiteral("document.getElementById('ap_email').value = 'ana@example.com';"
                                                      "document.getElementById('ap_password').value = 'pw';"
                                                      "document.getElementById('signInSubmit').click();"));
    // The post, its redirect, and the home page greeting the account.
    for (int i = 0; i < 3 && signInWindow->browser()->url().path() != QLatin1String("/"); ++i)
        loaded.wait(30000);
    // The greeting is read once the home page has loaded; wait for it rather than a set time.
    if (!QTest::qWaitFor([&] { return signInWindow->accountName() == QLatin1String("Ana"); }, 30000))
        return false;
    signInWindow->close();
    return !signInWindow->isVisible();
}

quint64 TestSessions::crawlReviews()
{
    const quint64 task = m_crawl.submit(QStringLiteral("US"), Entry::Reviews, kAsin);
    if (task == 0 || !m_crawl.waitTaskEnd(task))
        return 0;
    return task;
}

void TestSessions::loggedOutCrawlStopsAtTheWall()
{
    const quint64 task = crawlReviews();
    QVERIFY(task);
    QCOMPARE(m_store.hitCount(QStringLiteral("/product-reviews/%1/").arg(kAsin)), 1);
    // Stopped where it met the page: neither Finished nor failed, nothing stored, no box.
    QCOMPARE(m_crawl.taskStatus(task), int(Status::Canceled));
    for (int status : m_crawl.requestStatuses(task))
        QCOMPARE(status, int(Status::Canceled));
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_reviews`;"), 0);
    QVERIFY(m_crawl.notifier()->boxes().isEmpty());
    QCOMPARE(m_crawl.window()->lastSignInNotice(), notice());
    QTRY_COMPARE(m_crawl.ui()->lblStatusBarColFifth->text(), notice());
    QVERIFY(m_crawl.window()->log().buffer().contains(QStringLiteral("the storefront asked to sign in")));
    QVERIFY(!m_crawl.window()->engine()->queuePaused()); // the other tasks go on
}

// The wall stops its own task only: a task queued behind it runs at once, without a cool-down.
void TestSessions::otherTasksGoOnPastTheWall()
{
    const quint64 walled = m_crawl.submit(QStringLiteral("US"), Entry::Reviews, kAsin);
    const quint64 open = m_crawl.submit(QStringLiteral("US"), Entry::Reviews, kOpenAsin);
    QVERIFY(walled && open);
    QVERIFY(m_crawl.waitTaskEnd(open));
    QVERIFY(m_crawl.waitTaskEnd(walled));
    QCOMPARE(m_crawl.taskStatus(walled), int(Status::Canceled));
    QCOMPARE(m_crawl.taskStatus(open), int(Status::Finished));
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_reviews` WHERE `task_id`=?;", {id(open)}), 5);
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_reviews` WHERE `task_id`=?;", {id(walled)}), 0);
    QVERIFY(!m_crawl.window()->engine()->queuePaused());
    QCOMPARE(m_crawl.window()->lastSignInNotice(), notice());
}

void TestSessions::signInThroughTheWebViewThenCrawl()
{
    const quint64 task = crawlReviews();
    QVERIFY(task);
    QCOMPARE(m_crawl.taskStatus(task), int(Status::Canceled));

    QVERIFY(signIn());
    QCOMPARE(cookies().sessionSites(), QStringList{"127.0.0.1"});
    QCOMPARE(m_crawl.window()->networkPanel()->sessionLines(), QStringList{"127.0.0.1 (Ana)"});
    // The web view asked as the downloader does.
    for (const LoopbackStorefront::Hit& hit : m_store.hits())
        QVERIFY2(
            m_crawl.window()->settings().userAgentList().contains(QString::fromUtf8(hit.headers.value("user-agent"))),
            hit.headers.value("user-agent").constData());
    // and in the downloader's language, on the sign-in page and on every request after it.
    const QByteArray language = m_crawl.window()->settings().headers().value("Accept-Language").toString().toUtf8();
    QVERIFY(!language.isEmpty());
    for (const LoopbackStorefront::Hit& hit : m_store.hits())
        QVERIFY2(hit.headers.value("accept-language") == language,
                 qPrintable(hit.target + ' ' + hit.headers.value("accept-language")));

    // Started again, the same task stores its reviews with the session's cookie.
    m_store.clearHits();
    QVERIFY(m_crawl.window()->startTask(task));
    m_crawl.window()->on_startRequest();
    QVERIFY(m_crawl.waitTaskEnd(task));
    QCOMPARE(m_crawl.taskStatus(task), int(Status::Finished));
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_reviews` WHERE `task_id`=?;", {id(task)}), 8);
    QVERIFY(!m_store.hits().isEmpty());
    for (const LoopbackStorefront::Hit& hit : m_store.hits())
        QVERIFY(signedIn(hit));

    // No cookie value in the log, on the settings page or in the database file's bytes.
    QVERIFY(!m_crawl.window()->log().buffer().contains(QString::fromLatin1(kToken)));
    for (const QString& text : logFileText())
        QVERIFY(!text.contains(QString::fromLatin1(kToken)));
    QVERIFY(!m_crawl.window()->networkPanel()->sessionLines().join(' ').contains(QString::fromLatin1(kToken)));
    const QString file = m_crawl.window()->database().path();
    m_crawl.close();
    QFile db(file);
    QVERIFY(db.open(QIODevice::ReadOnly));
    const QByteArray bytes = db.readAll();
    QVERIFY(bytes.size() > 4096);
    QVERIFY(!bytes.contains(kToken));
    QVERIFY(!bytes.contains("session-token"));
}

void TestSessions::sessionOutlivesRestartNotSignOut()
{
    QVERIFY(signIn());
    QVERIFY(m_crawl.reopen(m_store));
    m_crawl.window()->setSystemTrayAvailable([] { return false; });
    QCOMPARE(cookies().sessionSites(), QStringList{"127.0.0.1"});
    QCOMPARE(m_crawl.window()->networkPanel()->sessionLines(), QStringList{"127.0.0.1 (Ana)"});
    // The session cookie too: kept until sign-out, not until the program ends.
    QCOMPARE(cookies().cookiesForUrl(QUrl(m_store.url("/"))).size(), 2);
    m_store.clearHits();
    const quint64 task = crawlReviews();
    QVERIFY(task);
    QCOMPARE(m_crawl.taskStatus(task), int(Status::Finished));
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_reviews` WHERE `task_id`=?;", {id(task)}), 8);

    m_crawl.window()->signOutAct()->trigger();
    QVERIFY(cookies().sessionSites().isEmpty());
    QVERIFY(m_crawl.window()->networkPanel()->sessionLines().isEmpty());
    QVERIFY(m_crawl.reopen(m_store));
    m_crawl.window()->setSystemTrayAvailable([] { return false; });
    QVERIFY(cookies().sessionSites().isEmpty());
    QVERIFY(m_crawl.window()->networkPanel()->sessionLines().isEmpty());
    m_store.clearHits();
    const quint64 again = crawlReviews();
    QVERIFY(again);
    QCOMPARE(m_crawl.taskStatus(again), int(Status::Canceled));
    QCOMPARE(m_crawl.window()->lastSignInNotice(), notice());
}

void TestSessions::forgetAllSessions()
{
    QVERIFY(signIn());
    m_crawl.notifier()->setNextAnswers({true});
    m_crawl.window()->forgetSessionsAct()->trigger();
    QCOMPARE(m_crawl.notifier()->questionCount(), 1);
    QVERIFY(cookies().sessionSites().isEmpty());
    QVERIFY(m_crawl.reopen(m_store));
    QVERIFY(cookies().sessionSites().isEmpty());
}

// A Cookie header of the Headers setting is sent, merged with the jar's: the user's value wins for
// a cookie of the same name. Neither value reaches the log.
void TestSessions::userCookieHeaderIsMerged()
{
    QVERIFY(signIn());
    QVariantMap headers = Settings::defaultHeaders();
    headers.insert(QStringLiteral("Cookie"), QStringLiteral("session-id=mine; pref=%1").arg(QString(kUserCookie)));
    headers.insert(QStringLiteral("X-Requested-By"), QStringLiteral("vorlent-test"));
    m_crawl.window()->settings().setHeaderMap(headers);
    m_store.clearHits();
    const quint64 task = crawlReviews();
    QVERIFY(task);
    QCOMPARE(m_crawl.taskStatus(task), int(Status::Finished));
    QVERIFY(!m_store.hits().isEmpty());
    for (const LoopbackStorefront::Hit& hit : m_store.hits()) {
        const QByteArray cookie = hit.headers.value("cookie");
        QVERIFY2(cookie.contains("session-token=" + kToken), cookie.constData());
        QVERIFY2(cookie.contains("session-id=mine") && !cookie.contains("sid-0815"), cookie.constData());
        QVERIFY2(cookie.contains("pref=" + kUserCookie), cookie.constData());
        QCOMPARE(hit.headers.value("x-requested-by"), QByteArray("vorlent-test"));
        QCOMPARE(hit.headers.value("accept-language"), headers.value("Accept-Language").toString().toUtf8());
    }
    QStringList texts = logFileText();
    texts << m_crawl.window()->log().buffer();
    for (const QString& text : texts) {
        QVERIFY(!text.contains(QString::fromLatin1(kUserCookie)));
        QVERIFY(!text.contains(QString::fromLatin1(kToken)));
    }
}

void TestSessions::proxyPasswordStaysInTheDatabase()
{
    Widget& window = *m_crawl.window();
    window.settingsAction();
    auto* panel = window.networkPanel();
    QVERIFY(panel);
    panel->findChild<QComboBox*>(QStringLiteral("listProxyType"))->setCurrentIndex(1);
    panel->findChild<QLineEdit*>(QStringLiteral("txtProxyHost"))->setText(QStringLiteral("127.0.0.1"));
    panel->findChild<QLineEdit*>(QStringLiteral("txtProxyPort"))->setText(QStringLiteral("3128"));
    panel->findChild<QLineEdit*>(QStringLiteral("txtProxyUser"))->setText(QStringLiteral("crawler"));
    panel->findChild<QLineEdit*>(QStringLiteral("txtProxyPassword"))->setText(QStringLiteral("pw-9931-SeCrEt"));
    QCOMPARE(window.applySettings(), 0);
    QCOMPARE(window.settings().proxyType(), QStringLiteral("HTTP"));
    QCOMPARE(window.settings().proxyPort(), 3128);

    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Korvane", "VORLENT");
    QCOMPARE(store.value("ProxyType").toString(), QStringLiteral("HTTP"));
    QCOMPARE(store.value("ProxyHost").toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(store.value("ProxyUser").toString(), QStringLiteral("crawler"));
    QFile file(store.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("pw-9931-SeCrEt"));
    QCOMPARE(window.database().secret(QStringLiteral("ProxyPassword")).value, QStringLiteral("pw-9931-SeCrEt"));
    QVERIFY(!window.log().buffer().contains(QStringLiteral("pw-9931-SeCrEt")));

    // The next start shows it again; "None" leaves the requests direct.
    QVERIFY(m_crawl.reopen(m_store));
    auto* again = m_crawl.window()->networkPanel();
    QCOMPARE(again->proxy().password, QStringLiteral("pw-9931-SeCrEt"));
    QCOMPARE(again->proxy().host, QStringLiteral("127.0.0.1"));
    again->findChild<QComboBox*>(QStringLiteral("listProxyType"))->setCurrentIndex(0);
    again->findChild<QLineEdit*>(QStringLiteral("txtProxyPassword"))->clear();
    QCOMPARE(m_crawl.window()->applySettings(), 0);
    QCOMPARE(m_crawl.window()->settings().proxyType(), QStringLiteral("None"));
    QVERIFY(m_crawl.window()->database().secret(QStringLiteral("ProxyPassword")).value.isEmpty());
}

void TestSessions::verifyNotInTheSettingsFileOrLog(const QByteArray& value)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Korvane", "VORLENT");
    QFile file(store.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY2(!file.readAll().contains(value), value.constData());
    if (!m_crawl.window())
        return;
    QStringList texts = logFileText();
    texts << m_crawl.window()->log().buffer();
    for (const QString& text : texts)
        QVERIFY2(!text.contains(QString::fromLatin1(value)), value.constData());
}

void TestSessions::verifyPastedCookieIsSent(const QByteArray& authorization)
{
    m_store.clearHits();
    const quint64 task = crawlReviews();
    QVERIFY(task);
    QCOMPARE(m_crawl.taskStatus(task), int(Status::Finished));
    QCOMPARE(m_crawl.count("SELECT COUNT(*) FROM `%1_reviews` WHERE `task_id`=?;", {id(task)}), 8);
    QVERIFY(!m_store.hits().isEmpty());
    for (const LoopbackStorefront::Hit& hit : m_store.hits()) {
        const QByteArray cookie = hit.headers.value("cookie");
        QVERIFY2(signedIn(hit), cookie.constData());
        QVERIFY2(cookie.contains("pref=" + kUserCookie), cookie.constData());
        if (!authorization.isEmpty())
            QCOMPARE(hit.headers.value("authorization"), authorization);
    }
}

void TestSessions::sensitiveHeadersStayInTheDatabase_data()
{
    QTest::addColumn<QString>("cookieName");
    QTest::addColumn<QString>("authorizationName");
    QTest::newRow("as a browser writes them") << "Cookie"
                                              << "Authorization";
    QTest::newRow("in lower case") << "cookie"
                                   << "authorization";
    QTest::newRow("in upper case") << "COOKIE"
                                   << "PROXY-AUTHORIZATION";
}

// Saved through the settings page, a pasted Cookie and an Authorization go to the encrypted
// database and the settings file keeps the other headers; the next start shows and sends them.
void TestSessions::sensitiveHeadersStayInTheDatabase()
{
    QFETCH(QString, cookieName);
    QFETCH(QString, authorizationName);
    const bool toTheProxy = authorizationName.startsWith(QLatin1String("PROXY"), Qt::CaseInsensitive);
    QVariantMap headers = Settings::defaultHeaders();
    headers.insert(cookieName, kPastedCookie);
    headers.insert(authorizationName, QStringLiteral("Bearer ") + QString::fromLatin1(kBearer));
    headers.insert(QStringLiteral("X-Requested-By"), QStringLiteral("vorlent-test"));

    Widget& window = *m_crawl.window();
    window.settingsAction();
    m_crawl.ui()->txtHeaders->setPlainText(
        QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(headers)).toJson()));
    QCOMPARE(window.applySettings(), 0);
    QCOMPARE(window.settings().headers(), headers);

    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Korvane", "VORLENT");
    const QString stored = store.value("Headers").toString();
    QVERIFY2(stored.contains(QStringLiteral("vorlent-test")), qPrintable(stored));
    QVERIFY2(!stored.contains(QStringLiteral("cookie"), Qt::CaseInsensitive), qPrintable(stored));
    QVERIFY2(!stored.contains(QStringLiteral("authorization"), Qt::CaseInsensitive), qPrintable(stored));
    for (const QByteArray& value : {kToken, kUserCookie, kBearer})
        verifyNotInTheSettingsFileOrLog(value);
    if (QTest::currentTestFailed())
        return;
    const QVariantMap secret = sensitiveHeadersFromText(window.database().secret(QStringLiteral("Headers")).value);
    QCOMPARE(secret, (QVariantMap{{cookieName, headers.value(cookieName)},
                                  {authorizationName, headers.value(authorizationName)}}));
    const QString databaseFile = window.database().path();
    m_crawl.close();
    QFile db(databaseFile);
    QVERIFY(db.open(QIODevice::ReadOnly));
    const QByteArray bytes = db.readAll();
    QVERIFY(!bytes.contains(kUserCookie));
    QVERIFY(!bytes.contains(kBearer));

    // The next start shows every header again and sends them.
    QVERIFY(m_crawl.reopen(m_store));
    m_crawl.window()->setSystemTrayAvailable([] { return false; });
    QCOMPARE(m_crawl.window()->settings().headers(), headers);
    QCOMPARE(m_crawl.ui()->txtHeaders->toPlainText(), m_crawl.window()->settings().headersText());
    verifyPastedCookieIsSent(toTheProxy ? QByteArray() : "Bearer " + kBearer);
    if (QTest::currentTestFailed())
        return;
    for (const QByteArray& value : {kToken, kUserCookie, kBearer})
        verifyNotInTheSettingsFileOrLog(value);
    if (QTest::currentTestFailed())
        return;

    // Taken out of the setting, they are gone from the database too, and stay gone.
    m_crawl.window()->settingsAction();
    m_crawl.ui()->txtHeaders->setPlainText(
        QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(Settings::defaultHeaders())).toJson()));
    QCOMPARE(m_crawl.window()->applySettings(), 0);
    QVERIFY(m_crawl.window()->database().secret(QStringLiteral("Headers")).value.isEmpty());
    QVERIFY(m_crawl.reopen(m_store));
    QCOMPARE(m_crawl.window()->settings().headers(), Settings::defaultHeaders());
}

void TestSessions::oldSettingsFileIsMigrated_data()
{
    QTest::addColumn<QString>("cookieName");
    QTest::newRow("Cookie") << "Cookie";
    QTest::newRow("cookie") << "cookie";
}

// A settings file written before the sensitive headers were kept apart holds a Cookie: the first
// start moves it into the database and writes the file again without it, and sends it as before.
void TestSessions::oldSettingsFileIsMigrated()
{
    QFETCH(QString, cookieName);
    QVariantMap headers = Settings::defaultHeaders();
    headers.insert(cookieName, kPastedCookie);
    headers.insert(QStringLiteral("X-Requested-By"), QStringLiteral("vorlent-test"));
    m_crawl.close();
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Korvane", "VORLENT");
        QVERIFY(!store.value("LogsPath").toString().isEmpty()); // not a first start
        store.setValue("Headers", QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(headers)).toJson()));
        store.sync();
        QFile file(store.fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains(kUserCookie));
    }

    QVERIFY(m_crawl.reopen(m_store));
    m_crawl.window()->setSystemTrayAvailable([] { return false; });
    QCOMPARE(m_crawl.window()->settings().headers(), headers);
    QCOMPARE(m_crawl.ui()->txtHeaders->toPlainText(), m_crawl.window()->settings().headersText());
    QCOMPARE(sensitiveHeadersFromText(m_crawl.window()->database().secret(QStringLiteral("Headers")).value),
             (QVariantMap{{cookieName, kPastedCookie}}));
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Korvane", "VORLENT");
        const QVariantMap kept =
            QJsonDocument::fromJson(store.value("Headers").toString().toUtf8()).object().toVariantMap();
        QVariantMap others = headers;
        others.remove(cookieName);
        QCOMPARE(kept, others);
    }
    for (const QByteArray& value : {kToken, kUserCookie})
        verifyNotInTheSettingsFileOrLog(value);
    if (QTest::currentTestFailed())
        return;
    verifyPastedCookieIsSent({});
    if (QTest::currentTestFailed())
        return;

    // Moved once: the next start reads it from the database alone.
    QVERIFY(m_crawl.reopen(m_store));
    QCOMPARE(m_crawl.window()->settings().headers(), headers);
    verifyNotInTheSettingsFileOrLog(kUserCookie);
    if (QTest::currentTestFailed())
        return;
}

// Deleting the settings file starts the settings afresh: the default headers, without the Cookie
// that was kept in the database.
void TestSessions::settingsStartedAfreshForgetTheHeaders()
{
    QVariantMap headers = Settings::defaultHeaders();
    headers.insert(QStringLiteral("Cookie"), kPastedCookie);
    m_crawl.window()->settingsAction();
    m_crawl.ui()->txtHeaders->setPlainText(
        QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(headers)).toJson()));
    QCOMPARE(m_crawl.window()->applySettings(), 0);
    QVERIFY(!m_crawl.window()->database().secret(QStringLiteral("Headers")).value.isEmpty());
    m_crawl.close();
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Korvane", "VORLENT");
        QVERIFY(QFile::remove(store.fileName()));
    }
    QVERIFY(m_crawl.reopen(m_store));
    QCOMPARE(m_crawl.window()->settings().headers(), Settings::defaultHeaders());
    QVERIFY(m_crawl.window()->database().secret(QStringLiteral("Headers")).value.isEmpty());
    QVERIFY(m_crawl.reopen(m_store));
    QCOMPARE(m_crawl.window()->settings().headers(), Settings::defaultHeaders());
}

QTEST_MAIN(TestSessions)
#include "TestSessions.moc"
