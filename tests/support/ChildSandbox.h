#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QProcess;

// A private HOME, XDG tree and temporary folder for the program run as child processes, so that
// the user's own settings, data and running copy are never seen. While the sandbox lives this
// process's TMPDIR is the children's too: the one-copy guard keys its segment and socket by it,
// and the tests look at the children's guard from here.
class ChildSandbox
{
public:
    // Makes "home", "config", "data", "cache", "runtime" and "tmp" below a new temporary folder,
    // and `moreFolders` beside them.
    explicit ChildSandbox(const QStringList& moreFolders = {});
    // Kills the children still running, removes the guard segment a killed child leaves behind
    // and gives this process its own TMPDIR back.
    ~ChildSandbox();
    ChildSandbox(const ChildSandbox&) = delete;
    ChildSandbox& operator=(const ChildSandbox&) = delete;

    bool isValid() const { return m_valid; } // every folder made
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const;
    // The system environment with HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME,
    // XDG_RUNTIME_DIR and TMPDIR below the sandbox.
    QProcessEnvironment environment() const { return m_env; }
    // Whether a live copy holds the one-copy guard. A segment a killed or ended copy left behind
    // does not count.
    bool guardHeld() const;
    // Whether the window copy running in this sandbox has shown its window and runs its event loop
    // (it answers a raise request on its socket with "raised").
    bool windowShown() const;

    // Starts `program` with `env` in `workingDirectory` (a warning when it does not start); the
    // sandbox ends and deletes it. With `standardErrorFile` its standard error goes there (a
    // pseudo-terminal's device, say) instead of a pipe.
    QProcess* start(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                    const QString& workingDirectory, const QString& standardErrorFile = QString());

private:
    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    QByteArray m_savedTmp;
    QList<QProcess*> m_started;
    bool m_valid = false;
};
