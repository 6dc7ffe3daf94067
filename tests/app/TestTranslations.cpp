#include "app/Widget.h"
#include "engine/Ids.h"
#include "engine/Notifier.h"
#include "engine/StartUrl.h"
#include "tests/support/RecordingNotifier.h"
#include "views/ControlRules.h"
#include "views/ListingHeaders.h"
#include "views/PageNavigation.h"

#include "ui_Widget.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace {
struct Message
{
    QString context;
    QString source;
    QString translation;
    bool unfinished = false;
};

QList<Message> readTs(const QString& path)
{
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            current = Message();
            current.context = context;
            current.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            current.unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
            current.translation = xml.readElementText();
            messages << current;
        }
    }
    return xml.hasError() ? QList<Message>() : messages;
}

QStringList placeholders(const QString& text)
{
    QStringList found;
    auto it = QRegularExpression(QStringLiteral("%\\d")).globalMatch(text);
    while (it.hasNext())
        found << it.next().captured();
    found.sort();
    return found;
}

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
    void initTestCase();
    void cleanupTestCase();
    void everyChineseEntryIsTranslatedFaithfully();
    void knownTexts_data();
    void knownTexts();
    void textsReachedThroughVariables();
    void windowStartsInChinese();

private:
    QTranslator m_translator;
};

void TestTranslations::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY2(m_translator.load(QStringLiteral(VORLENT_QM_DIR "/vorlent_zh_CN.qm")), "vorlent_zh_CN.qm is not built");
    QVERIFY(QCoreApplication::installTranslator(&m_translator));
}

void TestTranslations::cleanupTestCase()
{
    QCoreApplication::removeTranslator(&m_translator);
}

void TestTranslations::everyChineseEntryIsTranslatedFaithfully()
{
    const QList<Message> messages = readTs(QStringLiteral(VORLENT_TS_DIR "/vorlent_zh_CN.ts"));
    QVERIFY(messages.size() > 100);
    for (const Message& m : messages) {
        const QString where = m.context + QLatin1String(": ") + m.source;
        QVERIFY2(!m.unfinished && !m.translation.trimmed().isEmpty(), qPrintable(where));
        QVERIFY2(placeholders(m.translation) == placeholders(m.source), qPrintable(where));
        QVERIFY2(edgeSpace(m.translation, true) == edgeSpace(m.source, true), qPrintable(where));
        QVERIFY2(edgeSpace(m.translation, false) == edgeSpace(m.source, false), qPrintable(where));
        QVERIFY2(m.translation.count(QLatin1Char('\n')) == m.source.count(QLatin1Char('\n')), qPrintable(where));
        if (m.source.endsWith(QLatin1Char('!')))
            QVERIFY2(m.translation.endsWith(QLatin1Char('!')), qPrintable(where));
        for (const char* word : {"ASIN", "URL", "VORLENT", "Amazon"}) {
            if (m.source.contains(QLatin1String(word)))
                QVERIFY2(m.translation.contains(QLatin1String(word)), qPrintable(where));
        }
    }
}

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
    QTest::newRow("placeholder kept") << "Engine"
                                      << "Create directory %1 failed!"
                                      << "创建目录 %1 失败!";
    QTest::newRow("log level") << "Logger"
                               << "INFO"
                               << "信息";
    QTest::newRow("form label") << "Widget"
                                << "Language:"
                                << "语言:";
    QTest::newRow("status column") << "Engine"
                                   << "Pending Requests"
                                   << "待处理请求";
}

void TestTranslations::knownTexts()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QCOMPARE(QCoreApplication::translate(context.toLatin1().constData(), source.toUtf8().constData()), expected);
}

// These texts are handed to tr() as variables or from code outside the class whose name is
// the context; they translate only if they were collected under the context used at run time.
void TestTranslations::textsReachedThroughVariables()
{
    const QMap<int, QString> names = makeStatusNames();
    QCOMPARE(names.value(0), QStringLiteral("等待中"));
    QCOMPARE(names.value(-3), QStringLiteral("解析失败"));
    QCOMPARE(names.value(5), QStringLiteral("已完成"));

    QCOMPARE(starturl::entryNames().value(1), QStringLiteral("畅销榜"));
    QCOMPARE(starturl::placeholder(2), QStringLiteral("输入 ASIN 或商品 URL"));

    QCOMPARE(PageNavigation::emptyPageText(), QStringLiteral("请输入页码!"));
    QVERIFY(PageNavigation::outOfRangeText(9).startsWith(QStringLiteral("页码超出范围")));

    const QStringList headers = ListingHeaders::tasks();
    QVERIFY(headers.contains(QStringLiteral("状态")));
    QVERIFY(headers.contains(QStringLiteral("创建时间")));
    QVERIFY(!headers.contains(QStringLiteral("Status")));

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
    QCoreApplication::removeTranslator(&m_translator);
    Widget::setNotifierFactory([](QWidget*) { return std::make_unique<RecordingNotifier>(); });
    const QString organisation = QStringLiteral("Korvane");
    QSettings(QSettings::NativeFormat, QSettings::UserScope, organisation, QStringLiteral("VORLENT")).clear();
    std::make_unique<Widget>().reset();
    {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, organisation, QStringLiteral("VORLENT"));
        QCOMPARE(settings.value(QStringLiteral("Language")).toString(), QStringLiteral("English"));
        settings.setValue(QStringLiteral("Language"), QStringLiteral("Chinese Simplified"));
    }

    auto window = std::make_unique<Widget>();
    QCOMPARE(window->form()->btnDownload->toolTip(), QStringLiteral("新建任务 (Ctrl+N)"));
    QVERIFY(window->settingsAct());
    QCOMPARE(window->settingsAct()->text(), QStringLiteral(" 设置"));
    QCOMPARE(window->statusNames().value(1), QStringLiteral("下载中"));
    window.reset();
    QVERIFY(QCoreApplication::installTranslator(&m_translator));
}

QTEST_MAIN(TestTranslations)
#include "TestTranslations.moc"
