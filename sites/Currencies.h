#pragma once

#include <QString>

// The currencies a storefront page may print beside a price: the ISO 4217 codes, the symbols the
// storefronts write, and how many digits follow each currency's decimal point. One table for
// every parser and view.
namespace currencies {

// True for an ISO 4217 code in use ("XOF", "TWD"); case-sensitive, as pages print them.
bool isCode(const QString& text);

// The ISO 4217 code a currency mark stands for on the storefront of `siteCode`: a code as the
// page prints it ("XOF", "INR"), or a symbol ("₹", "R$", "€", "NT$", "US$"). A symbol that several
// currencies share stands for the storefront's own currency when that is one of them ("$" on
// .com, .ca or .com.mx, "¥" on .cn, "kr" on .se) and for its most common one elsewhere ("$": USD,
// "¥": JPY, "kr": SEK), and for none on a storefront not known. "" for any other text.
QString codeOfMark(const QString& mark, const QString& siteCode);

// The digits after the decimal point: 0 (JPY, KRW, XOF, ...), 3 (KWD, BHD, ...) or 2.
int minorUnits(const QString& code);

} // namespace currencies
