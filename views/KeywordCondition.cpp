/*
 * Turns typed keywords into a LIKE condition for one table. build() pairs each distinct word with
 * each searched column and writes the terms and their bound values side by side, so the two stay
 * in step.
 */
#include "views/KeywordCondition.h"

#include <QHash>

QStringList KeywordCondition::words(const QString& keywords)
{
    QStringList result;
    const QStringList parts = keywords.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // The comparison is case-sensitive: "Desk" and "desk" are both kept and use up two places.
        if (result.contains(part))
            continue;
        result.append(part);
        if (result.size() == kMaxWords)
            break;
    }
    return result;
}

QStringList KeywordCondition::columns(const QString& table)
{
    static const QHash<QString, QStringList> columnsByTable = {
        {"as_search", {"task_id", "asin", "title", "keywords"}},
        {"as_bestseller", {"task_id", "asin", "title"}},
        {"as_product", {"task_id", "asin", "title", "feature_bullets"}},
        {"as_advertisement", {"task_id", "asin", "title"}},
        {"as_reviews", {"task_id", "asin", "review_content"}},
        {"as_questions", {"task_id", "asin", "question"}},
        {"as_images", {"task_id", "asin"}},
        {"as_tasks", {"task_id", "input_str"}},
        {"as_requests", {"task_id", "input_str"}},
    };
    return columnsByTable.value(table);
}

KeywordCondition KeywordCondition::build(const QString& table, const QString& keywords)
{
    KeywordCondition condition;
    const QStringList cols = columns(table);
    if (cols.isEmpty())
        return condition;
    QStringList terms;
    // Two words on as_product give 2 x 4 = 8 terms and 8 values. As the terms are joined by OR,
    // one match is enough.
    for (const QString& word : words(keywords)) {
        const QString pattern = QLatin1Char('%') + word + QLatin1Char('%');
        for (const QString& column : cols) {
            terms.append(QStringLiteral("`%1` like ?").arg(column));
            condition.values.append(pattern);
        }
    }
    condition.text = terms.join(QStringLiteral(" OR "));
    return condition;
}
