#pragma once

#include <QUrl>
#include <QWidget>

class Browser;
class Engine;
class QLabel;

// The visible browser window the user signs in to a storefront with: the same web engine as the
// page loader, asking through a manager that shares the engine's cookie jar, proxy and
// authorities. A second factor or a captcha works, because it is a real browser. The cookies
// are stored as they arrive; on close the account name the storefront greets the user with is
// kept beside them.
class SignInWindow : public QWidget
{
    Q_OBJECT

public:
    SignInWindow(Engine& engine, QWidget* parent = nullptr);

    // Shows the window on `<origin>/ap/signin`, asking as the browser `userAgent` names.
    void open(const QString& origin, const QString& userAgent);
    Browser* browser() const { return m_browser; }
    QString origin() const { return m_origin; }
    // The storefront's greeting on the last page loaded ("" when it shows none), read from the
    // page once it has loaded.
    QString accountName() const { return m_accountName; }
    void retranslate();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void readAccountName();
    void keepAccountName();

    Engine& m_engine;
    Browser* m_browser = nullptr;
    QString m_accountName;
    QLabel* m_address = nullptr;
    class QPushButton* m_home = nullptr;
    class QPushButton* m_done = nullptr;
    QString m_origin;
};
