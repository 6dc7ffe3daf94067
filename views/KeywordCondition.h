#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The LIKE terms a keyword text adds to a listing of one table. The typed words never enter the
// statement text: each term is "`column` like ?" and its value ("%word%") is bound.
struct KeywordCondition
{
    // SQLite 3.15 refuses an expression of a few hundred terms ("Expression tree is too large").
    static constexpr int kMaxWords = 32;

    QString text;        // the terms joined by OR; empty when no keyword condition applies
    QVariantList values; // one bound value per term, in term order

    bool isEmpty() const { return text.isEmpty(); }

    // The distinct words of `keywords` (simplified, split at blanks), at most kMaxWords of them.
    static QStringList words(const QString& keywords);
    // The searched columns of a listed table, in their fixed order; empty for an unknown table.
    static QStringList columns(const QString& table);
    static KeywordCondition build(const QString& table, const QString& keywords);
};
