#include "parsers/RecordFields.h"

namespace parsers {

namespace {

// Single precision scores printed as they read on the page (4.6, not 4.599999904632568).
double score(float value)
{
    return QString::number(value, 'g', 7).toDouble();
}

} // namespace

RecordFields recordFields(const AS_SEARCH_ITEM& i, int rank)
{
    return {{"task_id", double(i.task_id)},
            {"request_id", double(i.request_id)},
            {"keywords", i.keywords},
            {"rank", rank},
            {"asin", i.asin},
            {"title", i.title},
            {"currency", i.currency},
            {"price", i.price},
            {"product_score", score(i.product_score)},
            {"reviews_count", double(i.reviews_count)},
            {"is_sponsor", i.is_sponsor},
            {"is_amazon_choice", i.is_amazon_choice},
            {"is_bestseller", i.is_bestseller},
            {"page", double(i.page)},
            {"rank_in_page", double(i.rank_in_page)},
            {"results_count", double(i.results_count)}};
}

RecordFields recordFields(const AS_BESTSELLER_ITEM& i)
{
    return {{"task_id", double(i.task_id)},
            {"request_id", double(i.request_id)},
            {"rank", double(i.rank)},
            {"asin", i.asin},
            {"title", i.title},
            {"currency", i.currency},
            {"price", i.price},
            {"product_score", score(i.product_score)},
            {"reviews_count", double(i.reviews_count)}};
}

RecordFields recordFields(const AS_PRODUCT_ITEM& i)
{
    return {{"task_id", double(i.task_id)},
            {"request_id", double(i.request_id)},
            {"asin", i.asin},
            {"title", i.title},
            {"brand", i.brand},
            {"currency", i.currency},
            {"price", i.price},
            {"list_price", i.list_price},
            {"product_score", score(i.product_score)},
            {"reviews_count", double(i.reviews_count)},
            {"questions_count", double(i.questions_count)},
            {"colors", i.colors},
            {"asin_group", i.asin_group},
            {"feature_bullets", i.feature_bullets},
            {"aplus_description", i.aplus_description},
            {"product_description", i.product_description},
            {"item_model_number", i.item_model_number},
            {"color", i.color},
            {"material", i.material},
            {"surface", i.surface},
            {"product_dimensions", i.product_dimensions},
            {"item_weight", i.item_weight},
            {"item_package_quantity", i.item_package_quantity},
            {"shipping_weight", i.shipping_weight},
            {"package_dimensions", i.package_dimensions},
            {"date_first_available", i.date_first_available},
            {"bestsellers_rank", i.bestsellers_rank}};
}

RecordFields recordFields(const AS_ADVERTISEMENT_ITEM& i)
{
    return {{"task_id", double(i.task_id)},
            {"request_id", double(i.request_id)},
            {"ads_type", double(i.ads_type)},
            {"base_asin", i.base_asin},
            {"rank", double(i.rank)},
            {"asin", i.asin},
            {"title", i.title},
            {"currency", i.currency},
            {"price", i.price},
            {"product_score", score(i.product_score)},
            {"reviews_count", double(i.reviews_count)},
            {"is_prime", i.is_prime}};
}

RecordFields recordFields(const AS_REVIEW_ITEM& i)
{
    return {{"task_id", double(i.task_id)},
            {"request_id", double(i.request_id)},
            {"asin", i.asin},
            {"reviewer_name", i.reviewer_name},
            {"publish_time", i.publish_time},
            {"size", i.size},
            {"color", i.color},
            {"is_verified_purchase", i.is_verified_purchase},
            {"review_content", i.review_content},
            {"reviewer_url", i.reviewer_url},
            {"product_score", score(i.product_score)}};
}

RecordFields recordFields(const AS_QUESTION_ITEM& i)
{
    return {{"task_id", double(i.task_id)},
            {"request_id", double(i.request_id)},
            {"asin", i.asin},
            {"question", i.question},
            {"answer", i.answer},
            {"responder", i.responder},
            {"responder_url", i.responder_url},
            {"publish_time", i.publish_time}};
}

QJsonObject toJson(const RecordFields& fields)
{
    QJsonObject out;
    for (const RecordField& f : fields)
        out.insert(f.name, f.value);
    return out;
}

bool isFilled(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return !value.toString().isEmpty();
    case QJsonValue::Double:
        return value.toDouble() != 0.0;
    case QJsonValue::Bool:
        return value.toBool();
    default:
        return false;
    }
}

QString displayValue(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String: {
        QString text = value.toString();
        if (text.size() > 200)
            text = text.left(200) + QStringLiteral("...");
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', 15);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QStringLiteral("null");
    }
}

} // namespace parsers
