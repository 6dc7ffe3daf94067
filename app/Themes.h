#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;

// The window's four looks: one style sheet template with 22 placeholders, filled from one
// palette per theme, and the black or white variant of every button icon.
class Themes
{
public:
    static const QStringList& names(); // "Light", "Blue", "Brown", "Dark": the index is the theme index
    static const QString& styleTemplate();
    static QStringList palette(int themeIndex); // 22 entries; %18 is the icon suffix, not a colour
    // Fills %1..%9, then %10..%18, then %19..%21, then %22 (white when the palette has only 21
    // entries): each pass replaces the lowest placeholders left.
    static QString fill(const QString& styleTemplate, const QStringList& palette);
    static QStringList buildStyleSheets(); // in theme order

    // The buttons that carry a themed icon, with the picture each one shows in every theme.
    static const QVector<QPair<QString, QString>>& iconButtons();
    static QString iconResource(const QString& picture, bool white); // ":/images/<picture>_<colour>.ico"
    static bool usesWhiteIcons(const QString& themeName);            // only the Dark theme
    // Gives every themed button under root the icon variant; buttons not present are skipped.
    static void applyIcons(QWidget* root, bool white);
};
