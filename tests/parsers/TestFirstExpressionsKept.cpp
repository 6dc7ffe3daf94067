// Every saved real page read twice, with the fallback expressions off and on: whatever the first
// expressions find must come out the same with the fallbacks on. A fallback may only fill what
// was empty; it must never change a value, drop a record or reorder a list.

#include "ParserTestSupport.h"
#include "SavedPage.h"
#include "parsers/RecordFields.h"

#include <QDir>
#include <QMap>
#include <QtTest>

using namespace parsers;

namespace {

const QString kOrigin = QStringLiteral("https://shop.test");

// The values one parse gives: its records, and the page-level values read off the page.
struct Reading
{
    PageState state = PageState::Ok;
    RecordFields page;
    QVector<RecordFields> records;
};

template <class Item> QVector<RecordFields> fieldsOf(const QVector<Item>& items)
{
    QVector<RecordFields> out;
    out.reserve(items.size());
    for (int i = 0; i < items.size(); ++i) {
        if constexpr (std::is_same_v<Item, AS_SEARCH_ITEM>)
            out.append(recordFields(items.at(i), i + 1));
        else
            out.append(recordFields(items.at(i)));
    }
    return out;
}

template <class Item> Reading readingOf(const ListParse<Item>& parse)
{
    return {parse.state, {{"next", parse.nextUrl}}, fieldsOf(parse.items)};
}

template <class Item> Reading readingOf(const IncrementalParse<Item>& parse)
{
    return {parse.state,
            {{"asin", parse.asin},
             {"global_ratings", double(parse.counts.globalRatings)},
             {"global_reviews", double(parse.counts.globalReviews)},
             {"total", double(parse.total)},
             {"previous", parse.previousUrl}},
            fieldsOf(parse.items)};
}

struct PageInput
{
    QByteArray bytes;
    ParseContext ctx;
    IncrementalInput input;
};

// The parsers a page of each folder goes through. Reviews and questions are read twice: as the
// first page of a crawl (its counts decide the jump) and as a later page (its records are read).
QStringList readersOf(const QString& folder)
{
    if (folder == QLatin1String("search"))
        return {QStringLiteral("search")};
    if (folder == QLatin1String("product"))
        return {QStringLiteral("product"), QStringLiteral("advertisement")};
    if (folder == QLatin1String("reviews"))
        return {QStringLiteral("reviews first page"), QStringLiteral("reviews later page")};
    if (folder == QLatin1String("questions"))
        return {QStringLiteral("questions first page"), QStringLiteral("questions later page")};
    if (folder == QLatin1String("bestseller"))
        return {QStringLiteral("bestseller")};
    if (folder == QLatin1String("other"))
        return {QStringLiteral("search"), QStringLiteral("product"), QStringLiteral("reviews first page")};
    return {};
}

Reading readPage(const QString& reader, const PageInput& in)
{
    ParseContext ctx = in.ctx;
    IncrementalInput input = in.input;
    const QString asin = ctx.task.input_str;
    if (reader.startsWith(QLatin1String("reviews")))
        ctx.task.start_url = QStringLiteral("%1/product-reviews/%2/").arg(kOrigin, asin);
    else if (reader.startsWith(QLatin1String("questions")))
        ctx.task.start_url = QStringLiteral("%1/ask/questions/asin/%2/").arg(kOrigin, asin);
    input.requestUrl = ctx.task.start_url;
    if (reader.endsWith(QLatin1String("later page")))
        input.requestUrl += QStringLiteral("?pageNumber=2");

    if (reader == QLatin1String("search"))
        return readingOf(parseSearch(in.bytes, ctx));
    if (reader == QLatin1String("bestseller"))
        return readingOf(parseBestseller(in.bytes, ctx));
    if (reader == QLatin1String("product"))
        return readingOf(parseProduct(in.bytes, ctx));
    if (reader == QLatin1String("advertisement"))
        return readingOf(parseAdvertisement(in.bytes, ctx));
    if (reader.startsWith(QLatin1String("reviews")))
        return readingOf(parseReviews(in.bytes, ctx, input));
    return readingOf(parseQuestions(in.bytes, ctx, input));
}

bool isWall(PageState state)
{
    return state == PageState::Captcha || state == PageState::SignIn || state == PageState::NotFound;
}

QString stateText(PageState state)
{
    return QString::number(int(state));
}

QJsonValue valueOf(const RecordFields& fields, const QString& name)
{
    for (const RecordField& f : fields) {
        if (f.name == name)
            return f.value;
    }
    return QJsonValue();
}

// The one value the first expressions find that the fallbacks change on purpose: the sponsored flag
// of a search card. Its first expression reads the whole page for the card's ASIN, so an organic
// card whose product is also shown as an ad was flagged too; with the fallbacks a card is sponsored
// by its own marks. The flag may go only where another card of the same ASIN keeps it.
bool sponsoredByAnotherCard(const QVector<RecordFields>& on, int index)
{
    const QJsonValue asin = valueOf(on.at(index), QStringLiteral("asin"));
    for (int i = 0; i < on.size(); ++i) {
        if (i != index && valueOf(on.at(i), QStringLiteral("asin")) == asin &&
            valueOf(on.at(i), QStringLiteral("is_sponsor")).toDouble() == 1)
            return true;
    }
    return false;
}

// What the first expressions filled and the fallbacks changed, one line each; `exempt` names a
// field whose change is the deliberate exception above.
void compareFields(const RecordFields& off, const RecordFields& on, const QString& where, QStringList& faults,
                   const QString& exempt = QString())
{
    for (const RecordField& field : off) {
        if (!isFilled(field.value))
            continue;
        const QJsonValue other = valueOf(on, field.name);
        if (other != field.value && field.name != exempt)
            faults << QStringLiteral("%1, field %2: %3 without fallbacks, %4 with")
                          .arg(where, field.name, displayValue(field.value), displayValue(other));
    }
}

// The records of a parse as the lists the page holds: one list, except for the sponsored
// carousels, where each carousel (its ads type) is a list of its own. A carousel read only by a
// fallback is a new list; a list the first expressions found must keep its length and order.
QMap<double, QVector<RecordFields>> lists(const QVector<RecordFields>& records, const QString& listField)
{
    QMap<double, QVector<RecordFields>> out;
    for (const RecordFields& record : records) {
        double key = 0;
        for (const RecordField& f : record) {
            if (f.name == listField)
                key = f.value.toDouble();
        }
        out[key].append(record);
    }
    return out;
}

QStringList differences(const Reading& off, const Reading& on, const QString& listField)
{
    QStringList faults;
    // A page the first expressions read, or a wall, stays what it was; a page they found empty
    // may be read by a fallback.
    if ((off.state == PageState::Ok || isWall(off.state)) && on.state != off.state)
        faults << QStringLiteral("page state %1 without fallbacks, %2 with")
                      .arg(stateText(off.state), stateText(on.state));
    compareFields(off.page, on.page, QStringLiteral("page"), faults);
    const auto offLists = lists(off.records, listField);
    const auto onLists = lists(on.records, listField);
    for (auto it = offLists.cbegin(); it != offLists.cend(); ++it) {
        const QVector<RecordFields>& first = it.value();
        const QVector<RecordFields> after = onLists.value(it.key());
        const QString list = listField.isEmpty() ? QString() : QStringLiteral("%1 %2, ").arg(listField).arg(it.key());
        if (first.size() != after.size())
            faults << QStringLiteral("%1%2 records without fallbacks, %3 with")
                          .arg(list)
                          .arg(first.size())
                          .arg(after.size());
        const int n = qMin(first.size(), after.size());
        for (int i = 0; i < n; ++i) {
            const QString exempt = sponsoredByAnotherCard(after, i) ? QStringLiteral("is_sponsor") : QString();
            compareFields(first.at(i), after.at(i), QStringLiteral("%1record %2").arg(list).arg(i), faults, exempt);
        }
    }
    return faults;
}

} // namespace

class TestFirstExpressionsKept : public QObject
{
    Q_OBJECT

private slots:
    void realPages_data();
    void realPages();
};

void TestFirstExpressionsKept::realPages_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reader");
    int rows = 0;
    forEachSavedPage([&rows](const QString& root, const QString& folder, const QString& path) {
        for (const QString& reader : readersOf(folder)) {
            const QString name = QStringLiteral("%1/%2/%3 %4").arg(root, folder, QFileInfo(path).fileName(), reader);
            QTest::newRow(qPrintable(name)) << path << reader;
            ++rows;
        }
    });
    if (rows == 0)
        QTest::newRow("no real pages") << QString() << QString();
}

void TestFirstExpressionsKept::realPages()
{
    QFETCH(QString, path);
    QFETCH(QString, reader);
    if (path.isEmpty())
        QSKIP("real pages are not available here");
    PageInput in;
    in.bytes = readFile(path);
    QVERIFY(!in.bytes.isEmpty());
    const QString site = savedpage::siteOf(path);
    in.ctx.taskId = 1;
    in.ctx.requestId = 2;
    in.ctx.task.task_id = 1;
    in.ctx.task.site = site;
    in.ctx.task.input_str = savedpage::asinOf(in.bytes, path);
    in.ctx.task.start_url = QStringLiteral("%1/dp/%2").arg(kOrigin, in.ctx.task.input_str);
    in.ctx.origin = kOrigin;
    in.ctx.currency = QStringLiteral("CUR");
    in.ctx.now = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));

    in.ctx.fallbacks = false;
    const Reading off = readPage(reader, in);
    in.ctx.fallbacks = true;
    const Reading on = readPage(reader, in);

    const QString listField = reader == QLatin1String("advertisement") ? QStringLiteral("ads_type") : QString();
    const QStringList faults = differences(off, on, listField);
    const int shown = 25;
    QString message = faults.mid(0, shown).join(QStringLiteral("\n    "));
    if (faults.size() > shown)
        message += QStringLiteral("\n    ... and %1 more").arg(faults.size() - shown);
    QVERIFY2(faults.isEmpty(),
             qPrintable(QStringLiteral("%1 (%2), %3 values the first expressions found changed:\n    %4")
                            .arg(QFileInfo(path).fileName(), reader)
                            .arg(faults.size())
                            .arg(message)));
}

QTEST_GUILESS_MAIN(TestFirstExpressionsKept)
#include "TestFirstExpressionsKept.moc"
