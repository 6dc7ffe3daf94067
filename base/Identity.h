#pragma once

#include <QString>

// The program's identity, compiled in.
namespace identity {
inline constexpr const char* kOrganisationName = "Korvane";
inline constexpr const char* kApplicationName = "vorlent";
inline constexpr const char* kDisplayName = "VORLENT";
inline constexpr int kVersion[4] = {1, 0, 0, 0};
inline constexpr const char* kCacheFolderTemplate = "%1ProgramData/%2/cache";
inline constexpr const char* kDataFolderTemplate = "%1ProgramData/%2/data";
inline constexpr const char* kSemaphoreKey = "VorlentSemaphore";
inline constexpr const char* kMemoryKey = "VorlentMemory";
inline constexpr const char* kApplicationIcon = ":/images/vorlent.png";
inline constexpr const char* kWindowIcon = ":/images/vorlent.ico";
inline constexpr const char* kWebSite = "https://vorlent.app";
// Source Han Sans is published on Linux as Noto Sans CJK (the same design, fonts-noto-cjk).
inline constexpr const char* kFontFamily = "Noto Sans CJK SC";

// "1.0.0.0"
inline QString versionText()
{
    return QStringLiteral("%1.%2.%3.%4").arg(kVersion[0]).arg(kVersion[1]).arg(kVersion[2]).arg(kVersion[3]);
}

// "<kind> - VORLENT", the title of every message box and of the about dialog.
inline QString windowTitle(const QString& kind)
{
    return QStringLiteral("%1 - %2").arg(kind, QString::fromLatin1(kDisplayName));
}
} // namespace identity
