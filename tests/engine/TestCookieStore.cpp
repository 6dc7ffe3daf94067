/*
 * Checks how CookieStore files cookies under storefront hosts, writes them to the database and
 * reads them back. Most tests fill one jar, let it write by flush or by its destruction, and then
 * open a second store on the same database to stand for the next start. The storefront hosts are
 * set before cookies go in, since a cookie's site is derived from them. The remaining tests cover
 * the merged Cookie header, the raw bytes of the database file and the secrets kept beside the
 * sessions.
 */
#include "engine/CookieStore.h"
#include "records/Clock.h"
#include "storage/Database.h"
#include "tests/support/TempDatabase.h"

#include <QFile>
#include <QNetworkCookie>
#include <QtTest>

// The one cookie jar: the Cookie header merged with the user's, the sessions kept per storefront
// in the encrypted database across starts, expired cookies dropped, session cookies kept, sign-out
// of one storefront and of all of them.
class TestCookieStore : public QObject
{
    Q_OBJECT

    static QNetworkCookie cookie(const QByteArray& name, const QByteArray& value, const QString& domain,
                                 const QDateTime& expires = QDateTime())
    {
        QNetworkCookie c(name, value);
        c.setDomain(domain);
        c.setPath(QStringLiteral("/"));
        // The default argument is an invalid date, which leaves the cookie without an expiry and
        // so makes it a session cookie.
        if (expires.isValid())
            c.setExpirationDate(expires);
        return c;
    }

    static QStringList names(const QList<QNetworkCookie>& cookies)
    {
        QStringList list;
        for (const QNetworkCookie& c : cookies)
            list << QString::fromUtf8(c.name());
        // Sorted so that the comparisons do not depend on the order in which a jar or the database
        // returns its cookies.
        list.sort();
        return list;
    }

    // What the next start of the program does with the same file.
    static QStringList namesAfterRestart(TempDatabase& temp, const QStringList& storefronts)
    {
        // This second store shares nothing with the first but the database, so it sees only what
        // has already been written there.
        CookieStore again(temp.database());
        again.setStorefrontHosts(storefronts);
        // A failed load is turned into a name no cookie has, so the caller's comparison fails with
        // a readable text instead of meeting an empty list that might be expected.
        if (!again.load())
            return {QStringLiteral("load failed")};
        return names(again.allCookies());
    }

    const QStringList kStorefronts{QStringLiteral("www.amazon.com"), QStringLiteral("www.amazon.de")};

private slots:
    void mergedHeader_data()
    {
        QTest::addColumn<QStringList>("jar");
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("jar only") << QStringList{"a=1", "b=2"} << QByteArray() << QByteArray("a=1; b=2");
        QTest::newRow("user only") << QStringList{} << QByteArray("x=9; y=8") << QByteArray("x=9; y=8");
        // The jar's session-id is left out, the rest of the jar comes first and the user's pairs
        // follow in their own order. The separator is written as "; " even where the user typed
        // only ";".
        QTest::newRow("user wins by name") << QStringList{"a=1", "session-id=jar"} << QByteArray("session-id=mine;c=3")
                                           << QByteArray("a=1; session-id=mine; c=3");
        // Blank parts vanish and blanks around names and values are trimmed, so " a = 7 " becomes
        // a=7 and replaces the jar's a=1. A name with an empty value, d=, is kept.
        QTest::newRow("spaces and empty parts")
            << QStringList{"a=1"} << QByteArray(" ;  a = 7 ; ; d=") << QByteArray("a=7; d=");
    }

    void mergedHeader()
    {
        QFETCH(QStringList, jar);
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, sent);
        QList<QNetworkCookie> cookies;
        // The second section runs from the first equals sign to the end, so a value may contain
        // further equals signs.
        for (const QString& pair : jar)
            cookies += QNetworkCookie(pair.section('=', 0, 0).toUtf8(), pair.section('=', 1).toUtf8());
        QCOMPARE(CookieStore::mergedHeader(cookies, user), sent);
    }

    void sitesAreTheStorefronts_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("site");
        QTest::newRow("parent domain") << ".amazon.com"
                                       << "www.amazon.com";
        QTest::newRow("the host itself") << "www.amazon.de"
                                         << "www.amazon.de";
        // No configured storefront matches this domain, so the site is the domain itself without
        // its leading dot.
        QTest::newRow("another country") << ".amazon.co.uk"
                                         << "amazon.co.uk";
        QTest::newRow("another site") << ".example.org"
                                      << "example.org";
    }

    void sitesAreTheStorefronts()
    {
        QFETCH(QString, domain);
        QFETCH(QString, site);
        TempDatabase temp;
        QVERIFY(temp.isValid());
        CookieStore jar(temp.database());
        jar.setStorefrontHosts(kStorefronts);
        QCOMPARE(jar.siteOf(cookie("a", "1", domain)), site);
    }

    // Persistent and session cookies come back at the next start; expired ones never do.
    void keptAcrossStarts()
    {
        TempDatabase temp;
        QVERIFY(temp.isValid());
        {
            CookieStore jar(temp.database());
            jar.setStorefrontHosts(kStorefronts);
            QVERIFY(jar.load());
            const QDateTime later = QDateTime::currentDateTimeUtc().addDays(30);
            // The cookie without an expiry must be stored too. The last one names the .de domain
            // but comes from the .com host: the final check allows a single cookie for the .de
            // host, so this one must not join the one set below.
            QVERIFY(jar.setCookiesFromUrl({cookie("session-id", "s1", ".amazon.com", later),
                                           cookie("session-token", "t1", ".amazon.com"),
                                           cookie("lc-main", "de", ".amazon.de", later)},
                                          QUrl("https://www.amazon.com/")));
            QVERIFY(jar.setCookiesFromUrl({cookie("lc-main", "de_DE", "www.amazon.de", later)},
                                          QUrl("https://www.amazon.de/")));
            jar.setAccount(QStringLiteral("www.amazon.com"), QStringLiteral("Ana"));
            QCOMPARE(jar.sessionSites(), (QStringList{"www.amazon.com", "www.amazon.de"}));
        } // written when the jar goes

        CookieStore again(temp.database());
        again.setStorefrontHosts(kStorefronts);
        QVERIFY(again.load());
        QCOMPARE(names(again.cookiesForUrl(QUrl("https://www.amazon.com/dp/X"))),
                 (QStringList{"session-id", "session-token"}));
        QCOMPARE(again.account(QStringLiteral("www.amazon.com")), QStringLiteral("Ana"));
        // A storefront that has cookies but was given no account name answers with an empty
        // string.
        QCOMPARE(again.account(QStringLiteral("www.amazon.de")), QString());
        QCOMPARE(again.cookiesForUrl(QUrl("https://www.amazon.de/")).size(), 1);
    }

    void expiredCookiesAreDropped()
    {
        TempDatabase temp;
        QVERIFY(temp.isValid());
        // With the clock two hours on, short (3600 s) has expired, long (3600 + 86400 = 90000 s)
        // has not, and session has no expiry to compare.
        const QDateTime soon = QDateTime::currentDateTimeUtc().addSecs(3600);
        {
            CookieStore jar(temp.database());
            jar.setStorefrontHosts(kStorefronts);
            QVERIFY(jar.setCookiesFromUrl({cookie("short", "1", ".amazon.com", soon),
                                           cookie("long", "2", ".amazon.com", soon.addDays(1)),
                                           cookie("session", "3", ".amazon.com")},
                                          QUrl("https://www.amazon.com/")));
            // Written while all three cookies are valid, so the row contains the short one and
            // dropping it is left to the next start.
            jar.flush();
        }
        // The next start is two hours later: the row was written while the cookie was alive.
        Clock::setNow(QDateTime::currentDateTime().addSecs(7200));
        // The names are fetched before the clock is reset but compared after it: a failing
        // QCOMPARE returns at once and would leave the shifted clock to the tests that follow.
        const QStringList kept = namesAfterRestart(temp, kStorefronts);
        Clock::reset();
        QCOMPARE(kept, (QStringList{"long", "session"}));
        // The stored row no longer holds it either.
        const auto rows = temp.database().sessions();
        QVERIFY(rows.ok);
        // The restart above has rewritten this row, although no cookie was set in it: the expired
        // one is gone from the database and not just from memory.
        QCOMPARE(rows.value.size(), 1);
        QVERIFY(!rows.value.first().cookies.contains("short="));
        QVERIFY(rows.value.first().cookies.contains("long="));
    }

    // A site deleting its cookie (an expiry in the past) removes it from the stored row.
    void siteDeletesItsCookie()
    {
        TempDatabase temp;
        QVERIFY(temp.isValid());
        {
            CookieStore jar(temp.database());
            jar.setStorefrontHosts(kStorefronts);
            jar.setCookiesFromUrl({cookie("a", "1", ".amazon.com"), cookie("b", "2", ".amazon.com")},
                                  QUrl("https://www.amazon.com/"));
            // Puts both cookies in the row first, so the deletion below has to change something
            // already stored.
            jar.flush();
            // No flush follows; the jar writes this change when it is destroyed at the end of the
            // block.
            jar.setCookiesFromUrl({cookie("a", "", ".amazon.com", QDateTime::currentDateTimeUtc().addDays(-1))},
                                  QUrl("https://www.amazon.com/"));
        }
        QCOMPARE(namesAfterRestart(temp, kStorefronts), QStringList{"b"});
    }

    void signOutOfOneForgetAll()
    {
        TempDatabase temp;
        QVERIFY(temp.isValid());
        CookieStore jar(temp.database());
        jar.setStorefrontHosts(kStorefronts);
        jar.setCookiesFromUrl({cookie("a", "1", ".amazon.com")}, QUrl("https://www.amazon.com/"));
        jar.setCookiesFromUrl({cookie("b", "2", "www.amazon.de")}, QUrl("https://www.amazon.de/"));
        // Both sessions have to be stored before signing out, or the check after it could not tell
        // a removed session from one never written.
        jar.flush();
        // Attached after the setup, so it counts only the signals of signOut.
        QSignalSpy changed(&jar, &CookieStore::sessionsChanged);

        jar.signOut(QStringLiteral("www.amazon.com"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(jar.sessionSites(), QStringList{"www.amazon.de"});
        QVERIFY(jar.cookiesForUrl(QUrl("https://www.amazon.com/")).isEmpty());
        // The jar is still alive and has not been flushed since, so signOut itself must have
        // updated the database.
        QCOMPARE(namesAfterRestart(temp, kStorefronts), QStringList{"b"});

        jar.forgetAll();
        QVERIFY(jar.sessionSites().isEmpty());
        QCOMPARE(namesAfterRestart(temp, kStorefronts), QStringList());
        // Asks the database directly: no row is left, not even one without cookies.
        QVERIFY(temp.database().sessions().value.isEmpty());
    }

    // The value is in the file only as the cipher's bytes.
    void fileHoldsNoPlainValue()
    {
        TempDatabase temp;
        QVERIFY(temp.isValid());
        const QByteArray value = "plainSessionValue4242";
        {
            CookieStore jar(temp.database());
            jar.setStorefrontHosts(kStorefronts);
            jar.setCookiesFromUrl({cookie("session-token", value, ".amazon.com")}, QUrl("https://www.amazon.com/"));
            jar.flush();
            // Read through Database the value is in plain form, which proves it was written. Its
            // absence from the raw bytes below is then due to the encryption.
            QVERIFY(temp.database().sessions().value.first().cookies.contains(value));
        }
        // Closed first, so the file is read as it rests on disk with no connection open on it.
        temp.database().close();
        QFile file(temp.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // An empty or nearly empty file would pass the two checks below without proving anything.
        QVERIFY(bytes.size() > 1000);
        QVERIFY(!bytes.contains(value));
        QVERIFY(!bytes.contains("session-token"));
    }

    void secretsRoundTrip()
    {
        TempDatabase temp;
        QVERIFY(temp.isValid());
        // The umlauts show that the text survives its way into stored bytes and back.
        QVERIFY(temp.database().saveSecret(QStringLiteral("ProxyPassword"), QStringLiteral("pässwörd")));
        QCOMPARE(temp.database().secret(QStringLiteral("ProxyPassword")).value, QStringLiteral("pässwörd"));
        // Saving an empty text clears the secret. Reading it afterwards still succeeds, with an
        // empty value and no warning, so an unset secret is not an error.
        QVERIFY(temp.database().saveSecret(QStringLiteral("ProxyPassword"), QString()));
        const Database::Read<QString> gone = temp.database().secret(QStringLiteral("ProxyPassword"));
        QVERIFY(gone.ok);
        QVERIFY(gone.value.isEmpty());
        QVERIFY(temp.warnings().isEmpty());
    }
};

QTEST_MAIN(TestCookieStore)
#include "TestCookieStore.moc"
