/*
 * Checks the Simplified Chinese translation from two sides: the .ts source, read entry by entry,
 * and the compiled .qm, used by a translator and by whole windows. The helpers before the test
 * class reduce an entry or a widget to plain lists of text that the tests compare. One translator,
 * m_translator, serves the tests that translate directly. The tests that build a window or load a
 * language remove it first and install it again at their end. They also share the stored
 * "Language" setting, which has to be written before a window is built, because the window reads
 * it while starting.
 */
#include "app/HelpDialog.h"
#include "app/Language.h"
#include "app/Widget.h"
#include "engine/Ids.h"
#include "engine/Notifier.h"
#include "engine/StartUrl.h"
#include "tests/support/RecordingNotifier.h"
#include "views/ControlRules.h"
#include "views/ListingHeaders.h"
#include "views/PageNavigation.h"
#include "views/RepeatTexts.h"

#include "ui_Widget.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace {
// One text to check. A text with plural forms becomes several of these, with the same context and
// source and one form each.
struct Message
{
    QString context;
    QString source;
    QString translation;
    // True when the entry's type attribute is exactly "unfinished"; an entry without the attribute
    // counts as finished.
    bool unfinished = false;
};

// Gives an empty list both when the file cannot be opened and when its XML is broken, so half a
// file never passes for a short one. The caller has to check the size before it trusts a loop over
// the result.
QList<Message> readTs(const QString& path)
{
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    // Kept across the turns of the loop, because source and translation are separate elements: the
    // first starts the entry and the second completes it.
    Message current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            // A context's name stands before its messages, so it holds for each source that
            // follows until the next name is read.
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            // Starting from an empty Message keeps the translation and the flag of the entry
            // before out of this one.
            current = Message();
            current.context = context;
            current.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // The attributes belong to the start tag, so they are read before the loop below moves
            // the reader on.
            current.unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
            // A text with plural forms holds one <numerusform> per form: each is checked alone.
            QStringList forms;
            // The reader may hand over one text in several pieces, so they are joined. In an entry
            // with plural forms this gathers just what stands between the forms and is not used.
            QString text;
            // Reads up to the closing translation tag. The atEnd() test also ends the loop on
            // broken XML, where that tag would never come.
            while (!xml.atEnd() &&
                   !(xml.readNext() == QXmlStreamReader::EndElement && xml.name() == QLatin1String("translation"))) {
                if (xml.isStartElement() && xml.name() == QLatin1String("numerusform"))
                    forms << xml.readElementText();
                else if (xml.isCharacters())
                    text += xml.text();
            }
            // An empty translation still yields one Message with an empty text, so the test sees
            // it and fails instead of missing the entry.
            if (forms.isEmpty())
                forms << text;
            for (const QString& form : forms) {
                current.translation = form;
                messages << current;
            }
        }
    }
    return xml.hasError() ? QList<Message>() : messages;
}

// The list is sorted because a translation may put its arguments in another order: "%1 of %2" and
// "%2: %1" both give %1, %2. Repeats are kept, so a marker used twice has to appear twice in the
// translation too.
QStringList placeholders(const QString& text)
{
    QStringList found;
    auto it = QRegularExpression(QStringLiteral("%\\d")).globalMatch(text);
    while (it.hasNext())
        found << it.next().captured();
    found.sort();
    return found;
}

// What may stay in Latin letters in a Chinese window: names of the program, the storefront and
// its identifiers, keys, units and the languages offered by their own names.
const QStringList kAllowedWords = {"VORLENT", "vorlent", "Amazon", "ASIN", "URL", "URLs", "ID", "TaskID", "RequestID",
                                   "Ctrl", "Enter", "Return", "KB", "ms", "English", "UTF", "User", "Agent",
                                   // The licence's identifier and the libraries' names, the same in every language.
                                   "GPL", "or", "later", "Qt", "SQLCipher", "SQLite", "libxml", "zlib", "brotli",
                                   "libzip", "libgsf",
                                   // The names of the alerts' webhook and what it sends, kept in Chinese too.
                                   "Webhook", "HTTPS", "JSON"};

// The Latin words of a shown text that are neither allowed nor part of an address, number or key.
QStringList englishWords(const QString& text)
{
    // The order of the removals matters. Without the first one, "<b>Stop</b>" holds a slash and no
    // space, so the pattern for folders would take it whole and the English "Stop" would go
    // unnoticed. With the tags gone first, "Stop" is left and reported.
    QString rest = text;
    rest.remove(QRegularExpression(QStringLiteral("<[^>]*>"))); // a rich-text label's markup is not shown
    rest.remove(QRegularExpression(QStringLiteral("(https?://|www\\.)\\S+")));
    rest.remove(QRegularExpression(QStringLiteral("\\S*/\\S*"))); // folders and files
    // A key goes as a whole: Shift and Alt are not in the allowed list, so "Shift+Tab" would
    // otherwise be reported as two words.
    rest.remove(QRegularExpression(QStringLiteral("\\b(Ctrl|Shift|Alt)\\+\\S+|\\bF\\d+\\b")));
    QStringList words;
    // Two letters are the least that counts as a word, so the shortcut letter in "是(&Y)" is not
    // reported. The lookup in the allowed list minds the case: "URL" passes and "url" does not.
    auto it = QRegularExpression(QStringLiteral("[A-Za-z]{2,}")).globalMatch(rest);
    while (it.hasNext()) {
        const QString word = it.next().captured();
        if (!kAllowedWords.contains(word))
            words << word;
    }
    return words;
}

// Every text a user can see or hear on a widget: its label, tool tip, accessible name, the
// placeholder of a field, the items of a list, the title of a group and a table's headers.
QStringList shownTexts(QWidget* widget)
{
    // These four exist on every widget. The casts below add what a special kind shows, and a cast
    // that does not fit gives null and adds nothing. Empty texts may stay in the list, since
    // englishWords() finds no word in them.
    QStringList texts{widget->toolTip(), widget->accessibleName(), widget->statusTip(), widget->whatsThis()};
    if (auto* label = qobject_cast<QLabel*>(widget))
        texts << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        texts << button->text();
    if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        // A read-only field that holds a text does not show its placeholder, so it is left out. A
        // field the user can empty may show it at any time, so it counts even while filled.
        if (!field->isReadOnly() || field->text().isEmpty())
            texts << field->placeholderText();
    }
    if (auto* box = qobject_cast<QComboBox*>(widget)) {
        // All items count, not just the current one, since the user sees them when the list opens.
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        texts << group->title();
    if (auto* table = qobject_cast<QTableView*>(widget)) {
        // A table may have no model yet, and then it has no headers to read. The headers are asked
        // of the model and not of the view, so a hidden column is checked as well.
        if (QAbstractItemModel* model = table->model()) {
            for (int c = 0; c < model->columnCount(); ++c)
                texts << model->headerData(c, Qt::Horizontal).toString();
        }
    }
    return texts;
}

// Returns the white space itself and not its length, so a tab in place of a space is a difference
// too. Both patterns match an empty run, so a text without space at that edge gives an empty
// string.
QString edgeSpace(const QString& text, bool leading)
{
    const QRegularExpression edge(leading ? QStringLiteral("^\\s*") : QStringLiteral("\\s*$"));
    return edge.match(text).captured();
}
} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the private slots in the order they are declared, with initTestCase() before
    // them and cleanupTestCase() after them. A slot ending in _data is not a test: it fills the
    // table for the test of the same name.
    void initTestCase();
    void cleanupTestCase();
    void everyChineseEntryIsTranslatedFaithfully();
    void knownTexts_data();
    void knownTexts();
    void textsReachedThroughVariables();
    void windowStartsInChinese();
    void everyVisibleTextIsChinese();
    void qtOwnTextsAreChinese();
    void languageChangeRestartsWithSameArguments();

private:
    // The application keeps a pointer to an installed translator and does not own it, so this has
    // to live as long as it is installed.
    QTranslator m_translator;
};

void TestTranslations::initTestCase()
{
    // Sends the folders QStandardPaths gives to separate test locations. It has to come before the
    // first window, which may ask for them.
    QStandardPaths::setTestModeEnabled(true);
    // Tests build and destroy windows, and the end of the last one must not ask the application to
    // quit in the middle of the run.
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY2(m_translator.load(QStringLiteral(VORLENT_QM_DIR "/vorlent_zh_CN.qm")), "vorlent_zh_CN.qm is not built");
    QVERIFY(QCoreApplication::installTranslator(&m_translator));
}

void TestTranslations::cleanupTestCase()
{
    QCoreApplication::removeTranslator(&m_translator);
}

// Compares the form of each translation with its source, not the choice of words; knownTexts()
// holds a few texts to their exact wording.
void TestTranslations::everyChineseEntryIsTranslatedFaithfully()
{
    const QList<Message> messages = readTs(QStringLiteral(VORLENT_TS_DIR "/vorlent_zh_CN.ts"));
    // A file that could not be read gives an empty list, and the loop below would then pass
    // without checking anything.
    QVERIFY(messages.size() > 100);
    for (const Message& m : messages) {
        const QString where = m.context + QLatin1String(": ") + m.source;
        QVERIFY2(!m.unfinished && !m.translation.trimmed().isEmpty(), qPrintable(where));
        // "Create directory %1 failed!" needs exactly one %1 in its translation as well; a lost or
        // added marker would lose an argument or leave the marker on the screen.
        QVERIFY2(placeholders(m.translation) == placeholders(m.source), qPrintable(where));
        // The space at both edges has to match exactly: " Settings" begins with one space, so its
        // translation must begin with one too.
        QVERIFY2(edgeSpace(m.translation, true) == edgeSpace(m.source, true), qPrintable(where));
        QVERIFY2(edgeSpace(m.translation, false) == edgeSpace(m.source, false), qPrintable(where));
        QVERIFY2(m.translation.count(QLatin1Char('\n')) == m.source.count(QLatin1Char('\n')), qPrintable(where));
        // This asks for the ASCII mark: a translation that ends in the full-width form fails.
        if (m.source.endsWith(QLatin1Char('!')))
            QVERIFY2(m.translation.endsWith(QLatin1Char('!')), qPrintable(where));
        // The check goes one way: a name in the source has to be in the translation, while the
        // translation may hold a name the source lacks.
        for (const char* word : {"ASIN", "URL", "VORLENT", "Amazon"}) {
            if (m.source.contains(QLatin1String(word)))
                QVERIFY2(m.translation.contains(QLatin1String(word)), qPrintable(where));
        }
    }
}

// Each row is one lookup: the context, the source text as written in the code and the Chinese text
// expected for the pair.
void TestTranslations::knownTexts_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    QTest::newRow("input bar") << "Widget"
                               << "Please input words"
                               << "请输入内容";
    QTest::newRow("menu action keeps its space") << "Widget"
                                                 << " Settings"
                                                 << " 设置";
    QTest::newRow("box title") << "Notifier"
                               << "Warning"
                               << "警告";
    // The lookup returns the pattern with %1 still in it; the argument is filled in after
    // translation.
    QTest::newRow("placeholder kept") << "Engine"
                                      << "Create directory %1 failed!"
                                      << "创建目录 %1 失败!";
    QTest::newRow("log level") << "Logger"
                               << "INFO"
                               << "信息";
    QTest::newRow("form label") << "Widget"
                                << "Language:"
                                << "语言:";
    QTest::newRow("status column") << "Widget"
                                   << "Pending Requests"
                                   << "待处理请求";
    QTest::newRow("cool-down label") << "Widget"
                                     << "Wall Cool-down:"
                                     << "拦截冷却:";
    // The Chinese text names the unit, minutes, in brackets, though the source text does not.
    QTest::newRow("cool-down warning") << "Settings"
                                       << "Wall Cool-down should not higher than"
                                       << "拦截冷却（分钟）不应高于";
    QTest::newRow("burst of boxes") << "MessageBoxNotifier"
                                    << "Messages while the crawl ran: %1"
                                    << "爬取期间的消息: %1";
}

void TestTranslations::knownTexts()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    // translate() gives the source text back when no installed translator knows the pair, so a
    // missing entry shows up here as English against Chinese. The byte arrays are temporaries,
    // which live until the call has returned.
    QCOMPARE(QCoreApplication::translate(context.toLatin1().constData(), source.toUtf8().constData()), expected);
}

// These texts are handed to tr() as variables or from code outside the class whose name is
// the context; they translate only if they were collected under the context used at run time.
void TestTranslations::textsReachedThroughVariables()
{
    // The keys are status codes, and the negative ones have names too. value() gives an empty text
    // for a code without a name, so a missing one fails the comparison.
    const QMap<int, QString> names = makeStatusNames();
    QCOMPARE(names.value(0), QStringLiteral("等待中"));
    QCOMPARE(names.value(-3), QStringLiteral("解析失败"));
    QCOMPARE(names.value(5), QStringLiteral("已完成"));

    QCOMPARE(starturl::entryNames().value(1), QStringLiteral("畅销榜"));
    QCOMPARE(starturl::placeholder(2), QStringLiteral("输入 ASIN 或商品 URL"));

    QCOMPARE(PageNavigation::emptyPageText(), QStringLiteral("请输入页码!"));
    // The text takes a number as its argument, so just its fixed beginning is compared.
    QVERIFY(PageNavigation::outOfRangeText(9).startsWith(QStringLiteral("页码超出范围")));

    const QStringList headers = ListingHeaders::tasks();
    QVERIFY(headers.contains(QStringLiteral("状态")));
    QVERIFY(headers.contains(QStringLiteral("创建时间")));
    // The Chinese header being there does not rule out a second, untranslated one, so the English
    // word has to be absent as well.
    QVERIFY(!headers.contains(QStringLiteral("Status")));

    // Day 1 is Monday and repeat 2 is weekly in these numberings.
    QCOMPARE(RepeatTexts::dayName(1), QStringLiteral("星期一"));
    QCOMPARE(RepeatTexts::repeatName(2), QStringLiteral("每周"));
    QCOMPARE(RepeatTexts::headers().value(3), QStringLiteral("下次运行"));

    // The same button gives two outcomes. Status 5 is the completed one, as its name above shows,
    // and gets a plain message; status 1 is a running task and gets a question with a title.
    const ControlRules finished = ControlRules::decide(ControlRules::Page::Tasks, ControlRules::Button::Stop, 5);
    QCOMPARE(finished.message, QStringLiteral("任务已经完成!"));
    const ControlRules running = ControlRules::decide(ControlRules::Page::Tasks, ControlRules::Button::Stop, 1);
    QCOMPARE(running.question, QStringLiteral("当前任务仍在运行!确定要停止吗?"));
    QCOMPARE(running.questionTitle, QStringLiteral("警告"));
}

// The first start writes the default settings; the next start reads the language from the store
// and loads the file beside the program.
void TestTranslations::windowStartsInChinese()
{
    // With the test's own translator gone, Chinese texts can come only from what the window loads
    // itself. Left in place, it would let the checks below pass even if the window loaded nothing.
    QCoreApplication::removeTranslator(&m_translator);
    // The factory applies to windows built after this call, so it is set before the first one.
    Widget::setNotifierFactory([](QWidget*) { return std::make_unique<RecordingNotifier>(); });
    const QString organisation = QStringLiteral("Korvane");
    QSettings(QSettings::NativeFormat, QSettings::UserScope, organisation, QStringLiteral("VORLENT")).clear();
    // This window is destroyed as soon as it is built: its one purpose is to write the default
    // settings into the store emptied above.
    std::make_unique<Widget>(std::make_unique<Session>()).reset();
    {
        // The block ends the settings object before the next window starts, and its destructor
        // writes the changed language out.
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, organisation, QStringLiteral("VORLENT"));
        QCOMPARE(settings.value(QStringLiteral("Language")).toString(), QStringLiteral("English"));
        settings.setValue(QStringLiteral("Language"), QStringLiteral("Chinese Simplified"));
    }

    auto window = std::make_unique<Widget>(std::make_unique<Session>());
    // The three checks look at different places: a button of the form, an action and the list of
    // status names.
    QCOMPARE(window->form()->btnDownload->toolTip(), QStringLiteral("新建任务 (Ctrl+N)"));
    QVERIFY(window->settingsAct());
    QCOMPARE(window->settingsAct()->text(), QStringLiteral(" 设置"));
    QCOMPARE(window->statusNames().value(1), QStringLiteral("下载中"));
    // Installing a translator sends a language change to the open windows, so this one is
    // destroyed first.
    window.reset();
    QVERIFY(QCoreApplication::installTranslator(&m_translator));
}

// Walks every widget of every page of a window started in Chinese: a text left in English fails
// with the widget's name.
void TestTranslations::everyVisibleTextIsChinese()
{
    QCoreApplication::removeTranslator(&m_translator);
    Widget::setNotifierFactory([](QWidget*) { return std::make_unique<RecordingNotifier>(); });
    // Written here again, and not left to the test before, so that this test can also be run
    // alone.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Korvane"), QStringLiteral("VORLENT"))
        .setValue(QStringLiteral("Language"), QStringLiteral("Chinese Simplified"));
    auto window = std::make_unique<Widget>(std::make_unique<Session>());
    Ui::Widget* ui = window->form();
    // Makes sure that Chinese was loaded at all before the walk, which would otherwise list nearly
    // the whole window.
    QCOMPARE(ui->txtInputString->placeholderText(), QStringLiteral("输入关键词或 URL"));
    // The dialogs of the window are its children and are walked with it.
    QVERIFY(HelpDialog::showFor(window.get(), QStringLiteral("https://vorlent.app/docs")));
    // The window is the parent and deletes the dialog with itself.
    QFileDialog* files = new QFileDialog(window.get());
    // A native dialog has no Qt widgets inside, so there would be nothing to walk.
    files->setOption(QFileDialog::DontUseNativeDialog);
    files->setObjectName(QStringLiteral("fileDialog"));
    QStringList left;
    // Counts visits and not different widgets: the search runs again for each page, so one widget
    // adds as many as there are pages.
    int walked = 0;
    for (int page = 0; page < ui->stackedWidget->count(); ++page) {
        ui->stackedWidget->setCurrentIndex(page);
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        // findChildren() does not return the window itself, so it is added by hand.
        widgets.prepend(window.get());
        for (QWidget* widget : widgets) {
            ++walked;
            for (const QString& text : shownTexts(widget)) {
                const QStringList words = englishWords(text);
                if (!words.isEmpty())
                    left << QStringLiteral("%1: \"%2\"").arg(widget->objectName(), text);
            }
        }
    }
    // Actions are not widgets, so the walk above does not meet them.
    for (QAction* action : window->findChildren<QAction*>()) {
        for (const QString& text : {action->text(), action->toolTip()}) {
            if (!englishWords(text).isEmpty())
                left << QStringLiteral("action: \"%1\"").arg(text);
        }
    }
    // The same text is found again on each page of the walk, and an action without a tool tip of
    // its own gives its text twice.
    left.removeDuplicates();
    // An empty list of leftovers proves something only if enough widgets were looked at.
    QVERIFY(walked > 200);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));

    // The names the tables show for entries and the shown site names: a stored task shows its
    // entry and status in Chinese.
    AS_TASK task;
    task.task_id = 4242;
    task.site = QStringLiteral("US");
    task.entry = 1;
    task.input_str = QStringLiteral("https://www.amazon.com/gp/bestsellers/kitchen");
    task.start_url = task.input_str;
    task.status = 5;
    task.create_time = task.update_time = QDateTime::currentDateTime();
    QVERIFY(window->saveTask(task));
    ui->btnTasks->click();
    QAbstractItemModel* tasks = ui->tableViewTasks->model();
    // Tasks may already be in the store, so the count is a lower bound, and the new task is
    // expected in the first row.
    QVERIFY(tasks && tasks->rowCount() >= 1);
    // Column 3 shows the entry and column 6 the status: the task stores the numbers 1 and 5, and
    // the table has to show their Chinese names.
    QCOMPARE(tasks->index(0, 3).data().toString(), QStringLiteral("畅销榜"));
    QCOMPARE(tasks->index(0, 6).data().toString(), QStringLiteral("已完成"));
    QCOMPARE(tasks->headerData(5, Qt::Horizontal).toString(), QStringLiteral("起始 URL"));
    QCOMPARE(window->entryNames().value(1), QStringLiteral("畅销榜"));
    QVERIFY(!window->entryNames().contains(QStringLiteral("Bestseller")));
    // Each list is asked for its own last item, so the two may differ in length and still have to
    // end with the same site name.
    QCOMPARE(ui->listDefaultWebsite->itemText(ui->listDefaultWebsite->count() - 1),
             ui->listSites->itemText(ui->listSites->count() - 1));
    QVERIFY(englishWords(ui->listDefaultWebsite->itemText(0)).isEmpty());
    window.reset();
    QVERIFY(QCoreApplication::installTranslator(&m_translator));
}

// Qt's own buttons come from qtbase_zh_CN.qm, which the language loads beside the program's file.
void TestTranslations::qtOwnTextsAreChinese()
{
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(folder + QStringLiteral("/qtbase_zh_CN.qm")))
        QSKIP("qtbase_zh_CN.qm is not installed (package qttranslations5-l10n)");
    // Removed after the skip above, which leaves the test at once; in the other order a skip would
    // leave the rest of the run without the translator.
    QCoreApplication::removeTranslator(&m_translator);
    QVERIFY(language::install(QStringLiteral("Chinese Simplified")));
    // Built after the install, so its standard buttons get their texts in the new language.
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("t"),
                    QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    // The program's own text has to be Chinese as well, which shows that both files were loaded
    // and not just Qt's.
    QCOMPARE(QCoreApplication::translate("main", "vorlent is running already!"), QStringLiteral("vorlent 已经在运行!"));
    // Going back to English has to take the Chinese texts away again, which the second box shows.
    QVERIFY(language::install(QStringLiteral("English")));
    QMessageBox english(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("t"), QMessageBox::Yes);
    QCOMPARE(english.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
    QVERIFY(QCoreApplication::installTranslator(&m_translator));
}

// Applying another language says so, then ends this copy and starts the program again with the
// arguments it got; the starter is answered here, so nothing really starts.
void TestTranslations::languageChangeRestartsWithSameArguments()
{
    QCoreApplication::removeTranslator(&m_translator);
    // Points to the notifier the window owns, so it is valid just as long as the window is.
    RecordingNotifier* recorder = nullptr;
    Widget::setNotifierFactory([&recorder](QWidget*) {
        auto notifier = std::make_unique<RecordingNotifier>();
        recorder = notifier.get();
        return notifier;
    });
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Korvane"), QStringLiteral("VORLENT"))
        .setValue(QStringLiteral("Language"), QStringLiteral("English"));
    QStringList started;
    // Stands in for the real start: it notes the program and then its arguments in one list, and
    // reports success.
    language::setStarter([&started](const QString& program, const QStringList& arguments) {
        started << program << arguments;
        return true;
    });
    auto window = std::make_unique<Widget>(std::make_unique<Session>());
    // Shows that building the window did call the factory; the pointer is used below.
    QVERIFY(recorder);
    Ui::Widget* ui = window->form();

    // Applying the same language again restarts nothing.
    ui->btnSettingsApply->click();
    QVERIFY(!language::restartRequested());

    ui->listLanguage->setCurrentIndex(1);
    ui->btnSettingsApply->click();
    // The message comes in the new language, which is loaded first.
    QVERIFY(recorder->contains(QStringLiteral("语言已更改，程序将立即重新启动以使用新语言!")));
    QVERIFY(language::restartRequested());
    QVERIFY(started.isEmpty()); // the new copy starts only once this one has ended
    QVERIFY(language::startAgain());
    // The first of arguments() is the program itself, so mid(1) drops it: for a run with "-v2" the
    // list is the program's path and then "-v2".
    QCOMPARE(started, QStringList{QCoreApplication::applicationFilePath()} + QCoreApplication::arguments().mid(1));
    // Starting again uses the request up.
    QVERIFY(!language::restartRequested());

    window.reset();
    // The starter refers to the local list above, so it is taken away before that list goes out of
    // scope.
    language::setStarter(nullptr);
    // Applying the setting loaded Chinese through the language functions, so English is put back
    // there before the test's own translator returns.
    QVERIFY(language::install(QStringLiteral("English")));
    QVERIFY(QCoreApplication::installTranslator(&m_translator));
}

// This form creates a QApplication, which the widgets built here need.
QTEST_MAIN(TestTranslations)
#include "TestTranslations.moc"
