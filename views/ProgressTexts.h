#pragma once

#include <QString>

#include <optional>

// How far the crawl is, in words the window and the command line both show: the countdown to the
// next download, what the queue still needs, a running task's page and rows, and the creation of
// many tasks. Translated in the language active when called.
namespace ProgressTexts {

// "45 s", "3 min 20 s", "1 h 5 min" (seconds rounded up, so a wait under a second reads "1 s").
QString duration(qint64 ms);
// "next download in 14 s"
QString nextDownload(qint64 ms);
// "5 requests left, about 1 min 40 s" (each request after the interval); "" for none.
QString queueEstimate(int pending, qint64 intervalMs);
// "page 2 of at most 11, 16 rows" (no limit: "page 2, 16 rows").
QString taskProgress(int page, std::optional<int> limit, quint64 rows);
// "3 images left" (an images task, once its product page is read)
QString imagesLeft(int count);
// "Creating tasks: 1200 of 10000"
QString creationCount(int done, int total);
// "Waiting out a captcha until 14:35": the status of a task whose page met a wall
QString wallWait(const QString& until);

} // namespace ProgressTexts
