#include "app/Widget.h"

#include "ui_Widget.h"

#include "engine/Engine.h"
#include "engine/Ids.h"
#include "engine/Notifier.h"
#include "engine/StartUrl.h"
#include "records/Items.h"

void Widget::initSites()
{
    qRegisterMetaType<AS_TASK>("AS_TASK");
    qRegisterMetaType<AS_REQUEST>("AS_REQUEST");
    qRegisterMetaType<AS_SEARCH_ITEM>("AS_SEARCH_ITEM");
    qRegisterMetaType<AS_BESTSELLER_ITEM>("AS_BESTSELLER_ITEM");
    qRegisterMetaType<AS_PRODUCT_ITEM>("AS_PRODUCT_ITEM");
    qRegisterMetaType<AS_ADVERTISEMENT_ITEM>("AS_ADVERTISEMENT_ITEM");
    qRegisterMetaType<AS_REVIEW_ITEM>("AS_REVIEW_ITEM");
    qRegisterMetaType<AS_QUESTION_ITEM>("AS_QUESTION_ITEM");
    qRegisterMetaType<AS_IMAGE_ITEM>("AS_IMAGE_ITEM");
    // The site table itself is the session's; the form shows its country names.
}

void Widget::initStatusNames()
{
    m_statusNames = makeStatusNames();
}

bool Widget::createTask()
{
    const QString input = ui->txtInputString->text();
    if (input.isEmpty()) {
        notifier()->warning(tr("Please input words"));
        ui->txtInputString->setFocus();
        return false;
    }
    // The form's lists bound the indexes; the site table bounds them as well.
    const int siteIndex = ui->listSites->currentIndex();
    const int entry = ui->listEntries->currentIndex();
    if (siteIndex >= ui->listSites->count() || entry >= ui->listEntries->count())
        return false;
    // A result of 0 counts as no task, and the download slot then leaves the queue alone.
    return m_engine->createTask(siteIndex, entry, input) != 0;
}

void Widget::on_listEntries_activated(int index)
{
    const QString hint = starturl::placeholder(index);
    if (!hint.isEmpty())
        ui->txtInputString->setPlaceholderText(hint);
}

void Widget::on_btnDownload_clicked()
{
    if (!createTask())
        return;
    if (!m_engine->queueRunning())
        on_startRequest();
    on_btnTaskAll_clicked();
}

void Widget::on_txtInputString_returnPressed()
{
    emit ui->btnDownload->clicked();
}
