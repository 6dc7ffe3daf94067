#include "parsers/Toolkit.h"
