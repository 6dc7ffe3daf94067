#pragma once

#include <QString>
#include <QStringList>

class Sites;

// Turning the input bar's site, entry kind and text into the URL of a task's first page.
namespace starturl {

struct Result
{
    QString url;   // empty when the input was rejected
    QString error; // the rejection message (translated); empty when no message is due
};

// Item texts of listEntries, in entry-code order, translated.
QStringList entryNames();
// The input hint txtInputString shows for an entry ("" outside 0..6), translated.
QString placeholder(int entry);

// True for ten ASCII letters or digits, the form of every ASIN.
bool isAsin(const QString& input);

// The start URL for the site at siteIndex, the entry code and the input as typed.
Result build(const Sites& sites, int siteIndex, int entry, const QString& input);

} // namespace starturl
