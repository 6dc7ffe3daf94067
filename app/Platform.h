#pragma once

// The platform's folders live in base/, which the command line links as well.
#include "base/Platform.h"
