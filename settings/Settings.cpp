#include "settings/Settings.h"

Settings::Settings() = default;
