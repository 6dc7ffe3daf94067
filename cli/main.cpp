#include "cli/CommandLine.h"
#include "session/SessionOptions.h"

int main(int argc, char* argv[])
{
    return commandLineMain(argc, argv, SessionOptions());
}
