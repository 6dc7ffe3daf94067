#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

// How a session is set up. The defaults are the program's own; tests give their own folders,
// short waits and the loopback storefront.
struct SessionOptions
{
    // Folders; empty: the platform's ("<ProgramData>/VORLENT/data", ".../cache").
    QString dataFolder;
    QString cacheFolder;
    // When set, the images folder setting is set to it at start.
    QString imagesFolder;

    // Waits, in milliseconds (one "second" of RequestsInterval; the skip after a stopped request;
    // one page-loader scroll step and their number; a download that receives nothing).
    int intervalUnitMs = 1000;
    int skipDelayMs = 1000;
    int loaderStepMs = 1000;
    int loaderSteps = 19;
    int noDataTimeoutMs = 60000;

    // Requests to other hosts fail at once (empty: any host).
    QStringList allowedHosts;
    // Authorities trusted beside the platform's.
    QList<QSslCertificate> caCertificates;
    // Every storefront at this origin (empty: their own).
    QString storefrontOrigin;

    // What a face that only reads needs not: the crawl engine, and the day's log file.
    bool withEngine = true;
    bool withLog = true;
};
