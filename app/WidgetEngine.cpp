#include "app/Widget.h"

#include "ui_Widget.h"

#include "app/Platform.h"
#include "engine/Engine.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

void Widget::EngineDeleter::operator()(Engine* e) const
{
    delete e;
}

bool Widget::createRequest(const QString& url, quint64 taskId, quint32 entry, const QString& inputStr)
{
    return engine->createRequest(url, taskId, entry, inputStr);
}

bool Widget::startTask(quint64 taskId)
{
    return engine->startTask(taskId);
}

void Widget::loadUnfinishedWork()
{
    engine->loadUnfinishedWork();
}

bool Widget::on_startRequest()
{
    return engine->on_startRequest();
}

bool Widget::on_startNextRequest()
{
    return engine->on_startNextRequest();
}

void Widget::initEngine()
{
    engine.reset(new Engine(database, settings, log, *notifier(), sites));
    engine->setCacheFolder(platform::cacheFolder());
    // The images folder is read from the settings at each request, so a changed setting applies.
    engine->setRequestsPageShowing([this] { return ui->stackedWidget->currentWidget() == ui->pageRequests; });
}

void Widget::resumeUnfinishedWork()
{
    if (!settings.unfinishedAutorun())
        return;
    loadUnfinishedWork();
    // The first download starts from the event loop, once the window is complete and connected.
    QTimer::singleShot(0, this, [this] {
        if (!engine->queueRunning())
            on_startRequest();
    });
}

void Widget::connectEngineSignals()
{
    connect(engine.get(), &Engine::statusColumn, this, [this](int column, const QString& text) {
        QLabel* const labels[] = {ui->lblStatusBarColFourth, ui->lblStatusBarColFifth, ui->lblStatusBarColSixth};
        if (column >= 4 && column <= 6)
            labels[column - 4]->setText(text);
    });
    connect(engine.get(), &Engine::requestsChanged, this, &Widget::on_btnRequestAll_clicked);
    connect(engine.get(), &Engine::tasksAndRequestsChanged, this, [this] {
        emit ui->btnTaskAll->clicked();
        emit ui->btnRequestAll->clicked();
    });
}

QString Widget::requestFilePath(const QString& url, const QString& inputStr) const
{
    return engine->requestFilePath(url, inputStr);
}
