/*
 * Runs the command line with default options and returns its status.
 */
#include "cli/CliOptions.h"
#include "cli/CommandLine.h"

int main(int argc, char* argv[])
{
    return commandLineMain(argc, argv, CliOptions());
}
