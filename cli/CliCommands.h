#pragma once

struct CliCommand;
class Session;

// The commands on an open session; each returns the program's exit status. A crawl first resumes
// the unfinished work in the database, as `resume` does alone. `stopSignal`
// is set (to the signal's number) when SIGTERM or SIGINT arrived: the crawl ends at once, leaving
// its unfinished requests in the database as the window does when it quits; an export stops
// without touching its file.
namespace clicommands {
int crawl(Session& session, const CliCommand& command, const int& stopSignal);
int resume(Session& session, const int& stopSignal);
int exportRows(Session& session, const CliCommand& command, const int& stopSignal);
int list(Session& session, const CliCommand& command);
// The watches (CliWatchCommands.cpp): add, list, remove, run the due ones (as resume does), set
// the webhook; and the alerts raised.
int watch(Session& session, const CliCommand& command, const int& stopSignal);
int alerts(Session& session, const CliCommand& command);
} // namespace clicommands
