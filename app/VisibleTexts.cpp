/*
 * Wires up the parts of the window's texts that the form leaves undone. install() connects the two
 * Browse buttons, gives the tables their cell tool tips and names the icon buttons;
 * translateLists() later renews only what depends on the language. Both go through
 * nameIconButtons(), which derives each name from the tool tip, so the tool tips must already be
 * in the new language by then.
 */
#include "app/VisibleTexts.h"

#include "app/CellToolTips.h"
#include "app/Widget.h"

#include "ui_Widget.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace texts {

namespace {
FolderChooser& chooser()
{
    static FolderChooser c;
    return c;
}

QString chooseFolder(QWidget* parent, const QString& title, const QString& start)
{
    // Looked up at each click, so a chooser set after install() still takes effect.
    if (chooser())
        return chooser()(parent, title, start);
    return QFileDialog::getExistingDirectory(parent, title, start);
}

void connectBrowse(Widget& window, QPushButton* button, QLineEdit* field)
{
    QObject::connect(button, &QPushButton::clicked, &window, [&window, field] {
        const QString title = QCoreApplication::translate("Widget", "Choose the folder");
        const QString folder = chooseFolder(&window, title, field->text());
        // Cancelling gives an empty string, and the field then keeps its path.
        if (!folder.isEmpty())
            field->setText(QDir::toNativeSeparators(folder));
    });
}

// Buttons that show only an icon are named after what their tool tip says.
void nameIconButtons(Widget& window)
{
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (!button->text().trimmed().isEmpty() || button->icon().isNull())
            continue;
        const QString name = withoutKeys(button->toolTip());
        if (!name.isEmpty())
            button->setAccessibleName(name);
    }
}
} // namespace

QString withoutKeys(const QString& toolTip)
{
    // Anchored to the end, so only the last bracket goes: "Find (next) (F3)" becomes "Find
    // (next)". A nested pair such as "A (b (c))" does not match and stays whole.
    static const QRegularExpression keys(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    return QString(toolTip).remove(keys).trimmed();
}

void setFolderChooser(FolderChooser c)
{
    chooser() = std::move(c);
}

void install(Widget& window)
{
    Ui::Widget* ui = window.form();
    connectBrowse(window, ui->btnImagesPathBrowse, ui->txtImagesPath);
    connectBrowse(window, ui->btnLogsPathBrowse, ui->txtLogsPath);
    for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
        if (view->objectName().startsWith(QLatin1String("tableView")))
            CellToolTips::install(view);
    }
    nameIconButtons(window);
}

void translateLists(Widget& window)
{
    Ui::Widget* ui = window.form();
    // The models are made after the language is loaded and keep these names.
    QStringList entryNames;
    // Reads the texts as shown, so the form must be retranslated first.
    for (int i = 0; i < ui->listEntries->count(); ++i)
        entryNames << ui->listEntries->itemText(i);
    window.setEntryNames(entryNames);
    // The settings store the English names; only the shown texts follow the language.
    const QStringList& countries = window.sites().countryNames();
    // Translates from the English name rather than the shown text, so a second change of language
    // still finds its source string. The shorter of the two lists ends the loop.
    for (int i = 0; i < ui->listDefaultWebsite->count() && i < countries.size(); ++i)
        ui->listDefaultWebsite->setItemText(
            i, QCoreApplication::translate("Widget", countries.at(i).toUtf8().constData()));
    nameIconButtons(window);
}

} // namespace texts
