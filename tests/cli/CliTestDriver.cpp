// vorlent-cli as the tests run it: the same program, with its storefronts at the loopback origin
// in VORLENT_TEST_STOREFRONT, only 127.0.0.1 allowed, the tests' authority trusted and every wait
// of the engine cut to milliseconds. Everything else (folders, settings, database, the one-copy
// guard, signals) is the program's own, under the HOME and XDG folders the test gives it.

#include "cli/CommandLine.h"
#include "session/SessionOptions.h"
#include "tests/support/LoopbackStorefront.h"

int main(int argc, char* argv[])
{
    SessionOptions options;
    options.storefrontOrigin = QString::fromLocal8Bit(qgetenv("VORLENT_TEST_STOREFRONT"));
    options.allowedHosts = QStringList{QStringLiteral("127.0.0.1")};
    options.caCertificates = LoopbackStorefront::caCertificates();
    // A test that needs the pause between requests to last sets its unit.
    const int unit = qEnvironmentVariableIntValue("VORLENT_TEST_INTERVAL_UNIT_MS");
    options.intervalUnitMs = unit > 0 ? unit : 1;
    options.skipDelayMs = 1;
    options.loaderSteps = 2;
    options.loaderStepMs = 5;
    options.noDataTimeoutMs = 10000;
    return commandLineMain(argc, argv, options);
}
