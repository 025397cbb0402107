/*
 * Reads the system clock afresh on each call, in whole seconds.
 */
#include "kit/analytics/KzWallClock.h"

#include <ctime>

namespace Kz {

std::int64_t KzWallClock::NowSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace Kz
