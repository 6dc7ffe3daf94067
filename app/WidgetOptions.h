#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class Notifier;

// What is the window's own at construction; folders, waits and the storefront are the session's
// (SessionOptions). The defaults are the program's own; tests give small batches and a recording
// notifier.
struct WidgetOptions
{
    // Rows an export reads from the database at a time (tests make it small to see several).
    int exportBatchRows = 2000;

    // The message boxes of the window (empty: the real ones, or the factory set for the process).
    using NotifierFactory = std::function<std::unique_ptr<Notifier>(QWidget* parent)>;
    NotifierFactory notifierFactory;

    // The window is built and shown before the session opens (key, schema, engine, resumption):
    // the stores open once it has painted its first frame, and the window takes no input until
    // they are open. The program's own start sets it; tests get a window that is open when made.
    bool openAfterFirstFrame = false;
};
