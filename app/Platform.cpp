/*
 * Answers each folder and path query with a null QString, and reports failure for
 * setStartAtLogon() without using its arguments.
 */
#include "app/Platform.h"

namespace platform {
QString driveRoot() { return {}; }
QString cacheFolder() { return {}; }
QString dataFolder() { return {}; }
QString defaultImagesFolder() { return {}; }
QString defaultLogsFolder() { return {}; }
QString programFolder() { return {}; }
bool setStartAtLogon(const QString&, bool) { return false; }
QString autostartEntryPath() { return {}; }
} // namespace platform
