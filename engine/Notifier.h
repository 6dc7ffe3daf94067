#pragma once

#include <QCoreApplication>
#include <QString>

// Every message box of the program goes through this interface. The program shows QMessageBox
// windows titled "<kind> - VORLENT" (modal, except messages raised while a crawl runs, which
// must not hold it); tests install a recorder that keeps each text and answers questions from a
// script.
class Notifier
{
public:
    enum class Icon
    {
        Warning,
        Critical,
        Information
    };

    virtual ~Notifier() = default;

    // A box with one OK button and no default button. titleWord is the (already translated)
    // kind word that goes in front of the display name.
    virtual void message(Icon icon, const QString& titleWord, const QString& text) = 0;

    // A warning box with Yes and No and no default button; true only for Yes.
    virtual bool question(const QString& titleWord, const QString& text) = 0;

    void warning(const QString& text) { message(Icon::Warning, tr("Warning"), text); }
    void error(const QString& text) { message(Icon::Critical, tr("Error"), text); }
    void information(const QString& text) { message(Icon::Information, tr("Information"), text); }
    bool confirm(const QString& text) { return question(tr("Warning"), text); }

    static QString tr(const char* text) { return QCoreApplication::translate("Notifier", text); }
};
