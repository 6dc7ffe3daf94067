#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// The thirteen settings: in-memory values, defaults, rules and the per-user store.
// Readers use the getters below; only the settings page logic changes them.
class Settings
{
public:
    Settings();

    QString defaultWebsite() const { return m_defaultWebsite; }
    QString language() const { return m_language; }
    QString theme() const { return m_theme; }
    bool startupAutorun() const { return m_startupAutorun; }
    bool unfinishedAutorun() const { return m_unfinishedAutorun; }
    bool closeMinimized() const { return m_closeMinimized; }
    int maxRetryCounts() const { return m_maxRetryCounts; }
    int maxCrawlDepth() const { return m_maxCrawlDepth; }
    int requestsInterval() const { return m_requestsInterval; } // seconds
    QVariantMap headers() const { return m_headers; }
    QStringList userAgentList() const { return m_userAgentList; }
    QString imagesPath() const { return m_imagesPath; }
    QString logsPath() const { return m_logsPath; }

private:
    QString m_defaultWebsite;
    QString m_language;
    QString m_theme;
    bool m_startupAutorun = false;
    bool m_unfinishedAutorun = false;
    bool m_closeMinimized = false;
    int m_maxRetryCounts = 0;
    int m_maxCrawlDepth = 0;
    int m_requestsInterval = 0;
    QVariantMap m_headers;
    QStringList m_userAgentList;
    QString m_imagesPath;
    QString m_logsPath;
};
