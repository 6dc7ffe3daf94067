#pragma once

// The identity constants live in base/, which the command line links as well.
#include "base/Identity.h"
