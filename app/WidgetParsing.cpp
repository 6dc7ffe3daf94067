#include "app/Widget.h"

#include "engine/Engine.h"
#include "engine/ParseDispatcher.h"

void Widget::DispatcherDeleter::operator()(ParseDispatcher* dispatcher) const
{
    delete dispatcher;
}

// Pages reach their parser, and queued records their save slot, inside the engine's own
// emission: both connections are direct.
void Widget::connectParseDispatcher()
{
    dispatcher.reset(new ParseDispatcher(database, *notifier(), log, settings, sites, *engine));
    connect(engine.get(), &Engine::sigDownloadFinished, dispatcher.get(), &ParseDispatcher::on_parserStarted,
            Qt::DirectConnection);
    connect(engine.get(), &Engine::sigParseFinished, dispatcher.get(), &ParseDispatcher::on_parseFinished,
            Qt::DirectConnection);
}
