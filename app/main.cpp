#include "app/Identity.h"
#include "app/MessageBoxNotifier.h"
#include "app/Widget.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <QSharedMemory>
#include <QSystemSemaphore>
#include <QTextCodec>

namespace {

// True when another copy holds the segment. A segment left behind by a copy that crashed or
// was killed (System V memory outlives its owner on Linux) has nobody attached: attaching and
// detaching again removes it, so only a segment with a live owner can be attached twice.
bool anotherCopyRunning(QSharedMemory& memory)
{
    QSystemSemaphore semaphore(QString::fromLatin1(identity::kSemaphoreKey), 1, QSystemSemaphore::Open);
    semaphore.acquire();
    bool running = false;
    if (memory.attach(QSharedMemory::ReadWrite)) {
        memory.detach();
        running = memory.attach(QSharedMemory::ReadWrite);
    }
    if (!running)
        memory.create(1, QSharedMemory::ReadWrite); // a failed creation only loses the guard
    semaphore.release();
    return running;
}

int showAlreadyRunning()
{
    // Untranslated: no translation is loaded before the window exists.
    QMessageBox box(QMessageBox::Warning, identity::windowTitle(QStringLiteral("Warning")),
                    QStringLiteral("vorlent is running already!"), QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::NoButton);
    box.setWindowIcon(QIcon(QString::fromLatin1(identity::kApplicationIcon)));
    MessageBoxNotifier::run(box);
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(identity::kApplicationName));
    QApplication::setApplicationDisplayName(QString::fromLatin1(identity::kDisplayName));
    QApplication::setApplicationVersion(identity::versionText());

    QSharedMemory memory(QString::fromLatin1(identity::kMemoryKey));
    if (anotherCopyRunning(memory))
        return showAlreadyRunning();

    QApplication::setFont(QFont(QString::fromLatin1(identity::kFontFamily), 9));
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    int result = 0;
    {
        Widget window;
        window.setWindowIcon(QIcon(QString::fromLatin1(identity::kApplicationIcon)));
        window.show();
        result = app.exec();
    }
    memory.detach();
    return result;
}
