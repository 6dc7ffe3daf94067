#pragma once

#include <QGroupBox>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTextEdit;

// The settings page's "Network" group: the proxy of every request (kind, host, port, user and
// password) and the storefronts that hold a signed-in session, by site and account name, never
// by cookie, with the delivery place each of them shows; and the delivery place chosen for each
// storefront.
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
    // "site: delivery line", one per storefront with a session (read-only).
    void showDeliveryInForce(const QStringList& lines);
    QStringList deliveryInForceLines() const;
    // The places chosen, one "CODE: place" a line (Settings' page form).
    void showDeliveryPlaces(const QString& text);
    QString deliveryPlacesText() const;
    // The places' field after a refusal: shows `text` again, with the focus in it.
    void refuseDeliveryPlaces(const QString& text);
    void retranslate();

private:
    QLabel* m_typeLabel;
    QLabel* m_hostLabel;
    QLabel* m_portLabel;
    QLabel* m_userLabel;
    QLabel* m_passwordLabel;
    QLabel* m_sessionsLabel;
    QLabel* m_inForceLabel;
    QLabel* m_placesLabel;
    QComboBox* m_type;
    QLineEdit* m_host;
    QLineEdit* m_port;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QListWidget* m_sessions;
    QListWidget* m_inForce;
    QTextEdit* m_places;
};
