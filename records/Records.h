#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

// The rows of as_tasks, as_requests and as_images: one field per column (records/Columns.h gives
// the column order).

// The ids a row belongs to: it leads every row but the task's own.
struct RowIds
{
    quint64 task_id = 0;
    quint64 request_id = 0;
};

// What ends every row: its status and its times.
struct RowStamps
{
    qint32 status = 0;
    QDateTime create_time;
    QDateTime update_time;
};

struct AS_TASK : RowStamps
{
    quint64 task_id = 0;
    QString site;
    quint32 entry = 0;
    QString input_str;
    QString start_url;
};

struct AS_REQUEST : RowIds, RowStamps
{
    quint32 entry = 0;
    QString input_str;
    QString url;
    quint32 progress = 0;
    quint32 status_code = 0;
    quint32 size = 0;
    double speed = 0.0;
    qint32 elapsed_time = 0;
    qint32 retry_count = 0;
};

struct AS_IMAGE_ITEM : RowIds, RowStamps
{
    QString asin;
    QString image_url;
    QString path;
    QString filename;
    qint64 size = 0;
};

Q_DECLARE_METATYPE(AS_TASK)
Q_DECLARE_METATYPE(AS_REQUEST)
Q_DECLARE_METATYPE(AS_IMAGE_ITEM)

// Status codes shared by tasks and requests.
namespace Status {
enum : qint32
{
    Deleted = -4,
    ParseFailed = -3,
    DownloadFailed = -2,
    Canceled = -1,
    Pending = 0,
    Downloading = 1,
    Downloaded = 2,
    Parsing = 3,
    Parsed = 4,
    Finished = 5,
};
}

// Entry kinds: the index in listEntries, stored in tasks and requests, and the parser selector.
namespace Entry {
enum : quint32
{
    Search = 0,
    Bestseller = 1,
    Product = 2,
    Advertisement = 3,
    Reviews = 4,
    Questions = 5,
    Images = 6,
    Count = 7,
};
}

// Text form of every stored time.
inline constexpr const char* kTimeFormat = "yyyy-MM-dd hh:mm:ss";
