#pragma once

#include <QDialog>
#include <QUrl>

class QPushButton;
class QTextBrowser;

// The manual, read offline from the program's resources. Links to places in the manual move
// within it; web addresses (the online documentation among them) go to the desktop's browser
// through UrlOpener.
class HelpDialog : public QDialog
{
    Q_OBJECT

public:
    // Stands in the manual for the online documentation address.
    static constexpr const char* kDocumentationMark = "@DOCUMENTATION@";

    HelpDialog(const QString& documentationAddress, QWidget* parent);

    // The window's one help dialog, made on first use, then shown and raised.
    static HelpDialog* showFor(QWidget* window, const QString& documentationAddress);

    QTextBrowser* browser() const { return m_browser; }
    // The resource the manual was read from (the translated one when it exists).
    QString manualResource() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void openLink(const QUrl& url);
    void loadManual();
    void retranslate();

    QString m_documentationAddress;
    QTextBrowser* m_browser = nullptr;
    QPushButton* m_close = nullptr;
};
