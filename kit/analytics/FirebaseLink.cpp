/*
 * Accepts an event and drops it, so logging here has no effect.
 */
#include "kit/analytics/FirebaseLink.h"

namespace Kz {

void FirebaseLink::LogEvent(const std::string&, const std::vector<FirebaseParam>&) {}

}  // namespace Kz
