/*
 * Turns a URL into a stored and queued request, and works out where its download is written.
 * createRequest has makeRequest check the input, take an id and fix an image's path, then passes
 * the result to storeRequest. That saves the row, hands the request to a callback which queues it,
 * and last adds the image row through storeImageRow. Database and notifier are arguments there, so
 * the same steps can run on another connection without touching m_queue directly.
 */
#include "engine/RequestQueue.h"

#include "engine/Ids.h"
#include "engine/Notifier.h"
#include "records/Clock.h"
#include "settings/Settings.h"
#include "sites/Sites.h"
#include "storage/Database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSet>

#include <algorithm>

RequestQueue::RequestQueue(Database& database, Notifier& notifier, const Settings& settings)
    : m_database(database), m_notifier(notifier), m_settings(settings)
{
}

// Separators go first, so what is left is one name; then ".." becomes "_" and leading dots are
// cut. "a/../b" turns into "a_.._b" and then "a___b". The result can be empty, as for ".", so a
// caller needs a fallback.
QString RequestQueue::plainName(const QString& text)
{
    QString name;
    name.reserve(text.size());
    for (const QChar c : text) {
        const bool separator = c == QLatin1Char('/') || c == QLatin1Char('\\');
        name.append(separator || c.unicode() < 0x20 || c.unicode() == 0x7f ? QChar(QLatin1Char('_')) : c);
    }
    while (name.contains(QLatin1String("..")))
        name.replace(QLatin1String(".."), QLatin1String("_"));
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name;
}

namespace {
// A file name the file system takes (at most 255 bytes): a longer one keeps its beginning and its
// extension, with a digest of the whole name between, so two long names stay apart.
QString fittingFileName(const QString& name)
{
    // The limit counts UTF-8 bytes, not characters, so every size compared with it is taken after
    // toUtf8().
    constexpr int kMaxBytes = 255;
    if (name.toUtf8().size() <= kMaxBytes)
        return name;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // An ending counts as an extension only up to 10 characters with its dot, and a dot at
    // position 0 starts none. A longer ending is left out of the name and then counts only through
    // the digest.
    const QString extension = dot > 0 && name.size() - dot <= 10 ? name.mid(dot) : QString();
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex());
    // With ".jpg" the head gets 255 - 4 - 32 - 1 = 218 bytes: the digest is 32 hex characters and
    // the 1 is the dash.
    const int room = kMaxBytes - int(extension.toUtf8().size()) - digest.size() - 1;
    QString head = name.left(dot > 0 ? dot : name.size());
    while (head.toUtf8().size() > room)
        head.chop(1);
    return head + QLatin1Char('-') + digest + extension;
}
} // namespace

QString RequestQueue::requestFilePath(const QString& url, const QString& inputStr) const
{
    if (!Sites::isImageUrl(url)) {
        // A page's file name depends on the URL alone, so Resumption can find the file again from
        // the stored request while the cache folder stays the same.
        const QByteArray digest = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex();
        return QStringLiteral("%1/%2").arg(m_cacheFolder, QString::fromLatin1(digest));
    }

    const QString today = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    QString folder;
    const int dp = inputStr.indexOf(QLatin1String("/dp/"));
    if (dp >= 0) {
        // "/dp/" is 4 characters long. "x/dp/ABC/ref" gives the folder "ABC"; without a later
        // slash, -1 takes the whole rest.
        const int from = dp + 4;
        const int to = inputStr.indexOf(QLatin1Char('/'), from);
        folder = inputStr.mid(from, to < 0 ? -1 : to - from).simplified();
    } else if (inputStr.size() == 10) {
        folder = inputStr;
    } else {
        folder = today;
    }
    // The text may still hold separators or dots, so it is reduced to a single name before it
    // enters the path; the date stands in when nothing remains.
    folder = plainName(folder);
    if (folder.isEmpty())
        folder = today;

    // Empty parts are skipped so that a URL ending in "/" still yields its last named part.
    const QStringList parts = url.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString fileName = plainName(parts.isEmpty() ? QString() : parts.last());
    if (fileName.isEmpty())
        fileName = QStringLiteral("image");
    return QStringLiteral("%1/%2/%3").arg(m_settings.imagesPath(), folder, fittingFileName(fileName));
}

bool RequestQueue::createRequest(const QString& url, quint64 taskId, quint32 entry, const QString& inputStr)
{
    // storeRequest is const and reports through its arguments: the callback fills the queue, and
    // m_failureShown is written by reference.
    return storeRequest(
        m_database, m_notifier, makeRequest(url, taskId, entry, inputStr),
        [this](const AS_REQUEST& request) { m_queue.append(request); }, m_failureShown);
}

RequestQueue::Made RequestQueue::makeRequest(const QString& url, quint64 taskId, quint32 entry,
                                             const QString& inputStr) const
{
    Made made;
    // Entry::Count is the exclusive upper bound. Input refused here uses up no id.
    if (url.isEmpty() || taskId == 0 || entry >= Entry::Count)
        return made;
    made.valid = true;
    AS_REQUEST& request = made.request;
    request.task_id = taskId;
    request.request_id = nextId();
    request.entry = entry;
    request.input_str = inputStr;
    request.url = url;
    request.status = Status::Pending;
    request.create_time = Clock::now();
    // The path can contain today's date, so it is fixed once here; storeImageRow splits this value
    // rather than working it out again, perhaps after midnight.
    if (Sites::isImageUrl(url))
        made.filePath = requestFilePath(url, inputStr);
    return made;
}

bool RequestQueue::storeRequest(Database& database, Notifier& notifier, const Made& made,
                                const std::function<void(const AS_REQUEST&)>& queue, bool& failureShown) const
{
    // Every way this fails shows its own box: the warning below, or the database's message.
    failureShown = false;
    if (!made.valid) {
        notifier.warning(tr("Create request failed!"));
        failureShown = true;
        return false;
    }
    // The row comes first: a request the database does not know of could never be resumed,
    // stopped or shown, so it is not downloaded either. The database has said so already: one box
    // for one failed save.
    if (!database.saveRequest(made.request)) {
        failureShown = true;
        return false;
    }
    // The request is stored and queued before its image row is tried, so a failure there returns
    // false with the request still in the queue.
    queue(made.request);
    if (Sites::isImageUrl(made.request.url) && !storeImageRow(database, notifier, made)) {
        failureShown = true;
        return false;
    }
    return true;
}

// The image row of a new image request, in the folder of the task's product.
bool RequestQueue::storeImageRow(Database& database, Notifier& notifier, const Made& made) const
{
    const AS_REQUEST& request = made.request;
    if (!database.isOpen() && !database.ensureDatabaseOpen())
        return false;
    const Database::Read<std::optional<AS_TASK>> task = database.task(request.task_id);
    if (!task.ok) {
        notifier.warning(QStringLiteral("%1 : %2, %3!")
                             .arg(tr("Task"), QString::number(request.task_id), tr("query task info failed")));
        return false;
    }
    // A task that was read without error but does not exist leaves both texts empty, and the image
    // row is saved with an empty asin.
    const QString taskInput = task.value ? task.value->input_str : QString();
    const QString startUrl = task.value ? task.value->start_url : QString();
    QString asin;
    if (taskInput.size() == 10)
        asin = taskInput;
    else if (startUrl.contains(QLatin1String("/dp/")))
        asin = startUrl.mid(startUrl.indexOf(QLatin1String("/dp/")) + 4, 10);

    const QString& path = made.filePath;
    // requestFilePath puts "/" before the file name, and the name itself holds none, so the last
    // slash parts folder from name.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = path.left(slash);
    // A failure here is shown but does not stop the image row from being saved.
    if (!QDir().mkpath(folder))
        notifier.error(tr("Create directory %1 failed!").arg(folder));

    AS_IMAGE_ITEM image;
    image.task_id = request.task_id;
    image.request_id = request.request_id;
    image.asin = asin;
    image.image_url = request.url;
    image.path = folder;
    image.filename = path.mid(slash + 1);
    image.create_time = Clock::now();
    return database.saveImage(image);
}

// Looks only at waiting requests: one already taken with takeFirst no longer counts.
bool RequestQueue::isQueued(quint64 requestId) const
{
    return std::any_of(m_queue.begin(), m_queue.end(),
                       [requestId](const AS_REQUEST& r) { return r.request_id == requestId; });
}

bool RequestQueue::hasQueuedRequestOfTask(quint64 taskId) const
{
    return std::any_of(m_queue.begin(), m_queue.end(), [taskId](const AS_REQUEST& r) { return r.task_id == taskId; });
}

void RequestQueue::remove(const QList<quint64>& requestIds)
{
    // The set lets one pass test each queued request cheaply, and remove_if keeps the others in
    // their order, so no request loses its turn.
    const QSet<quint64> ids(requestIds.begin(), requestIds.end());
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                 [&ids](const AS_REQUEST& r) { return ids.contains(r.request_id); }),
                  m_queue.end());
}

void RequestQueue::dropNewest(int keep)
{
    // A negative `keep` counts as 0; otherwise the loop would go on to removeLast on an empty
    // list. With 5 queued and `keep` 3, the last two go.
    while (m_queue.size() > qMax(0, keep))
        m_queue.removeLast();
}
