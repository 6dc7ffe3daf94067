#include "app/About.h"

#include "ui_About.h"

#include "app/Identity.h"
#include "engine/LibraryVersion.h"
#include "export/LibraryVersion.h"
#include "parsers/LibraryVersion.h"
#include "storage/LibraryVersion.h"

#include <QEvent>
#include <QtGlobal>

About::About(QWidget* parent) : QDialog(parent), ui(new Ui::About)
{
    ui->setupUi(this);
    // The main window's decorations, as a dialog and without the buttons a dialog has no use for.
    Qt::WindowFlags flags = parent ? parent->windowFlags() : windowFlags();
    flags &= ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint |
               Qt::WindowType_Mask);
    setWindowFlags(flags | Qt::Dialog);
    setModal(true);
    ui->lblProgramName->setText(QString::fromLatin1(identity::kDisplayName));
    retranslate();
}

About::~About()
{
    delete ui;
}

QStringList About::libraries()
{
    // The versions loaded now, which a bug report needs more than the ones built against.
    QStringList list{QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion()))};
    list << storage::libraryVersions() << parsers::libraryVersions() << engine::libraryVersions()
         << dataexport::libraryVersions();
    return list;
}

void About::retranslate()
{
    setWindowTitle(identity::windowTitle(tr("About")));
    ui->lblVersion->setText(QStringLiteral("%1: %2").arg(tr("Version"), identity::versionText()));
    ui->lblLicence->setText(
        tr("Licence: %1. This program comes with no warranty; it is free software, and you may share and change "
           "it under the terms of the licence.")
            .arg(QStringLiteral("<a href=\"https://www.gnu.org/licenses/gpl-3.0.html\">GPL-3.0-or-later</a>")));
    ui->lblLibraries->setText(QStringLiteral("%1: %2").arg(tr("Built with"), libraries().join(QStringLiteral(", "))));
}

void About::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this); // the untranslated program name is not touched
        retranslate();
    }
    QDialog::changeEvent(event);
}

void About::on_btnAboutClose_clicked()
{
    hide();
}
