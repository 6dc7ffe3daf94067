/*
 * Shows an HTML manual from the resources in a text browser and decides what a click on a link
 * does. showFor() finds or makes the dialog; the constructor builds the widgets, then loadManual()
 * reads the file manualResource() picks and puts the documentation address into it. Clicks arrive
 * in openLink(). A language change sets the labels again and reloads the manual.
 */
#include "app/HelpDialog.h"

#include "app/Identity.h"
#include "app/UrlOpener.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
const char* const kManual = ":/help/manual.html";
}

HelpDialog::HelpDialog(const QString& documentationAddress, QWidget* parent)
    : QDialog(parent), m_documentationAddress(documentationAddress)
{
    setObjectName(QStringLiteral("HelpDialog"));
    // Not modal: the manual stays open beside the window while the user follows it.
    setWindowFlags((windowFlags() | Qt::Dialog) & ~Qt::WindowContextHelpButtonHint);
    resize(820, 640);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("txtHelpManual"));
    // Every link comes to openLink, so no address ever loads as a page inside the dialog.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpDialog::openLink);

    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("btnHelpClose"));
    m_close->setMinimumSize(100, 35);
    // Hiding keeps the dialog alive, so showFor() finds it again.
    connect(m_close, &QPushButton::clicked, this, &QDialog::hide);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser, 1);
    layout->addLayout(buttons);

    // Both calls use the browser or the button, so they come after the widgets are made.
    retranslate();
    loadManual();
}

HelpDialog* HelpDialog::showFor(QWidget* window, const QString& documentationAddress)
{
    // The search goes by type among the window's own children, so no pointer has to be kept. The
    // address counts only when the dialog is made; a dialog that is found keeps its first one.
    auto* dialog = window->findChild<HelpDialog*>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog)
        dialog = new HelpDialog(documentationAddress, window);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

QString HelpDialog::manualResource() const
{
    // A translation names its own manual here; without one (or when that file is missing) the
    // English manual is read.
    const QString translated = tr(":/help/manual.html", "resource of the manual in this language");
    // Without a translation tr() returns its source text, which is the same path as kManual.
    return QFile::exists(translated) ? translated : QString::fromLatin1(kManual);
}

void HelpDialog::loadManual()
{
    QFile file(manualResource());
    if (!file.open(QIODevice::ReadOnly)) {
        m_browser->setPlainText(tr("The manual is missing from this copy of the program."));
        return;
    }
    QString html = QString::fromUtf8(file.readAll());
    // The address lands inside HTML, so characters such as & and quotes are escaped before they go
    // in.
    html.replace(QLatin1String(kDocumentationMark), m_documentationAddress.toHtmlEscaped());
    m_browser->setHtml(html);
}

void HelpDialog::openLink(const QUrl& url)
{
    // A link such as "#prices" has a fragment and no path, so it scrolls. "other.html" has a path,
    // goes on to the scheme test with an empty scheme and is dropped there.
    if (url.isRelative() && url.path().isEmpty()) {
        if (url.hasFragment())
            m_browser->scrollToAnchor(url.fragment());
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        UrlOpener::open(url);
}

void HelpDialog::retranslate()
{
    setWindowTitle(identity::windowTitle(tr("Help")));
    m_close->setText(tr("Close"));
}

void HelpDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // The new language may name another resource, so the text is read again and not only the
        // labels.
        loadManual();
    }
    QDialog::changeEvent(event);
}
