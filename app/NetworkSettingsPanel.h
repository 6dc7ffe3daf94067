#pragma once

#include <QGroupBox>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

// The settings page's "Network" group: the proxy of every request (kind, host, port, user and
// password) and the storefronts that hold a signed-in session, by site and account name, never
// by cookie.
class NetworkSettingsPanel : public QGroupBox
{
    Q_OBJECT

public:
    explicit NetworkSettingsPanel(QWidget* parent = nullptr);

    struct Proxy
    {
        QString type; // an entry of Settings::proxyTypes()
        QString host;
        int port = 0;
        QString user;
        QString password;
    };
    void showProxy(const Proxy& proxy);
    Proxy proxy() const;

    // "site" or "site (account)", one per storefront with a session.
    void showSessions(const QStringList& lines);
    QStringList sessionLines() const;
    void retranslate();

private:
    QLabel* m_typeLabel;
    QLabel* m_hostLabel;
    QLabel* m_portLabel;
    QLabel* m_userLabel;
    QLabel* m_passwordLabel;
    QLabel* m_sessionsLabel;
    QComboBox* m_type;
    QLineEdit* m_host;
    QLineEdit* m_port;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QListWidget* m_sessions;
};
