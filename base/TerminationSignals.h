#pragma once

#include <functional>

class QObject;

// SIGTERM and SIGINT end a program of VORLENT the way its own quit does. A signal handler may
// only write to a pipe; the event loop reads the other end and runs `onSignal` there with the
// signal's number, once. Nothing is installed where the platform has no such signals.
void installTerminationHandler(QObject* context, std::function<void(int signal)> onSignal);
