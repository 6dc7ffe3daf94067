#include "app/Widget.h"

#include "ui_Widget.h"

#include <QCloseEvent>

void Widget::gotoTaskPage(quint64)
{
}

void Widget::gotoRequestPage(quint64)
{
}

void Widget::gotoDataPage(quint64)
{
}

void Widget::gotoImagePage(quint64)
{
}

void Widget::showReviewRatingCounts(const QString&)
{
}

void Widget::on_btnTaskAll_clicked()
{
}

void Widget::on_btnRequestAll_clicked()
{
}

void Widget::on_imagesAll()
{
}

void Widget::on_findTask(const QString&, quint64, int)
{
}

void Widget::on_findRequest(const QString&, quint64, int)
{
}

void Widget::on_findImage(quint64, const QString&, quint64, int)
{
}

void Widget::on_btnTaskRunning_clicked()
{
}

void Widget::on_btnTaskFinished_clicked()
{
}

void Widget::on_btnTaskFailed_clicked()
{
}

void Widget::on_btnTaskTrash_clicked()
{
}

void Widget::on_btnTaskFind_clicked()
{
}

void Widget::on_txtTaskKeywords_returnPressed()
{
}

void Widget::on_btnTaskFirstPage_clicked()
{
}

void Widget::on_btnTaskNextPage_clicked()
{
}

void Widget::on_btnTaskPreviousPage_clicked()
{
}

void Widget::on_btnTaskEndPage_clicked()
{
}

void Widget::on_btnTaskGotoPage_clicked()
{
}

void Widget::on_btnRequestRunning_clicked()
{
}

void Widget::on_btnRequestFinished_clicked()
{
}

void Widget::on_btnRequestFailed_clicked()
{
}

void Widget::on_btnRequestTrash_clicked()
{
}

void Widget::on_btnRequestFind_clicked()
{
}

void Widget::on_txtRequestKeywords_returnPressed()
{
}

void Widget::on_btnRequestFirstPage_clicked()
{
}

void Widget::on_btnRequestNextPage_clicked()
{
}

void Widget::on_btnRequestPreviousPage_clicked()
{
}

void Widget::on_btnRequestEndPage_clicked()
{
}

void Widget::on_btnRequestGotoPage_clicked()
{
}

void Widget::on_listDataCategories_currentIndexChanged(int)
{
}

void Widget::on_listDataCategories_activated(int)
{
}

void Widget::on_btnDataFilter_clicked()
{
}

void Widget::on_txtDataTaskID_returnPressed()
{
}

void Widget::on_txtDataKeywords_returnPressed()
{
}

void Widget::on_btnDataFirstPage_clicked()
{
}

void Widget::on_btnDataNextPage_clicked()
{
}

void Widget::on_btnDataPreviousPage_clicked()
{
}

void Widget::on_btnDataEndPage_clicked()
{
}

void Widget::on_btnDataGotoPage_clicked()
{
}

void Widget::on_btnImageFilter_clicked()
{
}

void Widget::on_txtImageASIN_returnPressed()
{
}

void Widget::on_txtImageTaskID_returnPressed()
{
}

void Widget::on_btnImageFirstPage_clicked()
{
}

void Widget::on_btnImageNextPage_clicked()
{
}

void Widget::on_btnImagePreviousPage_clicked()
{
}

void Widget::on_btnImageEndPage_clicked()
{
}

void Widget::on_btnImageGotoPage_clicked()
{
}

void Widget::on_txtImagePage_returnPressed()
{
}

void Widget::initEntryNames()
{
}

void Widget::initListingFilters()
{
}

void Widget::setupListingModels()
{
}
