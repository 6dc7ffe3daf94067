#pragma once

#include <QObject>
#include <QSharedMemory>
#include <QString>

#include <functional>

class QLocalServer;

// One copy per user, the window or vorlent-cli, on the user's database: the shared-memory segment
// says whether a copy runs (it holds the running copy's process id, so a segment a killed copy left
// behind never blocks a new start), and a local socket beside it lets a second start ask the running copy
// to bring its window forward (the command line has none to show, and answers so).
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // The word a second start sends, and the answer of a copy that showed its window.
    static constexpr const char* kRaise = "raise";
    static constexpr const char* kRaised = "raised";

    // memoryKey and serverName default to the program's own; tests pass private ones.
    explicit SingleInstance(const QString& memoryKey = QString(), const QString& serverName = QString(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this copy is the first: it then holds the segment and listens for raise requests.
    bool claim();
    // From a second copy: asks the running one to raise its window; true when it answered.
    bool askRunningCopyToRaise(int timeoutMs = 5000);
    // Runs on each raise request; returns whether the window is now shown (the answer sent back).
    void onRaise(std::function<bool()> raise) { m_raise = std::move(raise); }
    // Lets go of the segment and the socket, so a new copy started now is the first.
    void release();

    QString serverName() const { return m_serverName; }

    // The process id of the live copy that holds the guard (0 when none does). Looking changes
    // nothing, a segment left behind included.
    static qint64 liveOwner(const QString& memoryKey = QString());

private:
    void answer();
    // The process id the segment's owner wrote into it (0 when none is written).
    qint64 ownerOfSegment() const;
    void writeOwner();

    QSharedMemory m_memory;
    QString m_serverName;
    QLocalServer* m_server = nullptr;
    std::function<bool()> m_raise;
};
