#include "app/Widget.h"

#include "ui_Widget.h"

#include "app/UrlOpener.h"
#include "engine/Notifier.h"
#include "settings/Settings.h"
#include "views/ImageSqlModel.h"

#include <QDir>
#include <QItemSelectionModel>

void Widget::on_btnImageOpenFolder_clicked()
{
    QString folder = m_settings.imagesPath();
    const auto* model = qobject_cast<const ImageSqlModel*>(ui->tableViewImages->model());
    const QItemSelectionModel* selection = ui->tableViewImages->selectionModel();
    if (model && selection) {
        const QModelIndexList rows = selection->selectedRows();
        if (!rows.isEmpty())
            folder = model->data(model->index(rows.first().row(), ImageSqlModel::kPathColumn), Qt::EditRole).toString();
    }
    if (!UrlOpener::openFolder(folder))
        notifier()->warning(tr("The folder %1 does not exist.").arg(QDir::toNativeSeparators(folder)));
}
