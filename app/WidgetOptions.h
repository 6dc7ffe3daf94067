#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class Notifier;

// How a window is set up at construction. The defaults are the program's own; tests give their
// own folders, short waits, the loopback storefront and a recording notifier.
struct WidgetOptions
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

    // Rows an export reads from the database at a time (tests make it small to see several).
    int exportBatchRows = 2000;

    // Requests to other hosts fail at once (empty: any host).
    QStringList allowedHosts;
    // Authorities trusted beside the platform's.
    QList<QSslCertificate> caCertificates;
    // Every storefront at this origin (empty: their own).
    QString storefrontOrigin;

    // The message boxes of the window (empty: the real ones, or the factory set for the process).
    using NotifierFactory = std::function<std::unique_ptr<Notifier>(QWidget* parent)>;
    NotifierFactory notifierFactory;
};
