#pragma once

#include "views/CodeNameSqlModel.h"

#include <QCache>
#include <QImage>

// Rows of as_images as the Images page shows them: the status as a word, a size or a time the
// image does not have yet as "—", and one more column after the stored ones with a small
// picture of the downloaded file.
class ImageSqlModel : public CodeNameSqlModel
{
    Q_OBJECT

public:
    static constexpr int kPathColumn = 5;
    static constexpr int kFilenameColumn = 6;
    static constexpr int kSizeColumn = 7;
    static constexpr int kStatusColumn = 8;
    static constexpr int kThumbnailHeight = 48;

    // The stored image statuses: 0 while the file is not (wholly) there, 1 once downloaded.
    static constexpr int kWaiting = 0;
    static constexpr int kDownloaded = 1;

    explicit ImageSqlModel(QObject* parent = nullptr);

    // The stored columns and the thumbnail after them.
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    int thumbnailColumn() const { return QSqlQueryModel::columnCount(); }
    // The image file of a row ("" when the row names none).
    QString filePath(int row) const;

protected:
    void queryChange() override;

private:
    QVariant thumbnail(int row, int role) const;

    // Pictures already read, by file; a page holds at most 80.
    mutable QCache<QString, QImage> m_thumbnails{200};
};
