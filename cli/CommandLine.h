#pragma once

struct CliOptions;

// The whole of vorlent-cli: reads the arguments (usage and exit 2 when they are wrong), makes the
// application object (offscreen when there is no display, since the page loader is a view),
// takes the one-copy guard the window takes, and runs the command. Returns the exit status.
int commandLineMain(int argc, char* argv[], const CliOptions& options);
