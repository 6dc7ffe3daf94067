#include "parsers/LibraryVersion.h"

#include <libxml/globals.h>
#include <libxml/xmlversion.h>

namespace parsers {
QStringList libraryVersions()
{
    // The version of the library loaded, which can be newer than the headers built against.
    return {QStringLiteral("libxml2 %1").arg(QString::fromLatin1(xmlParserVersion))};
}
} // namespace parsers
