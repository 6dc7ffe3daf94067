/*
 * Reports the zlib and brotli versions found at run time as display strings.
 */
#include "engine/LibraryVersion.h"

#include <brotli/decode.h>
#include <zlib.h>

namespace engine {
QStringList libraryVersions()
{
    const quint32 brotli = BrotliDecoderVersion(); // 0xMMMNNNPPP
    // For example, 0x01002003 gives 1.2.3.
    return {QStringLiteral("zlib %1").arg(QString::fromLatin1(zlibVersion())),
            QStringLiteral("brotli %1.%2.%3").arg(brotli >> 24).arg((brotli >> 12) & 0xfff).arg(brotli & 0xfff)};
}
} // namespace engine
