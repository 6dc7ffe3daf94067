#pragma once

// The platform's folders live in base/, which the command line links as well.
#include "base/Platform.h"

#include <QGuiApplication>

namespace platform {

// The platforms without a screen or a desktop shell, which tests and scripted runs use: nobody
// answers a box there, and no tray can ever appear.
inline bool headless()
{
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

} // namespace platform
