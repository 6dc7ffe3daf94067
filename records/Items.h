#pragma once

#include "records/Records.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>

// One record per extracted item, one field per column of its table (records/Columns.h gives the
// column order): the ids of its task and request lead, its status and times end every row.

// A product as a result list shows it.
struct ListedProduct
{
    QString asin;
    QString title;
    QString currency;
    double price = 0.0;
    float product_score = 0.0f;
    quint32 reviews_count = 0;
    // The delivery line of the page the product was read from ("Deliver to Senegal"): the place
    // its price and currency are shown for. Stored in the last column of the row.
    QString delivery_place;
};

struct AS_SEARCH_ITEM : RowIds, ListedProduct, RowStamps
{
    QString keywords;
    quint32 rank = 0;
    qint32 is_sponsor = 0;
    qint32 is_amazon_choice = 0;
    qint32 is_bestseller = 0;
    quint32 page = 0;
    quint32 rank_in_page = 0;
    quint32 results_count = 0;
    quint32 bought_past_month = 0; // "2K+ bought in past month" on the card: 2000
};

struct AS_BESTSELLER_ITEM : RowIds, ListedProduct, RowStamps
{
    quint32 rank = 0;
};

// The listed fields in their columns' order: asin, title, brand, currency, price, list_price,
// product_score, reviews_count, questions_count, then the page's details.
struct AS_PRODUCT_ITEM : RowIds, ListedProduct, RowStamps
{
    QString brand;
    double list_price = 0.0;
    quint32 questions_count = 0;
    QString colors;
    QString asin_group;
    QString feature_bullets;
    QString aplus_description;
    QString product_description;
    QString item_model_number;
    QString color;
    QString material;
    QString surface;
    QString product_dimensions;
    QString item_weight;
    QString item_package_quantity;
    QString shipping_weight;
    QString package_dimensions;
    QString date_first_available;
    QString bestsellers_rank;
    // The storefront (site code) the product was read on, its task's: one row per ASIN and
    // storefront, in the table's last column (a file made before it has its product table rebuilt).
    QString site;
    // What the buy box says of the offer, after the delivery line (records/ProductFields.h).
    QString availability;            // as the page shows it ("Only 3 left in stock.")
    QString availability_state;      // one of the codes of records/ProductFields.h, empty when none shows
    quint32 few_left_count = 0;      // the number of "Only 3 left in stock"
    QString sold_by;                 // the seller of the buy box's offer
    QString ships_from;              // who ships it
    double buybox_price = 0.0;       // the buy box's price to pay
    quint32 other_offers_count = 0;  // "New (7) from $18.99": 7
    double other_offers_price = 0.0; // and 18.99
    QString coupon_text;             // "Apply 15% coupon"
    QString coupon_kind;             // "amount" or "percent", empty without a coupon
    double coupon_value = 0.0;       // 15 of "15%", 5 of "$5.00 off"
    quint32 bought_past_month = 0;   // "2K+ bought in past month": 2000
    // The star histogram: the share of the ratings at each star count, in percent.
    quint32 star_5_pct = 0;
    quint32 star_4_pct = 0;
    quint32 star_3_pct = 0;
    quint32 star_2_pct = 0;
    quint32 star_1_pct = 0;
    QString customers_say; // the storefront's summary of the reviews
    // The dimension values of the variant the page shows (its size, colour and style).
    QString variant_size;
    QString variant_color;
    QString variant_style;
};

struct AS_ADVERTISEMENT_ITEM : RowIds, ListedProduct, RowStamps
{
    quint32 ads_type = 0;
    QString base_asin;
    quint32 rank = 0;
    qint32 is_prime = 0;
    QString carousel_id; // the element id of the carousel the entry was read from
};

struct AS_REVIEW_ITEM : RowIds, RowStamps
{
    QString asin;
    QString reviewer_name;
    QString publish_time;
    QString size;
    QString color;
    qint32 is_verified_purchase = 0;
    QString review_content;
    QString reviewer_url;
    float product_score = 0.0f;
    // Read from each review since the storefront shows them; a row stored before has them empty.
    QString review_id; // the review element's own id ("R1RUZF3NO7Y1Q4"), stable on the storefront
    QString title;
    quint32 helpful_votes = 0; // "One person found this helpful" is 1
    QString country;           // the country it was written in ("United States", "Deutschland")
    qint32 is_vine = 0;        // written by a Vine reviewer of a free product
    QString image_urls;        // the full-size customer images, joined by ","
    QString site;              // the storefront the review was read on (its code)
};

// What a review stored before ids were read is known by: its reviewer, date and text.
inline QString reviewKey(const QString& name, const QString& date, const QString& content)
{
    return name + QChar(0x1f) + date + QChar(0x1f) + content;
}

struct AS_QUESTION_ITEM : RowIds, RowStamps
{
    QString asin;
    QString question;
    QString answer;
    QString responder;
    QString responder_url;
    QString publish_time;
};

// The rating counts of a product, read from the first page of its reviews: one row per ASIN.
struct AS_REVIEWS_COUNT : RowIds, RowStamps
{
    QString asin;
    quint64 global_ratings = 0;
    quint64 global_reviews = 0;
};

Q_DECLARE_METATYPE(AS_SEARCH_ITEM)
Q_DECLARE_METATYPE(AS_BESTSELLER_ITEM)
Q_DECLARE_METATYPE(AS_PRODUCT_ITEM)
Q_DECLARE_METATYPE(AS_ADVERTISEMENT_ITEM)
Q_DECLARE_METATYPE(AS_REVIEW_ITEM)
Q_DECLARE_METATYPE(AS_QUESTION_ITEM)
