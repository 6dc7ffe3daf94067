/*
 * Loads and swaps the translators of the program and of Qt, and carries a wish to restart from the
 * settings to the end of the run. One shared State holds both. A language is found by its position
 * in Settings::languageNames(), which has to be the position of its file in
 * Settings::translationFiles(). For a restart, requestRestart() ends the event loop, and
 * startAgain() is called after that.
 */
#include "app/Language.h"

#include "app/Identity.h"
#include "app/Platform.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QSettings>
#include <QTranslator>

namespace language {

namespace {
// The application keeps only pointers to installed translators, so they live here and not in
// install().
struct State
{
    QTranslator program;
    QTranslator qt;
    bool programInstalled = false;
    bool qtInstalled = false;
    bool restart = false;
    Starter starter;
};

State& state()
{
    static State s;
    return s;
}
} // namespace

QString storedLanguage()
{
    // The same native per-user store the settings page writes.
    const QSettings store(QSettings::NativeFormat, QSettings::UserScope,
                          QString::fromLatin1(identity::kOrganisationName),
                          QString::fromLatin1(identity::kDisplayName));
    const QString name = store.value(QStringLiteral("Language")).toString();
    // A stored name that is no longer in the list counts as none stored.
    return Settings::languageNames().contains(name) ? name : QString();
}

QString localeName(const QString& languageName)
{
    const int index = Settings::languageNames().indexOf(languageName);
    if (index < 0 || index >= Settings::translationFiles().size())
        return {};
    // "./vorlent_zh_CN.qm" -> "zh_CN"
    return QFileInfo(Settings::translationFiles().at(index)).completeBaseName().section(QLatin1Char('_'), 1);
}

bool install(const QString& languageName)
{
    const int index = Settings::languageNames().indexOf(languageName);
    if (index < 0)
        return false;
    State& s = state();
    const QString file =
        platform::translationFile(QCoreApplication::applicationDirPath(), Settings::translationFiles().at(index));
    // Tested before anything is removed, so a missing file leaves the current language in place.
    if (!QFileInfo::exists(file))
        return false;
    // The same object is loaded again below, so it is taken out of use first.
    if (s.programInstalled)
        QCoreApplication::removeTranslator(&s.program);
    s.programInstalled = s.program.load(file) && QCoreApplication::installTranslator(&s.program);

    // Qt's own texts; English needs none, and a missing file only leaves them in English.
    if (s.qtInstalled)
        QCoreApplication::removeTranslator(&s.qt);
    // English skips the block below, and the flag must not keep its earlier value.
    s.qtInstalled = false;
    const QString locale = localeName(languageName);
    if (!locale.startsWith(QLatin1String("en"))) {
        const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
        s.qtInstalled =
            s.qt.load(QStringLiteral("qtbase_") + locale, folder) && QCoreApplication::installTranslator(&s.qt);
    }
    return s.programInstalled;
}

void setStarter(Starter starter)
{
    state().starter = std::move(starter);
}

void requestRestart()
{
    state().restart = true;
    // quit() only asks the event loop to end, so the settings pass still runs to its end first.
    QCoreApplication::quit();
}

bool restartRequested()
{
    return state().restart;
}

bool startAgain()
{
    State& s = state();
    s.restart = false;
    const QString program = QCoreApplication::applicationFilePath();
    // The first argument is the program itself, which is passed separately.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (s.starter)
        return s.starter(program, arguments);
    return QProcess::startDetached(program, arguments);
}

} // namespace language
