#include "app/Themes.h"

#include <QIcon>
#include <QPushButton>
#include <QWidget>

// The position of a name selects its palette column. A new theme needs a name here, a column in
// palette()'s table and a higher bound in its range check; with the name alone, its style sheet
// would come out empty.
const QStringList& Themes::names()
{
    static const QStringList list = {QStringLiteral("Light"), QStringLiteral("Blue"), QStringLiteral("Brown"),
                                     QStringLiteral("Dark")};
    return list;
}

// One placeholder may occur many times, and fill() replaces each occurrence with the same value.
// The selectors starting with # match widget object names, so renaming such a widget silently
// drops its rules. Rules such as "QDialog QPushButton" are more specific than the plain
// "QPushButton" one and win over it inside dialogs. %18 is part of image file names: "black" gives
// :/images/up_black.ico.
const QString& Themes::styleTemplate()
{
    static const QString sheet = QStringLiteral(
        "QDialog, #topWidget, #statusBar { background-color: %1; color: %2; }\n"
        "#settingsMenuBar { background-color: %3; color: %2; }\n"
        "QStackedWidget QWidget { background-color: %4; color: %2; }\n"
        "QWidget, QDialog, QTextEdit, QLineEdit, QPushButton, QLabel, QComboBox, QCheckBox, QRadioButton {"
        " font-weight: normal; font-family: 'Microsoft YaHei UI', 'Microsoft Yahei', 'SimHei'; font-size: 9pt; }\n"
        "QPushButton::menu-indicator { image: none; }\n"
        "#btnSettingGeneral, #btnSettingDownloader, #btnSettingStorage { background-color: transparent;"
        " border: none; border-radius: 0px; border-left: 3px solid %3; padding: 10px 30px; text-align: left;"
        " color: %2; }\n"
        "#btnSettingGeneral:hover, #btnSettingDownloader:hover, #btnSettingStorage:hover {"
        " background-color: %5; border-left: 3px solid %6; color: %6; }\n"
        "#btnSettingGeneral:checked, #btnSettingDownloader:checked, #btnSettingStorage:checked {"
        " background-color: %7; border-left: 3px solid %9; color: %9; }\n"
        "QComboBox { border: 2px solid %8; border-radius: 6px; background-color: transparent; color: %2; }\n"
        "QComboBox QAbstractItemView { background-color: %4; color: %2; }\n"
        "QPushButton { border: 1px solid transparent; color: %2; }\n"
        "QPushButton:hover, QPushButton:checked { border-radius: 6px; color: %6; }\n"
        "QDateEdit { border: 2px solid %8; border-radius: 6px; background-color: transparent; padding: 5px;"
        " color: %2; }\n"
        "QLineEdit, QTextEdit { border: 2px solid %8; border-radius: 6px; background-color: %10; padding: 5px;"
        " color: %2; }\n"
        "QLineEdit:hover, QTextEdit:hover { border: 2px solid %6; background-color: %7; }\n"
        "QLineEdit:focus, QTextEdit:focus { border: 2px solid %9; background-color: %5; }\n"
        "QLabel { padding: 5px; color: %2; }\n"
        "QGroupBox { border: 1px solid %17; border-radius: 6px; margin-top: 10px; }\n"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 12px; padding: 2px; }\n"
        "QStackedWidget QDateEdit, QStackedWidget QSpinBox { border: 2px solid %8; border-radius: 6px;"
        " background-color: transparent; padding: 5px; color: %2; }\n"
        "QStackedWidget QComboBox { border: 2px solid %8; border-radius: 6px; background-color: transparent;"
        " color: %2; }\n"
        "#settingsConfirmBar QPushButton { border: 1px solid %11; min-width: 135px; max-width: 135px;"
        " min-height: 35px; max-height: 35px; background-color: %12; border-radius: 6px; color: %2; }\n"
        "#settingsConfirmBar QPushButton:hover { background-color: %13; }\n"
        "QDialog QPushButton { border: 1px solid %11; min-width: 120px; max-width: 120px; min-height: 35px;"
        " max-height: 35px; background-color: %12; border-radius: 6px; color: %2; }\n"
        "QDialog QPushButton:hover { background-color: %13; }\n"
        "QScrollBar:vertical { background-color: %14; width: 20px; padding-top: 20px; padding-bottom: 20px; }\n"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }\n"
        "QScrollBar::handle:vertical { background-color: %15; width: 16px; min-height: 20px; margin-left: 2px;"
        " margin-right: 2px; }\n"
        "QScrollBar::handle:vertical:hover { background-color: %16; }\n"
        "QScrollBar::handle:vertical:pressed { background-color: %17; }\n"
        "QScrollBar::sub-line:vertical { subcontrol-position: top; subcontrol-origin: padding; height: 20px; }\n"
        "QScrollBar::add-line:vertical { subcontrol-position: bottom; subcontrol-origin: padding; height: 20px; }\n"
        "QScrollBar::up-arrow:vertical { width: 16px; height: 16px; image: url(:/images/up_%18.ico); }\n"
        "QScrollBar::down-arrow:vertical { width: 16px; height: 16px; image: url(:/images/down_%18.ico); }\n"
        "QScrollBar::up-arrow:vertical:hover, QScrollBar::down-arrow:vertical:hover,"
        " QScrollBar::up-arrow:vertical:pressed, QScrollBar::down-arrow:vertical:pressed {"
        " background-color: %15; }\n"
        "QScrollBar:horizontal { background-color: %14; height: 20px; padding-left: 20px; padding-right: 20px; }\n"
        "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: transparent; }\n"
        "QScrollBar::handle:horizontal { background-color: %15; height: 18px; min-width: 20px; margin-top: 1px;"
        " margin-bottom: 1px; }\n"
        "QScrollBar::handle:horizontal:hover { background-color: %16; }\n"
        "QScrollBar::handle:horizontal:pressed { background-color: %17; }\n"
        "QScrollBar::sub-line:horizontal { subcontrol-position: left; subcontrol-origin: padding; width: 20px; }\n"
        "QScrollBar::add-line:horizontal { subcontrol-position: right; subcontrol-origin: padding; width: 20px; }\n"
        "QScrollBar::left-arrow:horizontal { width: 16px; height: 16px; image: url(:/images/left_%18.ico); }\n"
        "QScrollBar::right-arrow:horizontal { width: 16px; height: 16px; image: url(:/images/right_%18.ico); }\n"
        "QScrollBar::left-arrow:horizontal:hover, QScrollBar::right-arrow:horizontal:hover,"
        " QScrollBar::left-arrow:horizontal:pressed, QScrollBar::right-arrow:horizontal:pressed {"
        " background-color: %15; }\n"
        "QTableView { color: %2; gridline-color: %19; background-color: %14; alternate-background-color: %14;"
        " selection-color: %22; selection-background-color: %9; }\n"
        "QHeaderView::section { color: %2; background-color: %20; height: 36px; }\n"
        "QTableCornerButton::section { background-color: %21; }\n");
    return sheet;
}

QStringList Themes::palette(int themeIndex)
{
    // Rows are placeholders %1..%22, columns the themes in name order. The Dark rows (%14) are
    // darker than the page and the selection blue (%9) is deep enough, so that the text on them
    // keeps a contrast of at least 4.5:1.
    static const char* const table[22][4] = {
        {"#E3E3E3", "#CEE7F0", "#FAE6C8", "#555657"},
        {"#000000", "#111111", "#111111", "#FFFFFF"},
        {"#BEBEBE", "#A7C0C9", "#D5C1A3", "#4A4B4C"},
        {"#D6D6D6", "#C1DAE3", "#EDD9BB", "#4D4E4F"},
        {"#CDCDCD", "#BFD8E2", "#E4D0B2", "#6A6B6C"},
        {"#1E90FF", "#1E90FF", "#1E90FF", "#00DEDE"},
        {"#CACACA", "#B8D1DA", "#E1CDAF", "#626364"},
        {"#C5C5C5", "#B0C9D2", "#DCC8AA", "#A5A5A5"},
        {"#0069C0", "#0069C0", "#0069C0", "#00D0D0"},
        {"#D9D9D9", "#C4DDE6", "#F0DCBE", "#58595A"},
        {"#0078D7", "#0078D7", "#0078D7", "#00DFDF"},
        {"#D7D7D7", "#C2DBE4", "#EEDABC", "#5A5B5C"},
        {"#E5F1FB", "#E5F1FB", "#E5F1FB", "#727374"},
        {"#E8E8E8", "#D3ECF5", "#FFEBCD", "#404142"},
        {"#A6A6A6", "#91AAB3", "#BDA98B", "#9D9E9F"},
        {"#868686", "#718A93", "#9D896B", "#BDBEBF"},
        {"#656565", "#506972", "#927F62", "#DCDBDA"},
        {"black", "black", "black", "white"},
        {"#B6B6B6", "#B0C9D2", "#DCC8AA", "#DCDBDA"},
        {"#F0F0F0", "#D1EAF3", "#FDE9CB", "#757677"},
        {"#E6E6E6", "#C1DAE3", "#F3DFC1", "#C5C6C7"},
        // The text of selected rows: white on the blue selection, black on the Dark theme's cyan.
        {"white", "white", "white", "black"},
    };
    QStringList colours;
    if (themeIndex < 0 || themeIndex >= 4)
        return colours;
    for (const auto& row : table)
        colours << QString::fromLatin1(row[themeIndex]);
    return colours;
}

// Works for any template that uses %1 to %21 without gaps. A palette of another length than 21 or
// 22 gives an empty string, which also keeps the fixed indexes below within bounds.
QString Themes::fill(const QString& styleTemplate, const QStringList& palette)
{
    if (palette.size() != 21 && palette.size() != 22)
        return {};
    const QStringList& p = palette;
    // %22, the selected rows' text, was white before it became a palette entry.
    const QString selectionText = p.size() > 21 ? p[21] : QStringLiteral("white");
    // arg() takes at most nine strings in this form, hence the passes of 9, 9 and 3. Each pass
    // fills the lowest numbers still present: the first uses up %1 to %9, which makes %10 the
    // lowest, so p[9] lands there. If a template lacked %5, the first pass would also take %10 and
    // every later value would shift by one. Palette values must not contain a percent sign
    // followed by a digit, since a later pass would treat it as a placeholder.
    const QString filled = styleTemplate.arg(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8])
                               .arg(p[9], p[10], p[11], p[12], p[13], p[14], p[15], p[16], p[17])
                               .arg(p[18], p[19], p[20]);
    // A template without %22 skips the last pass, because arg() prints a warning when no
    // placeholder is left for its argument.
    return styleTemplate.contains(QLatin1String("%22")) ? filled.arg(selectionText) : filled;
}

QStringList Themes::buildStyleSheets()
{
    QStringList sheets;
    for (int i = 0; i < names().size(); ++i)
        sheets << fill(styleTemplate(), palette(i));
    return sheets;
}

const QVector<QPair<QString, QString>>& Themes::iconButtons()
{
    static const QVector<QPair<QString, QString>> buttons = [] {
        QVector<QPair<QString, QString>> list = {
            {"btnDownload", "download"},
            {"btnOptionsMenu", "menu"},
            {"btnTasks", "list"},
            {"btnRequests", "todo_list"},
            {"btnData", "data_sheet"},
            {"btnImages", "xlarge_icons"},
            {"btnLogs", "bulleted_list"},
            {"btnLogsFind", "search"},
            {"btnWatches", "clock"},
            {"btnSettingGeneral", "settings"},
            {"btnSettingDownloader", "download"},
            {"btnDataFilter", "filter"},
            {"btnImageFilter", "filter"},
            {"btnDataExport", "export"},
            {"btnTaskRepeat", "clock"},
        };
        for (const QString& kind : {QStringLiteral("Task"), QStringLiteral("Request")}) {
            list += {{"btn" + kind + "All", "thumbnails"},
                     {"btn" + kind + "Running", "rotate_right"},
                     {"btn" + kind + "Finished", "finish_flag"},
                     {"btn" + kind + "Failed", "error"},
                     {"btn" + kind + "Trash", "trash"},
                     {"btn" + kind + "Start", "play"},
                     {"btn" + kind + "Stop", "stop"},
                     {"btn" + kind + "Delete", "delete"},
                     {"btn" + kind + "Find", "search"}};
        }
        for (const QString& kind :
             {QStringLiteral("Task"), QStringLiteral("Request"), QStringLiteral("Data"), QStringLiteral("Image")}) {
            list += {{"btn" + kind + "FirstPage", "skip_to_start"},
                     {"btn" + kind + "NextPage", "fast_forward"},
                     {"btn" + kind + "PreviousPage", "rewind"},
                     {"btn" + kind + "EndPage", "end"},
                     {"btn" + kind + "GotoPage", "go"}};
        }
        return list;
    }();
    return buttons;
}

QString Themes::iconResource(const QString& picture, bool white)
{
    // "play" with white set gives ":/images/play_white.ico".
    return QStringLiteral(":/images/%1_%2.ico").arg(picture, white ? QStringLiteral("white") : QStringLiteral("black"));
}

bool Themes::usesWhiteIcons(const QString& themeName)
{
    // The comparison is exact, so "dark" would give black icons. It must agree with the palette's
    // %18 row, where only the last column is "white"; otherwise the scroll bar arrows and the
    // button icons would differ in colour.
    return themeName == QLatin1String("Dark");
}

// Does nothing for a null root. The search covers all descendants of root but matches only
// QPushButton objects, and takes the first one with the given name. It can be called again after a
// theme change, since setIcon() replaces the previous icon.
void Themes::applyIcons(QWidget* root, bool white)
{
    if (!root)
        return;
    for (const auto& button : iconButtons()) {
        if (auto* widget = root->findChild<QPushButton*>(button.first))
            widget->setIcon(QIcon(iconResource(button.second, white)));
    }
}
