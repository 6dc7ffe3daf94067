/*
 * Adds a picture column to the rows of an image query and words or dashes to the stored ones.
 * Cells of the added column are answered by thumbnail, which reads the file, scales it down and
 * keeps it in a cache; the others go to the base class, except the size. Stored values are read
 * straight from QSqlQueryModel, past the display wording. A new query empties the cache.
 */
#include "views/ImageSqlModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace {
// Translated once, when the model is built. A status missing here shows as an empty cell.
QMap<int, QString> imageStatusWords()
{
    return {
        {ImageSqlModel::kWaiting, QCoreApplication::translate("Widget", "Waiting")},
        {ImageSqlModel::kDownloaded, QCoreApplication::translate("Widget", "Downloaded")},
        {-2, QCoreApplication::translate("Widget", "Failed")},
        {-4, QCoreApplication::translate("Widget", "Deleted")},
    };
}

const QString kDash = QStringLiteral("—");
} // namespace

// No valid column is -1, so the base class never looks up an entry name.
ImageSqlModel::ImageSqlModel(QObject* parent) : CodeNameSqlModel(-1, kStatusColumn, {}, imageStatusWords(), parent) {}

// With nine stored columns this gives ten, and the picture is column 9. Before a query there are
// none, and no lone picture column appears.
int ImageSqlModel::columnCount(const QModelIndex& parent) const
{
    const int stored = QSqlQueryModel::columnCount(parent);
    return parent.isValid() || stored == 0 ? stored : stored + 1;
}

QVariant ImageSqlModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // Must come first: the query has no such column to read.
    if (index.column() == thumbnailColumn())
        return thumbnail(index.row(), role);
    if (role == Qt::DisplayRole && index.column() == kSizeColumn) {
        // Nothing downloaded yet (or a failed download): no size to show.
        const QVariant size = QSqlQueryModel::data(index, role);
        // 0 or less becomes the dash.
        return size.isValid() && size.toLongLong() <= 0 ? QVariant(kDash) : size;
    }
    return CodeNameSqlModel::data(index, role);
}

QString ImageSqlModel::filePath(int row) const
{
    const QString folder = QSqlQueryModel::data(QSqlQueryModel::index(row, kPathColumn), Qt::EditRole).toString();
    const QString name = QSqlQueryModel::data(QSqlQueryModel::index(row, kFilenameColumn), Qt::EditRole).toString();
    if (folder.isEmpty() || name.isEmpty())
        return {};
    return QDir(folder).filePath(name);
}

QVariant ImageSqlModel::thumbnail(int row, int role) const
{
    if (role != Qt::DecorationRole && role != Qt::ToolTipRole && role != Qt::SizeHintRole)
        return {};
    // Answered before the status is read, so rows without a picture get the same 64 by 52 pixels.
    if (role == Qt::SizeHintRole)
        return QSize(kThumbnailHeight * 4 / 3, kThumbnailHeight + 4);
    const int status = QSqlQueryModel::data(QSqlQueryModel::index(row, kStatusColumn), Qt::EditRole).toInt();
    const QString path = filePath(row);
    // A file still arriving is no picture yet.
    if (status != kDownloaded || path.isEmpty())
        return {};
    if (role == Qt::ToolTipRole)
        return QDir::toNativeSeparators(path);
    // A null image in the cache marks a file that could not be read.
    if (const QImage* cached = m_thumbnails.object(path))
        return cached->isNull() ? QVariant() : QVariant(*cached);
    QImageReader reader(path);
    const QSize full = reader.size();
    // Scaling while decoding spares memory. The box is 192 by 48: 1600 by 1200 becomes 64 by 48,
    // and a wide 4800 by 600 becomes 192 by 24.
    if (full.isValid() && full.height() > kThumbnailHeight)
        reader.setScaledSize(full.scaled(QSize(kThumbnailHeight * 4, kThumbnailHeight), Qt::KeepAspectRatio));
    const QImage picture = reader.read();
    // An unreadable file is remembered too, as no picture, so it is not read again for every paint.
    m_thumbnails.insert(path, new QImage(picture));
    // Returns the local copy, as the cache owns the inserted one and may drop it.
    return picture.isNull() ? QVariant() : QVariant(picture);
}

void ImageSqlModel::queryChange()
{
    CodeNameSqlModel::queryChange();
    // A file downloaded again under the same name shows its new picture on the next listing.
    m_thumbnails.clear();
}
