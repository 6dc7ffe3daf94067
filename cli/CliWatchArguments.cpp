/*
 * Turns the words after `watch` and `alerts` into fields of a CliCommand; the commands act on them
 * later. parseWatch takes the first word as the action, gives the rest of an `add` to parseAdd and
 * reads the other actions itself, while parseAlerts reads a single option. An empty return string
 * means the arguments were taken, and other text is the message for the user, with the command
 * possibly half filled by then. In parseAdd the options may come in any order, because the checks
 * on which ones belong together wait until all have been read.
 */
#include "cli/ArgumentReader.h"
#include "cli/CliArguments.h"

#include "sites/Sites.h"

#include <QRegularExpression>

namespace cliargs {

namespace {

bool readNumber(const QString& name, const QString& text, double* number, QString* error)
{
    bool ok = false;
    *number = text.toDouble(&ok);
    if (!ok || *number <= 0)
        *error = QStringLiteral("%1 takes a number above 0, not '%2'").arg(name, text);
    return ok && *number > 0;
}

bool readCount(const QString& name, const QString& text, quint32* count, QString* error)
{
    // The pattern comes before toUInt because toUInt alone would also take a sign, as in "+5".
    // Digits that do not fit 32 bits pass the pattern but fail the conversion: "4294967296" clears
    // `ok` and gets the same message as "0".
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    bool ok = digits.match(text).hasMatch();
    *count = ok ? text.toUInt(&ok) : 0;
    if (!ok || *count == 0)
        *error = QStringLiteral("%1 takes a whole number above 0, not '%2'").arg(name, text);
    return ok && *count > 0;
}

// Fills command->watch from the options of `watch add`. A site that is not given stays empty here,
// and watch() puts the default one in.
QString parseAdd(Reader& reader, CliCommand* command)
{
    WatchRow& watch = command->watch;
    QString error;
    bool asin = false;
    bool keyword = false;
    static const QStringList flags = {"--back-in-stock", "--out-of-stock", "--first-page"};
    static const QStringList valued = {"--site",          "--asin",         "--keyword",   "--track",
                                       "--price-at-most", "--drop",         "--drop-from", "--rank-better",
                                       "--rank-worse",    "--review-stars", "--moves"};
    while (!reader.atEnd()) {
        QString name, inlineValue, value;
        bool hasInline = false;
        reader.next(&name, &inlineValue, &hasInline);
        // A flag with a value attached is not taken as a flag; it falls through to the check below
        // and is refused as an unknown option.
        if (flags.contains(name) && !hasInline) {
            if (name == QLatin1String("--back-in-stock"))
                watch.backInStock = true;
            else if (name == QLatin1String("--out-of-stock"))
                watch.outOfStock = true;
            else
                watch.firstPage = true;
            continue;
        }
        if (!valued.contains(name))
            return QStringLiteral("unknown option %1 for watch add").arg(name);
        if (!reader.value(name, inlineValue, hasInline, &value, &error))
            return error;
        double number = 0;
        quint32 count = 0;
        // The code is upper-cased before the lookup, so "us" finds "US", while the message quotes
        // what the user typed.
        if (name == QLatin1String("--site")) {
            watch.site = value.toUpper();
            if (!Sites().codes().contains(watch.site))
                return QStringLiteral("unknown site '%1'; one of %2").arg(value, Sites().codes().join(' '));
        } else if (name == QLatin1String("--asin")) {
            // --asin and --keyword write the same field, the later one winning. The two booleans
            // remember which were seen, so the check after the loop can refuse the pair.
            watch.subject = value.trimmed().toUpper();
            asin = true;
        } else if (name == QLatin1String("--keyword")) {
            // simplified() also reduces inner runs of white space to one space, so "usb   cable"
            // is stored as "usb cable".
            watch.subject = value.simplified();
            keyword = true;
        } else if (name == QLatin1String("--track")) {
            // The ASINs are appended, so a repeated --track adds to the list. Empty parts are
            // dropped: "b01,,b02" gives B01 and B02.
            for (const QString& part : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                watch.asins << part.trimmed().toUpper();
        } else if (name == QLatin1String("--drop-from")) {
            if (value != QLatin1String("previous") && value != QLatin1String("lowest30"))
                return QStringLiteral("--drop-from takes previous or lowest30, not '%1'").arg(value);
            watch.dropFrom = value == QLatin1String("previous") ? WatchRow::PreviousCrawl : WatchRow::Lowest30Days;
        } else if (name == QLatin1String("--price-at-most") || name == QLatin1String("--drop")) {
            // Both options take a number above 0; the conditional below yields the field itself,
            // so the number is assigned to dropPercent for --drop and to priceTarget otherwise.
            if (!readNumber(name, value, &number, &error))
                return error;
            (name == QLatin1String("--drop") ? watch.dropPercent : watch.priceTarget) = number;
        } else {
            // Four options arrive here, and the limit of 5 stars sits inside the condition of its
            // branch. "--review-stars 6" therefore matches no branch and ends in the last else,
            // which no other option can reach. A new counted option needs its own branch, or it
            // would get the message about stars.
            if (!readCount(name, value, &count, &error))
                return error;
            if (name == QLatin1String("--rank-better"))
                watch.rankBetter = count;
            else if (name == QLatin1String("--rank-worse"))
                watch.rankWorse = count;
            else if (name == QLatin1String("--review-stars") && count <= 5)
                watch.reviewStars = qint32(count);
            else if (name == QLatin1String("--moves"))
                watch.movePlaces = count;
            else
                return QStringLiteral("--review-stars takes 1 to 5, not '%1'").arg(value);
        }
    }
    // The two are equal when both or neither were given, and each case is an error.
    if (asin == keyword)
        return QStringLiteral("watch add takes --asin ASIN or --keyword WORDS (one of them)");
    watch.kind = asin ? WatchRow::Product : WatchRow::Keyword;
    if (keyword && watch.asins.isEmpty())
        return QStringLiteral("a keyword watch needs --track ASIN,ASIN,...");
    // These two checks keep the rules of one kind of watch out of the other. They can test for
    // above 0 because the readers refuse an explicit 0, so 0 here means the option was not given.
    if (asin && (!watch.asins.isEmpty() || watch.firstPage || watch.movePlaces > 0))
        return QStringLiteral("--track, --first-page and --moves belong to a keyword watch");
    if (keyword && (watch.priceTarget > 0 || watch.dropPercent > 0 || watch.backInStock || watch.outOfStock ||
                    watch.rankBetter > 0 || watch.rankWorse > 0 || watch.reviewStars > 0))
        return QStringLiteral("a keyword watch takes --first-page and --moves; the other rules are a product's");
    return QString();
}

} // namespace

// Reads the action and what belongs to it. An unknown action has to be refused here, since
// clicommands::watch treats whatever it does not recognise as an add.
QString parseWatch(const QStringList& arguments, CliCommand* command)
{
    if (arguments.isEmpty())
        return QStringLiteral("watch takes add, list, remove, run or webhook");
    command->watchAction = arguments.first();
    const QStringList rest = arguments.mid(1);
    Reader reader(rest);
    QString error;
    if (command->watchAction == QLatin1String("add"))
        return parseAdd(reader, command);
    if (command->watchAction == QLatin1String("list") || command->watchAction == QLatin1String("run"))
        return rest.isEmpty()
                   ? QString()
                   : QStringLiteral("watch %1 takes no word or option ('%2')").arg(command->watchAction, rest.first());
    if (command->watchAction == QLatin1String("remove")) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        // The conversion can still clear `ok` when the digits exceed 64 bits, as
        // 18446744073709551616 does. Id 0 is refused as well; addWatch returns it for a failure.
        bool ok = rest.size() == 1 && digits.match(rest.first()).hasMatch();
        command->watchId = ok ? rest.first().toULongLong(&ok) : 0;
        return ok && command->watchId > 0 ? QString() : QStringLiteral("watch remove takes the watch's id");
    }
    if (command->watchAction == QLatin1String("webhook")) {
        // Plain words are collected and counted afterwards, so the address may stand before or
        // after --secret-file. Counting also lets an empty address through, which is how the
        // webhook is turned off.
        QStringList urls;
        while (!reader.atEnd()) {
            QString name, inlineValue, value;
            bool hasInline = false;
            reader.next(&name, &inlineValue, &hasInline);
            if (!isOption(name)) {
                urls << name;
                continue;
            }
            if (name != QLatin1String("--secret-file"))
                return QStringLiteral("unknown option %1 for watch webhook").arg(name);
            if (!reader.value(name, inlineValue, hasInline, &value, &error))
                return error;
            command->secretFile = value;
        }
        if (urls.size() != 1)
            return QStringLiteral("watch webhook takes one HTTPS-URL (\"\" turns it off)");
        // Only the number of addresses is checked here; whether this one is acceptable is decided
        // by WatchMonitor::setWebhook when the command runs.
        command->webhookUrl = urls.first();
        return QString();
    }
    return QStringLiteral("unknown watch action '%1'; one of add, list, remove, run, webhook")
        .arg(command->watchAction);
}

// Without --since, command->since keeps the value it came with; when the option is repeated, the
// last one counts.
QString parseAlerts(const QStringList& arguments, CliCommand* command)
{
    Reader reader(arguments);
    QString error;
    while (!reader.atEnd()) {
        QString name, inlineValue, value;
        bool hasInline = false;
        reader.next(&name, &inlineValue, &hasInline);
        if (name != QLatin1String("--since"))
            return QStringLiteral("alerts takes --since only ('%1')").arg(name);
        if (!reader.value(name, inlineValue, hasInline, &value, &error))
            return error;
        // The pattern is matched against what the user typed, while the conversion uses a
        // completed copy. "2024-03-05 14:30" has 16 characters and becomes "2024-03-05T14:30:00";
        // a bare date has 10 and becomes midnight. With no offset in the text, Qt reads it as
        // local time.
        static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([T ]\\d{2}:\\d{2}(:\\d{2})?)?$"));
        QString text = value;
        text.replace(QLatin1Char(' '), QLatin1Char('T'));
        if (text.size() == 10)
            text += QStringLiteral("T00:00:00");
        else if (text.size() == 16)
            text += QStringLiteral(":00");
        command->since = form.match(value).hasMatch() ? QDateTime::fromString(text, Qt::ISODate) : QDateTime();
        // This also catches dates that have the right form but do not exist, such as 2024-02-30.
        if (!command->since.isValid())
            return QStringLiteral("--since takes YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS], not '%1'").arg(value);
    }
    return QString();
}

} // namespace cliargs
