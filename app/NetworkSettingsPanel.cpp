/*
 * Builds a form of proxy fields, two display lists and a text field, and moves values between
 * these widgets and plain strings, lists and a struct. It saves nothing itself: the caller fills
 * it through the show methods and reads the entries back through the getters. The visible texts
 * are set in retranslate(), which the constructor runs last and which can be run again when the
 * language changes. Proxy kinds are matched to Settings::proxyTypes() by index, so the two must
 * keep the same order.
 */
#include "app/NetworkSettingsPanel.h"

#include "settings/Settings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QTextEdit>

namespace {
// Equal minimum and maximum sizes fix the label at 154 by 35. It has no text yet; retranslate()
// sets that.
QLabel* fieldLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumSize(154, 35);
    label->setMaximumSize(154, 35);
    return label;
}

// The same for an input widget of a given width. The parent owns the widget and deletes it.
template <class Field> Field* field(QWidget* parent, const char* name, int width)
{
    auto* widget = new Field(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setMinimumSize(width, 35);
    widget->setMaximumSize(width, 35);
    return widget;
}
} // namespace

NetworkSettingsPanel::NetworkSettingsPanel(QWidget* parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("grpSettingNetwork"));
    setMinimumSize(600, 0);
    auto* form = new QFormLayout(this);
    form->setSpacing(5);
    form->setContentsMargins(40, 20, 9, 9);
    form->setLabelAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);

    m_typeLabel = fieldLabel(this, "lblProxyType");
    m_hostLabel = fieldLabel(this, "lblProxyHost");
    m_portLabel = fieldLabel(this, "lblProxyPort");
    m_userLabel = fieldLabel(this, "lblProxyUser");
    m_passwordLabel = fieldLabel(this, "lblProxyPassword");
    m_sessionsLabel = fieldLabel(this, "lblSessions");
    m_type = field<QComboBox>(this, "listProxyType", 200);
    // One empty entry per proxy type, so that index i in the box stands for entry i of
    // Settings::proxyTypes(). The names follow in retranslate().
    for (int i = 0; i < Settings::proxyTypes().size(); ++i)
        m_type->addItem(QString());
    m_host = field<QLineEdit>(this, "txtProxyHost", 470);
    m_port = field<QLineEdit>(this, "txtProxyPort", 150);
    // Typed text is limited to at most five digits; an empty field is accepted as well.
    m_port->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), m_port));
    m_user = field<QLineEdit>(this, "txtProxyUser", 470);
    m_password = field<QLineEdit>(this, "txtProxyPassword", 470);
    m_password->setEchoMode(QLineEdit::Password);
    m_sessions = new QListWidget(this);
    m_sessions->setObjectName(QStringLiteral("listSessions"));
    m_sessions->setMinimumSize(470, 105);
    m_sessions->setMaximumWidth(470);
    // The list only shows its lines, so nothing in it can be selected.
    m_sessions->setSelectionMode(QAbstractItemView::NoSelection);
    m_inForceLabel = fieldLabel(this, "lblDeliveryInForce");
    m_inForce = new QListWidget(this);
    m_inForce->setObjectName(QStringLiteral("listDeliveryInForce"));
    m_inForce->setMinimumSize(470, 70);
    m_inForce->setMaximumWidth(470);
    m_inForce->setSelectionMode(QAbstractItemView::NoSelection);
    m_placesLabel = fieldLabel(this, "lblDeliveryPlaces");
    m_places = new QTextEdit(this);
    m_places->setObjectName(QStringLiteral("txtDeliveryPlaces"));
    // Pasted formatting is dropped, as the places are read back as plain text.
    m_places->setAcceptRichText(false);
    m_places->setMinimumSize(470, 70);
    m_places->setMaximumWidth(470);

    form->addRow(m_typeLabel, m_type);
    form->addRow(m_hostLabel, m_host);
    form->addRow(m_portLabel, m_port);
    form->addRow(m_userLabel, m_user);
    form->addRow(m_passwordLabel, m_password);
    form->addRow(m_sessionsLabel, m_sessions);
    form->addRow(m_inForceLabel, m_inForce);
    form->addRow(m_placesLabel, m_places);
    // Needs all the widgets above to exist, so it stays last.
    retranslate();
}

void NetworkSettingsPanel::retranslate()
{
    setTitle(tr("Network"));
    m_typeLabel->setText(tr("Proxy:"));
    m_hostLabel->setText(tr("Proxy Host:"));
    m_portLabel->setText(tr("Proxy Port:"));
    m_userLabel->setText(tr("Proxy User:"));
    m_passwordLabel->setText(tr("Proxy Password:"));
    m_sessionsLabel->setText(tr("Signed In:"));
    // In the order of the combo box's entries. QT_TR_NOOP only marks the words for translation;
    // tr() looks them up when they are set.
    const char* const names[] = {QT_TR_NOOP("No proxy"), QT_TR_NOOP("HTTP"), QT_TR_NOOP("SOCKS5")};
    // Renames the entries in place, which keeps the user's selection; clearing and refilling the
    // box would lose it. The loop stops at the shorter of the box and the names.
    for (int i = 0; i < m_type->count() && i < 3; ++i)
        m_type->setItemText(i, tr(names[i]));
    m_type->setToolTip(tr("Select Proxy"));
    m_sessions->setToolTip(tr("Storefronts with a signed-in session (Options → Sign out of storefront removes one)"));
    m_inForceLabel->setText(tr("Delivering To:"));
    m_inForce->setToolTip(tr("The delivery place each storefront with a session showed last"));
    m_placesLabel->setText(tr("Delivery Places:"));
    m_places->setPlaceholderText(tr("One storefront a line, e.g. US: 10001 or GB: Germany"));
    m_places->setToolTip(tr("A storefront code, a colon and a ZIP code, a postcode or a country; the place is "
                            "set on the storefront before its pages are fetched"));
}

void NetworkSettingsPanel::showProxy(const Proxy& proxy)
{
    // indexOf() gives -1 for an unknown type, which qMax turns into 0, the first entry.
    m_type->setCurrentIndex(qMax(0, Settings::proxyTypes().indexOf(proxy.type)));
    m_host->setText(proxy.host);
    // Port 0 is shown as an empty field, and proxy() reads an empty field back as 0.
    m_port->setText(proxy.port > 0 ? QString::number(proxy.port) : QString());
    m_user->setText(proxy.user);
    m_password->setText(proxy.password);
}

NetworkSettingsPanel::Proxy NetworkSettingsPanel::proxy() const
{
    Proxy proxy;
    // Falls back to the first type when the index is outside the list, such as -1 when no entry is
    // selected.
    proxy.type = Settings::proxyTypes().value(m_type->currentIndex(), Settings::proxyTypes().first());
    proxy.host = m_host->text().trimmed();
    proxy.port = m_port->text().toInt();
    proxy.user = m_user->text().trimmed();
    // Not trimmed like host and user, since spaces can be part of a password.
    proxy.password = m_password->text();
    return proxy;
}

void NetworkSettingsPanel::showSessions(const QStringList& lines)
{
    // The new lines replace the old ones; without this they would be added below them.
    m_sessions->clear();
    m_sessions->addItems(lines);
}

QStringList NetworkSettingsPanel::sessionLines() const
{
    QStringList lines;
    // The widget holds the only copy of the lines, so they are read back from its items.
    for (int i = 0; i < m_sessions->count(); ++i)
        lines << m_sessions->item(i)->text();
    return lines;
}

void NetworkSettingsPanel::showDeliveryInForce(const QStringList& lines)
{
    m_inForce->clear();
    m_inForce->addItems(lines);
}

QStringList NetworkSettingsPanel::deliveryInForceLines() const
{
    QStringList lines;
    for (int i = 0; i < m_inForce->count(); ++i)
        lines << m_inForce->item(i)->text();
    return lines;
}

void NetworkSettingsPanel::showDeliveryPlaces(const QString& text)
{
    // Taken literally, so markup in the text is not interpreted.
    m_places->setPlainText(text);
}

QString NetworkSettingsPanel::deliveryPlacesText() const
{
    return m_places->toPlainText();
}

void NetworkSettingsPanel::refuseDeliveryPlaces(const QString& text)
{
    // Replaces whatever the field holds with the given text, then moves the focus there so the
    // user can correct it at once.
    showDeliveryPlaces(text);
    m_places->setFocus();
}
