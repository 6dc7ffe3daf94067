#pragma once

#include <QString>
#include <QStringList>

// The names the tasks page and the repeat dialog show for how a task repeats, translated in the
// language active when called.
namespace RepeatTexts {

// "Never", "Daily", "Weekly", by the code stored in `repeat` ("" for another code).
QString repeatName(int repeat);
QStringList repeatNames();
// "Monday" .. "Sunday" for 1..7 ("" otherwise).
QString dayName(int day);
QStringList dayNames();
// Headers of the four columns after the tasks' own: repeat, day, time of day, next run.
QStringList headers();

} // namespace RepeatTexts
