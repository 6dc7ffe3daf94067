// Cost of one log line (file, buffer and logs page) with 10 and with 100,000 lines logged before.
// The logs page appends each line at the end of its document, so the cost per line must not grow
// with the log: the 100,000 case should stay within twice the 10 case.

#include "logging/Logger.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>

#include <benchmark/benchmark.h>

namespace {
const QString kMessage = QStringLiteral("Save request completed, URL:https://www.amazon.com/s?k=wireless+mouse&page=2");

// The same operation as the logs page: insert the line's text at the end of the document.
void appendToView(QTextEdit& view, const QString& line)
{
    QTextCursor cursor(view.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(line);
}

void BM_LogLine(benchmark::State& state)
{
    QTemporaryDir dir;
    Logger log;
    log.setup(dir.path());
    QTextEdit view;
    view.setReadOnly(true);
    view.setLineWrapMode(QTextEdit::NoWrap);
    QObject::connect(&log, &Logger::lineWritten, &view, [&view](const QString& line) { appendToView(view, line); });

    for (int i = 0; i < state.range(0); ++i)
        log.write(QtInfoMsg, kMessage);

    for (auto _ : state)
        log.write(QtInfoMsg, kMessage);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogLine)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
