#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QtTest>

#include <functional>

// Reads every include of the program's own folders and holds it to the table of who may use
// whom (docs/architecture.md has the same table in words). The build already refuses a header
// of a library that is not linked; this test also names what a wrong link would let through.
class TestLayering : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void verdicts_data();
    void verdicts();
    void includesFollowTheTable_data();
    void includesFollowTheTable();
    void everyExceptionIsStillNeeded();
    void waitVerdicts_data();
    void waitVerdicts();
    void noWaitInsideACall_data();
    void noWaitInsideACall();

private:
    QString m_qtHeaders;
};

namespace {

const QString kRoot = QStringLiteral(VORLENT_SOURCE_ROOT);

struct Layer
{
    QString folder;
    QStringList folders;   // the other folders it may include from
    QStringList qtModules; // the Qt modules it may include from
};

const QStringList kAllFolders = {"base",    "records", "sites", "storage", "parsers", "settings", "logging", "engine",
                                 "browser", "export",  "views", "watch",   "session", "app",      "tools",   "cli"};
const QStringList kAllModules = {"QtCore",  "QtGui",       "QtWidgets",       "QtNetwork",          "QtSql",
                                 "QtSvg",   "QtWebEngine", "QtWebEngineCore", "QtWebEngineWidgets", "QtConcurrent",
                                 "QtCharts"};

// Bottom to top. Each folder may always include its own headers.
const QVector<Layer> kTable = {
    // The identity, the folders, the one-copy guard and the signals, shared by the two programs.
    {"base", {}, {"QtCore", "QtNetwork"}},
    {"records", {}, {"QtCore"}},
    {"sites", {"records"}, {"QtCore"}},
    {"storage", {"records"}, {"QtCore", "QtSql"}},
    {"parsers", {"records", "sites"}, {"QtCore"}},
    {"settings", {}, {"QtCore"}},
    {"logging", {}, {"QtCore"}},
    // No widgets: the page loader is an interface here; the parse runs on a worker thread.
    {"engine",
     {"records", "sites", "storage", "parsers", "logging", "settings"},
     {"QtCore", "QtNetwork", "QtConcurrent"}},
    // The hidden web view and the page loader on it, plugged into the engine by the wiring.
    {"browser",
     {"engine"},
     {"QtCore", "QtGui", "QtWidgets", "QtNetwork", "QtWebEngine", "QtWebEngineCore", "QtWebEngineWidgets"}},
    {"export", {"records", "storage"}, {"QtCore"}},
    {"views", {"records", "storage"}, {"QtCore", "QtGui", "QtWidgets", "QtSql"}},
    // The watches follow the engine's saved pages; their SQL is storage's.
    {"watch", {"records", "sites", "storage", "logging", "engine"}, {"QtCore", "QtNetwork"}},
    // The one composition root: the stores and the engine opened in order. Only the two
    // programs' faces (app, cli) include it.
    {"session",
     {"base", "records", "sites", "storage", "settings", "logging", "engine", "watch"},
     {"QtCore", "QtNetwork", "QtSql"}},
    {"app", kAllFolders, kAllModules},
    {"tools",
     {"records", "sites", "storage", "parsers", "settings", "logging", "engine", "export"},
     {"QtCore", "QtNetwork", "QtSql"}},
    // The command line runs the engine with the browser's page loader, which needs a widgets
    // application, and selects its exported and listed rows with the pages' own listings.
    {"cli",
     {"base", "records", "sites", "storage", "settings", "logging", "engine", "browser", "export", "views", "watch",
      "session"},
     {"QtCore", "QtGui", "QtWidgets", "QtNetwork", "QtSql"}},
};

// Includes the code has today that the table does not allow, each with the reason it stays for
// now. An entry that is no longer needed fails everyExceptionIsStillNeeded, so it gets removed.
struct Exception
{
    QString file;   // from the source root
    QString header; // as written between the quotes or brackets
    QString reason;
};
const QVector<Exception> kExceptions = {};

const Layer* layerOf(const QString& folder)
{
    for (const Layer& layer : kTable) {
        if (layer.folder == folder)
            return &layer;
    }
    return nullptr;
}

bool isException(const QString& file, const QString& header)
{
    for (const Exception& e : kExceptions) {
        if (e.file == file && e.header == header)
            return true;
    }
    return false;
}

const QRegularExpression kOwnInclude(QStringLiteral("^\\s*#\\s*include\\s*\"([A-Za-z0-9_]+)/([^\"]+)\""));
const QRegularExpression
    kSystemInclude(QStringLiteral("^\\s*#\\s*include\\s*<(Q[A-Za-z0-9_]*)(?:/(Q[A-Za-z0-9_]+))?>"));

} // namespace

void TestLayering::initTestCase()
{
    m_qtHeaders = QLibraryInfo::location(QLibraryInfo::HeadersPath);
    QVERIFY2(QFileInfo::exists(m_qtHeaders + QStringLiteral("/QtCore/QString")),
             qPrintable(QStringLiteral("no Qt headers in ") + m_qtHeaders));
    QVERIFY2(QFileInfo::exists(kRoot + QStringLiteral("/engine")), qPrintable(kRoot));
}

namespace {

// The Qt module a <QClass> or <QtModule/QClass> include comes from, empty when it is not Qt's.
QString qtModuleOf(const QString& qtHeaders, const QString& first, const QString& second)
{
    if (!second.isEmpty())
        return first;
    for (const QString& module :
         kAllModules + QStringList{"QtTest", "QtXml", "QtConcurrent", "QtDBus", "QtPrintSupport"}) {
        if (QFileInfo::exists(qtHeaders + '/' + module + '/' + first))
            return module;
    }
    return QString();
}

// Empty when `line` of a file in `folder` is allowed; otherwise why not.
QString verdict(const QString& qtHeaders, const QString& folder, const QString& file, const QString& line)
{
    const Layer* layer = layerOf(folder);
    if (!layer)
        return QStringLiteral("folder %1 is not in the table").arg(folder);

    const QRegularExpressionMatch own = kOwnInclude.match(line);
    if (own.hasMatch()) {
        const QString target = own.captured(1);
        if (target == folder || layer->folders.contains(target))
            return QString();
        if (isException(file, target + '/' + own.captured(2)))
            return QString();
        if (!kAllFolders.contains(target))
            return QStringLiteral("%1 is not a folder of the program").arg(target);
        return QStringLiteral("%1 may not use %2").arg(folder, target);
    }
    const QRegularExpressionMatch system = kSystemInclude.match(line);
    if (system.hasMatch()) {
        const QString module = qtModuleOf(qtHeaders, system.captured(1), system.captured(2));
        if (module.isEmpty() || layer->qtModules.contains(module))
            return QString();
        const QString header =
            system.captured(2).isEmpty() ? system.captured(1) : system.captured(1) + '/' + system.captured(2);
        if (isException(file, header))
            return QString();
        return QStringLiteral("%1 may not use %2").arg(folder, module);
    }
    return QString();
}

} // namespace

// The rule itself, on lines of our own, so a checker that lets everything through fails here.
void TestLayering::verdicts_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("allowed");
    QTest::addRow("own folder") << "views"
                                << "#include \"views/PageState.h\"" << true;
    QTest::addRow("lower layer") << "engine"
                                 << "#include \"storage/Database.h\"" << true;
    QTest::addRow("higher layer") << "views"
                                  << "#include \"engine/Engine.h\"" << false;
    QTest::addRow("sideways") << "storage"
                              << "#include \"settings/Settings.h\"" << false;
    QTest::addRow("spaced hash") << "logging"
                                 << "  #  include \"app/Widget.h\" // why" << false;
    QTest::addRow("test helpers") << "engine"
                                  << "#include \"tests/support/TempDatabase.h\"" << false;
    QTest::addRow("generated form") << "app"
                                    << "#include \"ui_Widget.h\"" << true;
    QTest::addRow("window everything") << "app"
                                       << "#include \"export/ExportLoop.h\"" << true;
    QTest::addRow("tools not views") << "tools"
                                     << "#include \"views/Listing.h\"" << false;
    QTest::addRow("window on the shared base") << "app"
                                               << "#include \"base/SingleInstance.h\"" << true;
    QTest::addRow("base not the engine") << "base"
                                         << "#include \"engine/Engine.h\"" << false;
    QTest::addRow("command line not the window") << "cli"
                                                 << "#include \"app/Widget.h\"" << false;
    QTest::addRow("command line on the listings") << "cli"
                                                  << "#include \"views/ListingCursor.h\"" << true;
    QTest::addRow("command line on the session") << "cli"
                                                 << "#include \"session/Session.h\"" << true;
    QTest::addRow("window on the session") << "app"
                                           << "#include \"session/Session.h\"" << true;
    QTest::addRow("tools not the session") << "tools"
                                           << "#include \"session/Session.h\"" << false;
    QTest::addRow("engine not the session") << "engine"
                                            << "#include \"session/SessionOptions.h\"" << false;
    QTest::addRow("session not the window") << "session"
                                            << "#include \"app/Widget.h\"" << false;
    QTest::addRow("libxml2") << "parsers"
                             << "#include <libxml/tree.h>" << true;
    QTest::addRow("standard library") << "sites"
                                      << "#include <map>" << true;
    QTest::addRow("qt core") << "settings"
                             << "#include <QVariantMap>" << true;
    QTest::addRow("qt widgets below the views") << "export"
                                                << "#include <QWidget>" << false;
    QTest::addRow("qt sql in the views") << "views"
                                         << "#include <QSqlQueryModel>" << true;
    QTest::addRow("qt sql in the parsers") << "parsers"
                                           << "#include <QtSql/QSqlQuery>" << false;
    QTest::addRow("qtwebengine outside the browser") << "storage"
                                                     << "#include <QWebEngineView>" << false;
    QTest::addRow("qtwebengine in the engine") << "engine"
                                               << "#include <QWebEngineView>" << false;
    QTest::addRow("widgets in the engine") << "engine"
                                           << "#include <QApplication>" << false;
    QTest::addRow("qtwebengine in the browser") << "browser"
                                                << "#include <QWebEngineView>" << true;
    QTest::addRow("browser on the engine") << "browser"
                                           << "#include \"engine/PageLoader.h\"" << true;
    QTest::addRow("engine not the browser") << "engine"
                                            << "#include \"browser/WebPageLoader.h\"" << false;
    QTest::addRow("tools not the browser") << "tools"
                                           << "#include \"browser/Browser.h\"" << false;
    QTest::addRow("qt charts in the window") << "app"
                                             << "#include <QtCharts/QChartView>" << true;
    QTest::addRow("qt charts below the window") << "views"
                                                << "#include <QChartView>" << false;
    QTest::addRow("unknown folder") << "tests"
                                    << "#include \"storage/Database.h\"" << false;
}

void TestLayering::verdicts()
{
    QFETCH(QString, folder);
    QFETCH(QString, line);
    QFETCH(bool, allowed);
    const QString why = verdict(m_qtHeaders, folder, folder + QStringLiteral("/Probe.cpp"), line);
    QCOMPARE(why.isEmpty(), allowed);
}

void TestLayering::includesFollowTheTable_data()
{
    QTest::addColumn<QString>("folder");
    for (const Layer& layer : kTable)
        QTest::newRow(qPrintable(layer.folder)) << layer.folder;
}

namespace {
// Every line of every source file below `folder` that `judge` finds wrong, as "file:line: text
// (why)"; *files counts the files read.
QStringList wrongLines(const QString& folder, int* files,
                       const std::function<QString(const QString& file, const QString& line)>& judge)
{
    QStringList wrong;
    QDirIterator it(kRoot + '/' + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString file = path.mid(kRoot.size() + 1);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            wrong << QStringLiteral("%1: cannot be read").arg(file);
            continue;
        }
        ++*files;
        int number = 0;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            ++number;
            const QString why = judge(file, line);
            if (!why.isEmpty())
                wrong << QStringLiteral("%1:%2: %3 (%4)").arg(file).arg(number).arg(line, why);
        }
    }
    return wrong;
}
} // namespace

void TestLayering::includesFollowTheTable()
{
    QFETCH(QString, folder);
    if (!QFileInfo::exists(kRoot + '/' + folder))
        QSKIP("the folder does not exist yet");
    int files = 0;
    const QStringList wrong = wrongLines(folder, &files, [&](const QString& file, const QString& line) {
        return verdict(m_qtHeaders, folder, file, line);
    });
    QVERIFY2(files > 0, qPrintable(folder));
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("\n") + wrong.join('\n')));
}

void TestLayering::everyExceptionIsStillNeeded()
{
    QStringList stale;
    for (const Exception& e : kExceptions) {
        QFile f(kRoot + '/' + e.file);
        const QString text = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        const bool own = e.header.contains('/') && kAllFolders.contains(e.header.section('/', 0, 0));
        const QString pattern = own ? QStringLiteral("#\\s*include\\s*\"%1\"") : QStringLiteral("#\\s*include\\s*<%1>");
        if (!QRegularExpression(pattern.arg(QRegularExpression::escape(e.header))).match(text).hasMatch())
            stale << QStringLiteral("%1 no longer includes %2: remove its exception").arg(e.file, e.header);
    }
    QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("\n") + stale.join('\n')));
}

namespace {

// The folders whose code runs as steps of the event loop and never waits inside a call: a nested
// event loop there would let a modal box elsewhere hold the crawl, and a dialog there would be a
// wait of its own.
const QStringList kStepFolders = {"engine", "browser", "storage", "watch", "session"};

const QRegularExpression kNestedLoop(QStringLiteral("\\bQEventLoop\\b|\\bprocessEvents\\s*\\("));
const QRegularExpression kDialog(QStringLiteral("\\b(QDialog|QMessageBox|QFileDialog|QInputDialog|QProgressDialog|"
                                                "QColorDialog|QFontDialog|QErrorMessage|QWizard)\\b"));
const QRegularExpression kApplicationLoop(
    QStringLiteral("\\b(QCoreApplication|QGuiApplication|QApplication|qApp)\\s*(::|->)\\s*exec\\s*\\("));

// Empty when the line waits in no event loop of its own; otherwise why it does.
QString waitVerdict(const QString& line)
{
    const QString code = line.section(QStringLiteral("//"), 0, 0);
    if (kNestedLoop.match(code).hasMatch())
        return QStringLiteral("a nested event loop");
    if (kDialog.match(code).hasMatch())
        return QStringLiteral("a dialog (its exec() is a nested event loop)");
    if (kApplicationLoop.match(code).hasMatch())
        return QStringLiteral("the application's event loop");
    return QString();
}

} // namespace

void TestLayering::waitVerdicts_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("allowed");
    QTest::addRow("event loop") << "    QEventLoop loop;" << false;
    QTest::addRow("event loop include") << "#include <QEventLoop>" << false;
    QTest::addRow("process events") << "QCoreApplication::processEvents(QEventLoop::AllEvents, 1);" << false;
    QTest::addRow("message box") << "QMessageBox box(QMessageBox::Warning, t, x);" << false;
    QTest::addRow("dialog exec") << "    QDialog dialog; dialog.exec();" << false;
    QTest::addRow("application loop") << "return QCoreApplication::exec();" << false;
    QTest::addRow("timer") << "QTimer::singleShot(0, this, [this] { on_startRequest(); });" << true;
    QTest::addRow("sql query exec") << "    if (!query.exec()) {" << true;
    QTest::addRow("in a comment") << "m_timer.start(ms); // no QEventLoop here" << true;
}

void TestLayering::waitVerdicts()
{
    QFETCH(QString, line);
    QFETCH(bool, allowed);
    QCOMPARE(waitVerdict(line).isEmpty(), allowed);
}

void TestLayering::noWaitInsideACall_data()
{
    QTest::addColumn<QString>("folder");
    for (const QString& folder : kStepFolders)
        QTest::newRow(qPrintable(folder)) << folder;
}

void TestLayering::noWaitInsideACall()
{
    QFETCH(QString, folder);
    if (!QFileInfo::exists(kRoot + '/' + folder))
        QSKIP("the folder does not exist yet");
    int files = 0;
    const QStringList wrong =
        wrongLines(folder, &files, [](const QString&, const QString& line) { return waitVerdict(line); });
    QVERIFY2(files > 0, qPrintable(folder));
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("\n") + wrong.join('\n')));
}

QTEST_GUILESS_MAIN(TestLayering)
#include "TestLayering.moc"
