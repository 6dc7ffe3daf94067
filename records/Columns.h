#pragma once

// The shape of every stored record, written once: for each table its columns in table order,
// with the listing header of each column and how a record gives the value stored there. The
// INSERT statements and their bind lists, the listing headers and the vorlent-parse JSON are all
// read from these tables; the CREATE statements are kept literal and held to them by a test.

#include "records/Items.h"
#include "records/Records.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace records {

// Values as they are bound: text columns are NOT NULL, so a null text is stored as empty text;
// unsigned ids and counts keep their width.
inline QVariant u64(quint64 value)
{
    // The explicit type keeps the variant an unsigned 64-bit one, so an id above the signed 32-bit
    // range is not narrowed on its way to the bind.
    return QVariant::fromValue<quint64>(value);
}
inline QVariant u32(quint32 value)
{
    return QVariant::fromValue<quint32>(value);
}
inline QVariant i32(qint32 value)
{
    return QVariant::fromValue<qint32>(value);
}
// Only a null string is swapped for an empty one; a variant holding a null QString would be bound
// as SQL NULL. An empty but non-null string passes through as it is.
inline QVariant text(const QString& value)
{
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}
inline QVariant stamp(const QDateTime& value)
{
    // An invalid time formats to an empty string, and going through `text` keeps that from being
    // bound as NULL. Milliseconds and the time zone are not part of the format, so 14:07:09.830 is
    // stored as 14:07:09.
    return text(value.toString(QLatin1String(kTimeFormat)));
}
// A score is a single-precision value; widened as is, 4.7 would read 4.69999980926514. Its
// shortest decimal form is the same float and reads as the page showed it.
inline QVariant score(float value)
{
    // Seven significant digits drop the noise of the widening: 4.7f is 4.69999980926514 as a
    // double, prints as "4.7" and is read back as the double 4.7. A score of 0 gives "0" and then
    // 0.0.
    return QString::number(value, 'g', 7).toDouble();
}

// A plain aggregate, so the tables can fill it from braces in member order; `inserted` may be left
// off at the end. `value` is a bare function pointer, which means a reader can be a lambda only if
// it captures nothing. The two texts are not owned and must outlive the table, as string literals
// do.
template <class Record> struct Column
{
    const char* name;                 // the column in the table
    const char* header;               // listing header, translated in the "Widget" context
    QVariant (*value)(const Record&); // nullptr: a column the program never fills (`id`, `other`)
    bool inserted = true;             // false: written only by later updates (`update_time`)
};

// Table<Record>: `name` (the table after the prefix), `replaces` (INSERT OR REPLACE) and
// `columns()`. Only the records that are stored have one.
template <class Record> struct Table;

#define VORLENT_COLUMN(field, header, conv)                                                                            \
    {                                                                                                                  \
#field, header, [](const R& r) { return conv(r.field); }                                                       \
    }

// The columns every table shares, in their places: the row's own id and the ids it belongs to
// lead, a product as a list shows it comes in the middle, the status and the times end.
// Each list is made whole from braces: GCC 12 takes an append to a list built full that way for
// a write past the end of Qt's array header (-Wstringop-overflow), a false alarm kept out so.
template <class R, bool withRequest = true> QVector<Column<R>> leadingColumns()
{
    const Column<R> id = {"id", QT_TRANSLATE_NOOP("Widget", "ID"), nullptr};
    const Column<R> taskId = VORLENT_COLUMN(task_id, QT_TRANSLATE_NOOP("Widget", "TaskID"), u64);
    if constexpr (withRequest)
        return {id, taskId, VORLENT_COLUMN(request_id, QT_TRANSLATE_NOOP("Widget", "RequestID"), u64)};
    else
        return {id, taskId};
}

// Fits records that have the ListedProduct members and whose table keeps these six columns side by
// side. `price` is a double and goes into the variant unchanged, whereas the float score needs
// `score`.
template <class R> QVector<Column<R>> listedColumns()
{
    return {
        VORLENT_COLUMN(asin, QT_TRANSLATE_NOOP("Widget", "ASIN"), text),
        VORLENT_COLUMN(title, QT_TRANSLATE_NOOP("Widget", "Title"), text),
        VORLENT_COLUMN(currency, QT_TRANSLATE_NOOP("Widget", "Currency"), text),
        VORLENT_COLUMN(price, QT_TRANSLATE_NOOP("Widget", "Price"), QVariant),
        VORLENT_COLUMN(product_score, QT_TRANSLATE_NOOP("Widget", "Product Score"), score),
        VORLENT_COLUMN(reviews_count, QT_TRANSLATE_NOOP("Widget", "Reviews Count"), u32),
    };
}

// `updatedLater`: the row's update time is written by its later updates, not by the INSERT.
template <class R, bool updatedLater = false> QVector<Column<R>> trailingColumns()
{
    Column<R> updateTime = VORLENT_COLUMN(update_time, QT_TRANSLATE_NOOP("Widget", "Update Time"), stamp);
    updateTime.inserted = !updatedLater;
    return {VORLENT_COLUMN(status, QT_TRANSLATE_NOOP("Widget", "Status"), i32),
            VORLENT_COLUMN(create_time, QT_TRANSLATE_NOOP("Widget", "Create Time"), stamp), updateTime};
}

// The page's delivery line, added after the tables were first made: every file has it last.
template <class R> QVector<Column<R>> deliveryColumn()
{
    return {VORLENT_COLUMN(delivery_place, QT_TRANSLATE_NOOP("Widget", "Delivery Place"), text)};
}

// Appends the parts one after the other, so the order in which a table passes them is its column
// order. Nothing checks for a column that appears in two parts; it would be named twice in the
// INSERT.
template <class R> QVector<Column<R>> joined(std::initializer_list<QVector<Column<R>>> parts)
{
    QVector<Column<R>> columns;
    for (const QVector<Column<R>>& part : parts)
        columns += part;
    return columns;
}

// A task's row carries its own `task_id` and no request id, hence `leadingColumns<R, false>`. Of
// its nine columns seven are bound: `id` has no reader and `update_time` is left to later updates.
template <> struct Table<AS_TASK>
{
    using R = AS_TASK;
    static constexpr const char* name = "tasks";
    static constexpr bool replaces = false;
    static const QVector<Column<R>>& columns()
    {
        // Built on the first call, which C++ makes thread-safe for a local static, and constant
        // from then on. Callers get a reference to this one list, so walking it again for another
        // row costs no rebuild.
        static const QVector<Column<R>> table = joined<R>({
            leadingColumns<R, false>(),
            {
                VORLENT_COLUMN(site, QT_TRANSLATE_NOOP("Widget", "Site"), text),
                VORLENT_COLUMN(entry, QT_TRANSLATE_NOOP("Widget", "Entry"), u32),
                VORLENT_COLUMN(input_str, QT_TRANSLATE_NOOP("Widget", "Input String"), text),
                VORLENT_COLUMN(start_url, QT_TRANSLATE_NOOP("Widget", "Start URL"), text),
            },
            trailingColumns<R, true>(),
        });
        return table;
    }
};

// Requests follow the tasks' pattern with `request_id` added: 15 columns, 13 of them bound,
// `update_time` again left out of the INSERT. `speed` is a double and is wrapped directly.
template <> struct Table<AS_REQUEST>
{
    using R = AS_REQUEST;
    static constexpr const char* name = "requests";
    static constexpr bool replaces = false;
    static const QVector<Column<R>>& columns()
    {
        static const QVector<Column<R>> table = joined<R>({
            leadingColumns<R>(),
            {
                VORLENT_COLUMN(entry, QT_TRANSLATE_NOOP("Widget", "Entry"), u32),
                VORLENT_COLUMN(input_str, QT_TRANSLATE_NOOP("Widget", "Input String"), text),
                VORLENT_COLUMN(url, QT_TRANSLATE_NOOP("Widget", "URL"), text),
                VORLENT_COLUMN(progress, QT_TRANSLATE_NOOP("Widget", "Progress"), u32),
                VORLENT_COLUMN(status_code, QT_TRANSLATE_NOOP("Widget", "Status Code"), u32),
                VORLENT_COLUMN(size, QT_TRANSLATE_NOOP("Widget", "Size"), u32),
                VORLENT_COLUMN(speed, QT_TRANSLATE_NOOP("Widget", "Speed (KB/s)"), QVariant),
                VORLENT_COLUMN(elapsed_time, QT_TRANSLATE_NOOP("Widget", "Elapsed Time (ms)"), i32),
                VORLENT_COLUMN(retry_count, QT_TRANSLATE_NOOP("Widget", "Retry Count"), i32),
            },
            trailingColumns<R, true>(),
        });
        return table;
    }
};

template <> struct Table<AS_IMAGE_ITEM>
{
    using R = AS_IMAGE_ITEM;
    static constexpr const char* name = "images";
    static constexpr bool replaces = false;
    static const QVector<Column<R>>& columns()
    {
        // `size` is a signed 64-bit member here, unlike the 32-bit unsigned `size` of a request,
        // so its converter is spelled out as `QVariant::fromValue<qint64>` in place of `u32`.
        static const QVector<Column<R>> table = joined<R>({
            leadingColumns<R>(),
            {
                VORLENT_COLUMN(asin, QT_TRANSLATE_NOOP("Widget", "ASIN"), text),
                VORLENT_COLUMN(image_url, QT_TRANSLATE_NOOP("Widget", "Image URL"), text),
                VORLENT_COLUMN(path, QT_TRANSLATE_NOOP("Widget", "Path"), text),
                VORLENT_COLUMN(filename, QT_TRANSLATE_NOOP("Widget", "Filename"), text),
                VORLENT_COLUMN(size, QT_TRANSLATE_NOOP("Widget", "Size"), QVariant::fromValue<qint64>),
            },
            trailingColumns<R, true>(),
        });
        return table;
    }
};

template <> struct Table<AS_SEARCH_ITEM>
{
    using R = AS_SEARCH_ITEM;
    static constexpr const char* name = "search";
    static constexpr bool replaces = false;
    static const QVector<Column<R>>& columns()
    {
        static const QVector<Column<R>> table = joined<R>({
            leadingColumns<R>(),
            {
                VORLENT_COLUMN(keywords, QT_TRANSLATE_NOOP("Widget", "Keywords"), text),
                VORLENT_COLUMN(rank, QT_TRANSLATE_NOOP("Widget", "Rank"), u32),
            },
            listedColumns<R>(),
            {
                VORLENT_COLUMN(is_sponsor, QT_TRANSLATE_NOOP("Widget", "Sponsor"), QVariant),
                VORLENT_COLUMN(is_amazon_choice, QT_TRANSLATE_NOOP("Widget", "Amazon Choice"), QVariant),
                VORLENT_COLUMN(is_bestseller, QT_TRANSLATE_NOOP("Widget", "Best Seller"), QVariant),
                VORLENT_COLUMN(page, QT_TRANSLATE_NOOP("Widget", "Page"), u32),
                VORLENT_COLUMN(rank_in_page, QT_TRANSLATE_NOOP("Widget", "Rank in Page"), u32),
                VORLENT_COLUMN(results_count, QT_TRANSLATE_NOOP("Widget", "Results Count"), u32),
            },
            trailingColumns<R>(),
            deliveryColumn<R>(),
            {
                // added after the delivery line: every file has it last
                VORLENT_COLUMN(bought_past_month, QT_TRANSLATE_NOOP("Widget", "Bought Past Month"), u32),
            },
        });
        return table;
    }
};

template <> struct Table<AS_BESTSELLER_ITEM>
{
    using R = AS_BESTSELLER_ITEM;
    static constexpr const char* name = "bestseller";
    static constexpr bool replaces = false;
    static const QVector<Column<R>>& columns()
    {
        static const QVector<Column<R>> table = joined<R>({
            leadingColumns<R>(),
            {
                VORLENT_COLUMN(rank, QT_TRANSLATE_NOOP("Widget", "Rank"), u32),
            },
            listedColumns<R>(),
            trailingColumns<R>(),
            deliveryColumn<R>(),
        });
        return table;
    }
};

template <> struct Table<AS_PRODUCT_ITEM>
{
    using R = AS_PRODUCT_ITEM;
    static constexpr const char* name = "product";
    // a product read again replaces its row
    static constexpr bool replaces = true;
    static const QVector<Column<R>>& columns()
    {
        static const QVector<Column<R>> table = joined<R>({
            leadingColumns<R>(),
            {
                VORLENT_COLUMN(asin, QT_TRANSLATE_NOOP("Widget", "ASIN"), text),
                VORLENT_COLUMN(title, QT_TRANSLATE_NOOP("Widget", "Title"), text),
                VORLENT_COLUMN(brand, QT_TRANSLATE_NOOP("Widget", "Brand"), text),
                VORLENT_COLUMN(currency, QT_TRANSLATE_NOOP("Widget", "Currency"), text),
                VORLENT_COLUMN(price, QT_TRANSLATE_NOOP("Widget", "Price"), QVariant),
                VORLENT_COLUMN(list_price, QT_TRANSLATE_NOOP("Widget", "Price List"), QVariant),
                VORLENT_COLUMN(product_score, QT_TRANSLATE_NOOP("Widget", "Product Score"), score),
                VORLENT_COLUMN(reviews_count, QT_TRANSLATE_NOOP("Widget", "Reviews Count"), u32),
                VORLENT_COLUMN(questions_count, QT_TRANSLATE_NOOP("Widget", "Questions Count"), u32),
                VORLENT_COLUMN(colors, QT_TRANSLATE_NOOP("Widget", "Colors"), text),
                VORLENT_COLUMN(asin_group, QT_TRANSLATE_NOOP("Widget", "Asin Group"), text),
                VORLENT_COLUMN(feature_bullets, QT_TRANSLATE_NOOP("Widget", "Feature Bullets"), text),
                VORLENT_COLUMN(aplus_description, QT_TRANSLATE_NOOP("Widget", "Aplus Description"), text),
                VORLENT_COLUMN(product_description, QT_TRANSLATE_NOOP("Widget", "Product Description"), text),
                VORLENT_COLUMN(item_model_number, QT_TRANSLATE_NOOP("Widget", "Item Model Number"), text),
                VORLENT_COLUMN(color, QT_TRANSLATE_NOOP("Widget", "Color"), text),
                VORLENT_COLUMN(material, QT_TRANSLATE_NOOP("Widget", "Material"), text),
                VORLENT_COLUMN(surface, QT_TRANSLATE_NOOP("Widget", "Surface"), text),
                VORLENT_COLUMN(product_dimensions, QT_TRANSLATE_NOOP("Widget", "Product Dimensions"), text),
                VORLENT_COLUMN(item_weight, QT_TRANSLATE_NOOP("Widget", "Item Weight"), text),
                VORLENT_COLUMN(item_package_quantity, QT_TRANSLATE_NOOP("Widget", "Item Package Quantity"), text),
                VORLENT_COLUMN(shipping_weight, QT_TRANSLATE_NOOP("Widget", "Shipping Weight"), text),
                VORLENT_COLUMN(package_dimensions, QT_TRANSLATE_NOOP("Widget", "Package Dimensions"), text),
                VORLENT_COLUMN(date_first_available, QT_TRANSLATE_NOOP("Widget", "Date First Available"), text),
                VORLENT_COLUMN(bestsellers_rank, QT_TRANSLATE_NOOP("Widget", "Best Sellers Rank"), text),
                {"other", QT_TRANSLATE_NOOP("Widget", "Other"), nullptr},
            },
            trailingColumns<R>(),
            {
                VORLENT_COLUMN(site, QT_TRANSLATE_NOOP("Widget", "Site"), text),
            },
            deliveryColumn<R>(),
            {
                // what the page shows beyond the price (the buy box, the coupon, the sales line, the
                // star histogram, the review summary, the chosen variant), added after the delivery
                // line: every file has them last
                VORLENT_COLUMN(availability, QT_TRANSLATE_NOOP("Widget", "Availability"), text),
                VORLENT_COLUMN(availability_state, QT_TRANSLATE_NOOP("Widget", "Availability State"), text),
                VORLENT_COLUMN(few_left_count, QT_TRANSLATE_NOOP("Widget", "Few Left Count"), u32),
                VORLENT_COLUMN(sold_by, QT_TRANSLATE_NOOP("Widget", "Sold By"), text),
                VORLENT_COLUMN(ships_from, QT_TRANSLATE_NOOP("Widget", "Ships From"), text),
                VORLENT_COLUMN(buybox_price, QT_TRANSLATE_NOOP("Widget", "Buy Box Price"), QVariant),
                VORLENT_COLUMN(other_offers_count, QT_TRANSLATE_NOOP("Widget", "Other Offers Count"), u32),
                VORLENT_COLUMN(other_offers_price, QT_TRANSLATE_NOOP("Widget", "Other Offers Price"), QVariant),
                VORLENT_COLUMN(coupon_text, QT_TRANSLATE_NOOP("Widget", "Coupon Text"), text),
                VORLENT_COLUMN(coupon_kind, QT_TRANSLATE_NOOP("Widget", "Coupon Kind"), text),
                VORLENT_COLUMN(coupon_value, QT_TRANSLATE_NOOP("Widget", "Coupon Value"), QVariant),
                VORLENT_COLUMN(bought_past_month, QT_TRANSLATE_NOOP("Widget", "Bought Past Month"), u32),
                VORLENT_COLUMN(star_5_pct, QT_TRANSLATE_NOOP("Widget", "5 Star %"), u32),
                VORLENT_COLUMN(star_4_pct, QT_TRANSLATE_NOOP("Widget", "4 Star %"), u32),
                VORLENT_COLUMN(star_3_pct, QT_TRANSLATE_NOOP("Widget", "3 Star %"), u32),
                VORLENT_COLUMN(star_2_pct, QT_TRANSLATE_NOOP("Widget", "2 Star %"), u32),
                VORLENT_COLUMN(star_1_pct, QT_TRANSLATE_NOOP("Widget", "1 Star %"), u32),
                VORLENT_COLUMN(customers_say, QT_TRANSLATE_NOOP("Widget", "Customers Say"), text),
                VORLENT_COLUMN(variant_size, QT_TRANSLATE_NOOP("Widget", "Variant Size"), text),
                VORLENT_COLUMN(variant_color, QT_TRANSLATE_NOOP("Widget", "Variant Color"), text),
                VORLENT_COLUMN(variant_style, QT_TRANSLATE_NOOP("Widget", "Variant Style"), text),
            },
        });
        return table;
    }
};

// What every product crawl keeps of the page in the history table (`%1_product_history`), beside
// the latest row: the product columns of this list, in its order. This list is the one place a
// kept field is named: the snapshot's INSERT, its values and the first snapshots of an older file
// are made from it, and a test holds the history table's CREATE statement to it. The delivery
// place and the seller fields join here (and in that CREATE statement, with an ALTER TABLE for a
// history table made before them) once the product row has them; the buy box's fields, the
// coupon and the sales line are kept so, after the delivery place.
inline const QStringList& productSnapshotColumns()
{
    static const QStringList columns = {
        QStringLiteral("task_id"),
        QStringLiteral("request_id"),
        QStringLiteral("asin"),
        QStringLiteral("site"),
        QStringLiteral("currency"),
        QStringLiteral("price"),
        QStringLiteral("list_price"),
        QStringLiteral("product_score"),
        QStringLiteral("reviews_count"),
        QStringLiteral("bestsellers_rank"),
        QStringLiteral("status"),
        QStringLiteral("create_time"),
        QStringLiteral("update_time"),
        QStringLiteral("delivery_place"),
        QStringLiteral("availability"),
        QStringLiteral("availability_state"),
        QStringLiteral("few_left_count"),
        QStringLiteral("sold_by"),
        QStringLiteral("ships_from"),
        QStringLiteral("buybox_price"),
        QStringLiteral("other_offers_count"),
        QStringLiteral("other_offers_price"),
        QStringLiteral("coupon_text"),
        QStringLiteral("coupon_kind"),
        QStringLiteral("coupon_value"),
        QStringLiteral("bought_past_month"),
    };
    return columns;
}

template <> struct Table<AS_ADVERTISEMENT_ITEM>
{
    using R = AS_ADVERTISEMENT_ITEM;
    static constexpr const char* name = "advertisement";
    static constexpr bool replaces = false;
    static const QVector<Column<R>>& columns()
    {
        static const QVector<Column<R>> table = joined<R>({
            leadingColumns<R>(),
            {
                VORLENT_COLUMN(ads_type, QT_TRANSLATE_NOOP("Widget", "Advertisement Type"), u32),
                VORLENT_COLUMN(base_asin, QT_TRANSLATE_NOOP("Widget", "Base ASIN"), text),
                VORLENT_COLUMN(rank, QT_TRANSLATE_NOOP("Widget", "Rank"), u32),
            },
            listedColumns<R>(),
            {
                VORLENT_COLUMN(is_prime, QT_TRANSLATE_NOOP("Widget", "Prime"), QVariant),
            },
            trailingColumns<R>(),
            {
                // added after the table's first columns, before the delivery line in every file
                VORLENT_COLUMN(carousel_id, QT_TRANSLATE_NOOP("Widget", "Carousel ID"), text),
            },
            deliveryColumn<R>(),
        });
        return table;
    }
};

template <> struct Table<AS_REVIEW_ITEM>
{
    using R = AS_REVIEW_ITEM;
    static constexpr const char* name = "reviews";
    // a review stored before is refused by the unique index, not replaced
    static constexpr bool replaces = false;
    static const QVector<Column<R>>& columns()
    {
        static const QVector<Column<R>> table = joined<R>({
            leadingColumns<R>(),
            {
                VORLENT_COLUMN(asin, QT_TRANSLATE_NOOP("Widget", "ASIN"), text),
                VORLENT_COLUMN(reviewer_name, QT_TRANSLATE_NOOP("Widget", "Reviewer Name"), text),
                VORLENT_COLUMN(publish_time, QT_TRANSLATE_NOOP("Widget", "Publish Time"), text),
                VORLENT_COLUMN(size, QT_TRANSLATE_NOOP("Widget", "Size"), text),
                VORLENT_COLUMN(color, QT_TRANSLATE_NOOP("Widget", "Color"), text),
                VORLENT_COLUMN(is_verified_purchase, QT_TRANSLATE_NOOP("Widget", "Verified Purchase"), QVariant),
                VORLENT_COLUMN(review_content, QT_TRANSLATE_NOOP("Widget", "Review Content"), text),
                VORLENT_COLUMN(reviewer_url, QT_TRANSLATE_NOOP("Widget", "Reviewer URL"), text),
                VORLENT_COLUMN(product_score, QT_TRANSLATE_NOOP("Widget", "Product Score"), score),
            },
            trailingColumns<R>(),
            {
                // added after the table's first columns: every file has them last
                VORLENT_COLUMN(review_id, QT_TRANSLATE_NOOP("Widget", "Review ID"), text),
                VORLENT_COLUMN(title, QT_TRANSLATE_NOOP("Widget", "Title"), text),
                VORLENT_COLUMN(helpful_votes, QT_TRANSLATE_NOOP("Widget", "Helpful Votes"), u32),
                VORLENT_COLUMN(country, QT_TRANSLATE_NOOP("Widget", "Country"), text),
                VORLENT_COLUMN(is_vine, QT_TRANSLATE_NOOP("Widget", "Vine"), i32),
                VORLENT_COLUMN(image_urls, QT_TRANSLATE_NOOP("Widget", "Image URLs"), text),
                VORLENT_COLUMN(site, QT_TRANSLATE_NOOP("Widget", "Site"), text),
            },
        });
        return table;
    }
};

template <> struct Table<AS_QUESTION_ITEM>
{
    using R = AS_QUESTION_ITEM;
    static constexpr const char* name = "questions";
    // a question read again replaces its row and becomes the newest
    static constexpr bool replaces = true;
    static const QVector<Column<R>>& columns()
    {
        // As in reviews, `publish_time` is stored as the string the record holds, while
        // `create_time` and `update_time` at the end are formatted from real times.
        static const QVector<Column<R>> table = joined<R>({
            leadingColumns<R>(),
            {
                VORLENT_COLUMN(asin, QT_TRANSLATE_NOOP("Widget", "ASIN"), text),
                VORLENT_COLUMN(question, QT_TRANSLATE_NOOP("Widget", "Question"), text),
                VORLENT_COLUMN(answer, QT_TRANSLATE_NOOP("Widget", "Answer"), text),
                VORLENT_COLUMN(responder, QT_TRANSLATE_NOOP("Widget", "Responder"), text),
                VORLENT_COLUMN(responder_url, QT_TRANSLATE_NOOP("Widget", "Responder URL"), text),
                VORLENT_COLUMN(publish_time, QT_TRANSLATE_NOOP("Widget", "Publish Time"), text),
            },
            trailingColumns<R>(),
        });
        return table;
    }
};

template <> struct Table<AS_REVIEWS_COUNT>
{
    using R = AS_REVIEWS_COUNT;
    static constexpr const char* name = "reviews_count";
    // one row per ASIN, the latest count
    static constexpr bool replaces = true;
    static const QVector<Column<R>>& columns()
    {
        static const QVector<Column<R>> table = joined<R>({
            leadingColumns<R>(),
            {
                VORLENT_COLUMN(asin, QT_TRANSLATE_NOOP("Widget", "ASIN"), text),
                VORLENT_COLUMN(global_ratings, QT_TRANSLATE_NOOP("Widget", "Global Ratings"), u64),
                VORLENT_COLUMN(global_reviews, QT_TRANSLATE_NOOP("Widget", "Global Reviews"), u64),
            },
            trailingColumns<R>(),
        });
        return table;
    }
};

#undef VORLENT_COLUMN

// ---- what is derived from a table ----

template <class Record> bool isInserted(const Column<Record>& column)
{
    // The one test of what an INSERT contains; both `insertStatement` and `insertValues` must use
    // it, or values would shift against their placeholders. It also guards the call through
    // `value`, which is null for `id` and `other`.
    return column.value && column.inserted;
}

// "INSERT [OR REPLACE] INTO `%1_<table>` (`a`, `b`, ...) VALUES(?, ?, ...);" ("%1": the prefix)
template <class Record> QString insertStatement()
{
    QStringList names;
    QStringList marks;
    for (const Column<Record>& column : Table<Record>::columns()) {
        // Skipping before either list grows keeps the names and the question marks equal in
        // number.
        if (!isInserted(column))
            continue;
        names << QStringLiteral("`%1`").arg(QLatin1String(column.name));
        marks << QStringLiteral("?");
    }
    // The five texts go in through a single `arg` call, which replaces the markers in one pass, so
    // the literal "%1" put in for %2 survives. Chained `arg` calls would treat it as a marker
    // again. The caller fills it in later: with the prefix "as", `%1_tasks` becomes `as_tasks`.
    return QStringLiteral("INSERT%1 INTO `%2_%3` (%4) VALUES(%5);")
        .arg(Table<Record>::replaces ? QStringLiteral(" OR REPLACE") : QString(), QStringLiteral("%1"),
             QLatin1String(Table<Record>::name), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

// "INSERT INTO `%1_product_history` (...) VALUES(...);" and its values: a product's snapshot.
inline QString productSnapshotInsert()
{
    QStringList names;
    QStringList marks;
    for (const QString& column : productSnapshotColumns()) {
        names << QStringLiteral("`%1`").arg(column);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO `%1_product_history` (%2) VALUES(%3);")
        .arg(QStringLiteral("%1"), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

inline QVariantList productSnapshotValues(const AS_PRODUCT_ITEM& item)
{
    QVariantList values;
    for (const QString& name : productSnapshotColumns())
        for (const Column<AS_PRODUCT_ITEM>& column : Table<AS_PRODUCT_ITEM>::columns())
            if (column.value && name == QLatin1String(column.name))
                values << column.value(item);
    return values;
}

// The values bound to insertStatement<Record>(), in its order.
template <class Record> QVariantList insertValues(const Record& record)
{
    QVariantList values;
    // Walks the same list with the same filter as `insertStatement`, so the n-th value belongs to
    // the n-th question mark. For a request the first is `task_id` and the second `request_id`,
    // since `id` is skipped.
    for (const Column<Record>& column : Table<Record>::columns())
        if (isInserted(column))
            values << column.value(record);
    return values;
}

// Every column of the table, in table order.
template <class Record> QStringList columnNames()
{
    QStringList names;
    // There is no `isInserted` filter here, so positions differ from those of `insertValues`: `id`
    // is name 0, while value 0 is that of `task_id`.
    for (const Column<Record>& column : Table<Record>::columns())
        names << QLatin1String(column.name);
    return names;
}

// The listing headers, one per column, translated.
template <class Record> QStringList headers()
{
    QStringList texts;
    for (const Column<Record>& column : Table<Record>::columns())
        texts << QCoreApplication::translate("Widget", column.header);
    return texts;
}

} // namespace records
