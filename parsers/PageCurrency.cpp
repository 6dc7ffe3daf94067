#include "parsers/PageCurrency.h"

#include "parsers/Toolkit.h"
#include "sites/Currencies.h"
#include "sites/Sites.h"

#include <QRegularExpression>

namespace parsers {

namespace {

// A number as pages write prices: digits, groups of three after a space, a no-break or narrow
// space or an apostrophe ("1 234", "1'234"), and "." or "," before further digits.
const QRegularExpression& numberPattern()
{
    static const QRegularExpression number(
        QStringLiteral("\\d+(?:[\\s\\x{00A0}\\x{202F}\\x{2009}'\\x{2019}]\\d{3}(?!\\d)|[.,]\\d+)*"));
    return number;
}

// The word right before `at` ("INR" of "List: INR 1,218"), what follows a ":" in it.
QString wordBefore(const QString& text, int at)
{
    const QString before = trimmed(text.left(at));
    int start = before.size();
    while (start > 0 && !before.at(start - 1).isSpace() && before.at(start - 1) != QLatin1Char(':'))
        --start;
    return before.mid(start);
}

// The word right after `at` ("€" of "12,99 €").
QString wordAfter(const QString& text, int at)
{
    const QString after = trimmed(text.mid(at));
    int end = 0;
    while (end < after.size() && !after.at(end).isSpace())
        ++end;
    return after.left(end);
}

// A currency mark and the number it stands beside.
struct MarkedNumber
{
    QString code;   // the mark's ISO 4217 code, "" when no known mark is printed
    QString number; // "" when the text holds no number
};

MarkedNumber markedNumber(const QString& text, const QString& site)
{
    MarkedNumber first;
    auto it = numberPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (first.number.isEmpty())
            first.number = m.captured();
        for (const QString& word : {wordBefore(text, m.capturedStart()), wordAfter(text, m.capturedEnd())}) {
            QString code = currencies::codeOfMark(word, site);
            // "12,99 €)" or "kr," at the end of a sentence
            if (code.isEmpty() && word.size() > 1 && word.back().isPunct())
                code = currencies::codeOfMark(word.left(word.size() - 1), site);
            if (!code.isEmpty())
                return {code, m.captured()};
        }
    }
    if (first.number.isEmpty())
        first.code = currencies::codeOfMark(simplified(text), site); // a symbol read on its own
    return first;
}

// The number with "." as its decimal point and no grouping (see priceTextIn).
QString plainNumber(QString number, const QString& site, const QString& code)
{
    static const QRegularExpression gaps(QStringLiteral("[\\s\\x{00A0}\\x{202F}\\x{2009}'\\x{2019}]"));
    number.remove(gaps);
    const int lastDot = number.lastIndexOf(QLatin1Char('.'));
    const int lastComma = number.lastIndexOf(QLatin1Char(','));
    if (lastDot >= 0 && lastComma >= 0) {
        // both written: the later one is the decimal point
        const QChar group = lastDot > lastComma ? QLatin1Char(',') : QLatin1Char('.');
        number.remove(group);
        number.replace(QLatin1Char(','), QLatin1Char('.'));
        return number;
    }
    const int at = qMax(lastDot, lastComma);
    if (at < 0)
        return number;
    const QChar mark = number.at(at);
    if (number.count(mark) > 1) {
        number.remove(mark);
        return number;
    }
    // One mark: three digits after it group thousands, unless the currency has three decimals and
    // the mark is the storefront's decimal point.
    const QChar storefrontPoint = usesDecimalComma(site) ? QLatin1Char(',') : QLatin1Char('.');
    const bool groups = number.size() - at - 1 == 3 && !(currencies::minorUnits(code) == 3 && mark == storefrontPoint);
    if (groups)
        number.remove(mark);
    else
        number.replace(mark, QLatin1Char('.'));
    return number;
}

} // namespace

QString printedCurrency(const QString& text, const QString& site)
{
    return markedNumber(text, site).code;
}

QString foreignCurrency(const QString& text, const QString& site)
{
    const QString code = printedCurrency(text, site);
    return code == Sites::storefrontCurrency(site) ? QString() : code;
}

QString rowCurrency(const QString& foreign, const ParseContext& ctx)
{
    return foreign.isEmpty() ? ctx.currency : foreign;
}

QString priceTextIn(const QString& text, const QString& site, const QString& foreign)
{
    if (foreign.isEmpty())
        return normalizePriceText(text, site);
    const MarkedNumber marked = markedNumber(text, site);
    return marked.number.isEmpty() ? text : plainNumber(marked.number, site, foreign);
}

} // namespace parsers
