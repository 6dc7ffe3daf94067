#pragma once

#include <QDate>
#include <QString>

namespace parsers {

// The date a review's stored publish time names, in the storefront languages whose pages write a
// month by name or in the Japanese form: "March 3, 2021", "3. März 2021", "3 de marzo de 2021",
// "5 marzo 2019", "3 mars 2021", "2021年3月5日". An invalid date for a text it cannot read.
QDate reviewDate(const QString& publishTime);

} // namespace parsers
