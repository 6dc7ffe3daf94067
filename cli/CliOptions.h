#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

// How vorlent-cli is set up. The defaults are the program's own (the window's folders and waits);
// the tests' driver points it at the loopback storefront and cuts the waits to milliseconds.
struct CliOptions
{
    // Waits, in milliseconds, as the window's (one "second" of RequestsInterval; the skip after a
    // stopped request; one page-loader scroll step and their number; a download that receives nothing).
    int intervalUnitMs = 1000;
    int skipDelayMs = 1000;
    int loaderStepMs = 1000;
    int loaderSteps = 19;
    int noDataTimeoutMs = 60000;
    // The first cool-down after a storefront's wall, in "seconds" (negative: the engine's own).
    int wallCoolDownSeconds = -1;

    // Requests to other hosts fail at once (empty: any host).
    QStringList allowedHosts;
    // Authorities trusted beside the platform's.
    QList<QSslCertificate> caCertificates;
    // Every storefront at this origin (empty: their own).
    QString storefrontOrigin;
};
