#pragma once

#include "records/Clock.h"
#include "records/Records.h"

#include <QString>

namespace storage {

// The moment a row is written, in the text form the tables keep their times in.
inline QString now()
{
    return Clock::now().toString(QLatin1String(kTimeFormat));
}

} // namespace storage
