#pragma once

#include <QString>

// What the settings page shows: combo box indexes, check box states and the raw field texts.
// The window copies its widgets into this record so the apply pass runs without widgets.
struct SettingsPageValues
{
    int defaultWebsiteIndex = -1;
    int languageIndex = -1;
    int themeIndex = -1;
    bool startupAutorun = false;
    bool unfinishedAutorun = false;
    bool closeMinimized = false;
    QString maxRetryCount;
    QString maxCrawlDepth;
    QString requestsInterval;
    QString wallCoolDown;
    QString headers;
    QString userAgents;
    QString imagesPath;
    QString logsPath;
    // The Network group: the proxy's kind (an entry of Settings::proxyTypes()), host, port and
    // user. Its password is no setting.
    QString proxyType;
    QString proxyHost;
    QString proxyPort;
    QString proxyUser;
    // One "CODE: place" a line: the place each storefront is asked to deliver to.
    QString deliveryPlaces;
};
