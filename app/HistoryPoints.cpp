#include "app/HistoryPoints.h"

#include "export/WorkbookCells.h"
#include "parsers/Toolkit.h"
#include "records/Records.h"
#include "storage/HistoryRead.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <algorithm>
#include <limits>

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int twoDigits(const QChar* s)
{
    return (s[0].unicode() - '0') * 10 + (s[1].unicode() - '0');
}

// Local times as ms since the epoch. The C library's conversion costs microseconds a call, too
// much for thousands of rows; between two changes of the zone's offset (summer time) one offset
// holds, so a run of rows in time order needs the library only when it crosses a change.
class LocalClock
{
public:
    qint64 toMSecs(const QDate& date, const QTime& time)
    {
        // The local wall time read as if it were UTC, and the instant it stands for.
        const qint64 wall = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
        if (wall >= m_from && wall < m_to)
            return wall - m_offset;
        const QDateTime local(date, time);
        // A wall time the clock skipped (the hour summer time leaves out) was never written.
        if (!local.isValid())
            return -1;
        const qint64 instant = local.toMSecsSinceEpoch();
        m_offset = wall - instant;
        m_from = m_to = wall;
        if (!m_zone.isValid() ||
            m_zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(instant, Qt::UTC)) * 1000LL != m_offset)
            return instant;
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(instant, Qt::UTC);
        const QTimeZone::OffsetData before = m_zone.previousTransition(at.addMSecs(1));
        const QTimeZone::OffsetData after = m_zone.nextTransition(at);
        constexpr qint64 kOpen = std::numeric_limits<qint64>::max() / 2;
        // Wall times near a change can be read two ways (or not at all); they keep the library's answer.
        constexpr qint64 kMargin = 3 * 3600 * 1000LL;
        m_from = before.atUtc.isValid() ? before.atUtc.toMSecsSinceEpoch() + m_offset + kMargin : -kOpen;
        m_to = after.atUtc.isValid() ? after.atUtc.toMSecsSinceEpoch() + m_offset - kMargin : kOpen;
        return instant;
    }

private:
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    qint64 m_offset = 0;
    qint64 m_from = 0; // the wall times [m_from, m_to) keep m_offset
    qint64 m_to = 0;
};

// A stored time "yyyy-MM-dd hh:mm:ss" as ms since the epoch; -1 when it is no time (the column's
// default "0000-00-00 00:00:00" among them). Read by position: thousands of rows are read at once,
// and the format is always the one the program writes.
qint64 timeOf(const QVariant& stored, LocalClock& clock)
{
    const QString text = stored.toString();
    if (text.size() != 19)
        return -1;
    const QChar* s = text.constData();
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
        if (!isDigit(s[i]))
            return -1;
    if (s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-') || s[10] != QLatin1Char(' ') ||
        s[13] != QLatin1Char(':') || s[16] != QLatin1Char(':'))
        return -1;
    const QDate date(twoDigits(s) * 100 + twoDigits(s + 2), twoDigits(s + 5), twoDigits(s + 8));
    const QTime time(twoDigits(s + 11), twoDigits(s + 14), twoDigits(s + 17));
    if (!date.isValid() || !time.isValid())
        return -1;
    return clock.toMSecs(date, time);
}

// A value the export would write as a number cell (an integer or a real the database returned).
std::optional<double> typedNumber(const QVariant& stored)
{
    const WorkbookCell cell = workbook::cellOf(stored);
    if (!cell.isNumber)
        return std::nullopt;
    return cell.number;
}

std::optional<double> positive(std::optional<double> value)
{
    if (value && *value > 0)
        return value;
    return std::nullopt;
}

// A rating or a count: stored as a number by its column.
std::optional<double> numberOf(const QVariant& stored)
{
    if (const auto typed = typedNumber(stored))
        return positive(typed);
    bool ok = false;
    const double value = stored.toString().trimmed().toDouble(&ok);
    return ok ? positive(value) : std::nullopt;
}

void add(HistoryPoints& points, HistoryPoints::Field field, qint64 time, std::optional<double> value,
         HistoryPoints::Source source)
{
    if (value)
        points.fields[field].append({time, *value, source});
}

} // namespace

static_assert(int(HistoryPoints::Search) == historyread::Search &&
                  int(HistoryPoints::Bestseller) == historyread::Bestseller &&
                  int(HistoryPoints::Product) == historyread::Product,
              "the tables of a history in the order storage reads them");

QString HistoryPoints::statement(Source source)
{
    return historyread::statement(historyread::Source(source));
}

std::optional<double> HistoryPoints::priceOf(const QVariant& stored, const QString& siteCode)
{
    if (const auto typed = typedNumber(stored))
        return positive(typed);
    const QString text = stored.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // A number the text column keeps in its own form ("29.99") before a price as a page wrote it.
    bool ok = false;
    const double plain = text.toDouble(&ok);
    if (ok)
        return positive(plain);
    double price = 0;
    if (!parsers::extractPrice(parsers::normalizePriceText(text, siteCode), price))
        return std::nullopt;
    return positive(price);
}

std::optional<double> HistoryPoints::rankOf(const QVariant& stored, const QString& siteCode)
{
    if (const auto typed = typedNumber(stored))
        return positive(typed);
    // The first number of the text, with the marks that group its digits ("1,234", "1.234", "1 234").
    const QString text = stored.toString();
    int start = 0;
    while (start < text.size() && !isDigit(text.at(start)))
        ++start;
    int end = start;
    while (end < text.size()) {
        if (isDigit(text.at(end))) {
            ++end;
            continue;
        }
        const QChar c = text.at(end);
        const bool mark = c == QLatin1Char(',') || c == QLatin1Char('.') || c.isSpace();
        if (!mark || end + 1 >= text.size() || !isDigit(text.at(end + 1)))
            break;
        ++end;
    }
    if (end == start)
        return std::nullopt;
    const quint64 rank = parsers::countNumber(text.mid(start, end - start), siteCode);
    return rank > 0 ? std::optional<double>(double(rank)) : std::nullopt;
}

HistoryPoints HistoryPoints::read(Database& database, const QString& asin)
{
    HistoryPoints points;
    points.asin = asin;
    LocalClock clock;
    const bool ok = historyread::read(database, asin, [&](const historyread::Row& row) {
        ++points.rows;
        const qint64 time = timeOf(row.time, clock);
        if (time < 0)
            return;
        const Source source = Source(row.source);
        add(points, Price, time, priceOf(row.price, row.site), source);
        add(points, Rating, time, numberOf(row.score), source);
        add(points, RatingCount, time, numberOf(row.count), source);
        if (source == Bestseller)
            add(points, BestSellersRank, time, rankOf(row.rank, row.site), source);
        if (source == Product) {
            add(points, ListPrice, time, priceOf(row.listPrice, row.site), source);
            add(points, BestSellersRank, time, rankOf(row.rank, row.site), source);
        }
    });
    if (!ok)
        return HistoryPoints{};
    // Each table came in time order; the runs of the three tables are merged, equal times keeping
    // the order of the tables.
    for (QVector<Point>& field : points.fields)
        std::stable_sort(field.begin(), field.end(), [](const Point& a, const Point& b) { return a.time < b.time; });
    points.ok = true;
    return points;
}

int HistoryPoints::pointCount() const
{
    int count = 0;
    for (const QVector<Point>& field : fields)
        count += field.size();
    return count;
}

QString HistoryPoints::fieldName(Field field)
{
    switch (field) {
    case Price:
        return tr("Price");
    case ListPrice:
        return tr("List Price");
    case Rating:
        return tr("Rating");
    case RatingCount:
        return tr("Rating Count");
    case BestSellersRank:
    case FieldCount:
        break;
    }
    return tr("Best Sellers Rank");
}

QString HistoryPoints::sourceName(Source source)
{
    switch (source) {
    case Search:
        return tr("Search");
    case Bestseller:
        return tr("Bestseller");
    case Product:
    case SourceCount:
        break;
    }
    return tr("Product");
}
