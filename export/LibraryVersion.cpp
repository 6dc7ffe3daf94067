#include "export/LibraryVersion.h"

#include <gsf/gsf-utils.h>
#include <zip.h>

namespace dataexport {
QStringList libraryVersions()
{
    return {QStringLiteral("libzip %1").arg(QString::fromLatin1(zip_libzip_version())),
            QStringLiteral("libgsf %1.%2.%3")
                .arg(libgsf_major_version)
                .arg(libgsf_minor_version)
                .arg(libgsf_micro_version)};
}
} // namespace dataexport
