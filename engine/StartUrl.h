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
    // The site the task is made on: the chosen one, or the storefront a typed URL is on (its
    // number format, currency and origin are the task's). -1 when the input was rejected.
    int siteIndex = -1;
    // Said when the URL's storefront is not the chosen site (translated): "the URL is on
    // amazon.de: the task uses Germany".
    QString siteNote;
};

// Item texts of listEntries, in entry-code order, translated.
QStringList entryNames();
// The input hint txtInputString shows for an entry ("" outside 0..6), translated.
QString placeholder(int entry);

// True for ten ASCII letters or digits, the form of every ASIN.
bool isAsin(const QString& input);

// The start URL for the site at siteIndex, the entry code and the input as typed. A typed URL
// makes its task on the storefront it is on; a URL of no known storefront is refused. A direct
// image URL is on the image servers, not a storefront: its task keeps the chosen site.
Result build(const Sites& sites, int siteIndex, int entry, const QString& input);

} // namespace starturl
