#include "storage/CipherDriver.h"
