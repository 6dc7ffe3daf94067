#pragma once

struct SessionOptions;

// The whole of vorlent-cli: reads the arguments (usage and exit 2 when they are wrong), makes the
// application object (offscreen when there is no display, since the page loader is a view),
// takes the one-copy guard the window takes, opens the session (as the window does) and runs the
// command. Returns the exit status. `options` are the session's (the program's own by default).
int commandLineMain(int argc, char* argv[], const SessionOptions& options);
