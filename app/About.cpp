#include "app/About.h"

#include "ui_About.h"

#include "app/Identity.h"

#include <QEvent>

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

void About::retranslate()
{
    setWindowTitle(identity::windowTitle(tr("About")));
    ui->lblVersion->setText(QStringLiteral("%1: %2").arg(tr("Version"), identity::versionText()));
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
