#pragma once

#include <QMap>
#include <QString>

// Task and request ids: UTC milliseconds since the epoch, strictly increasing within a run.
quint64 nextId();

// Display names of the status codes, translated in the language active when called.
QMap<int, QString> makeStatusNames();

// The result word of log lines: "completed" or "failed", translated.
QString resultWord(bool ok);
