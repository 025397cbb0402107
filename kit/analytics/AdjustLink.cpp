/*
 * Inert bodies for the attribution calls: Start accepts any token, and the other calls discard
 * their arguments.
 */
#include "kit/analytics/AdjustLink.h"

namespace Kz {

bool AdjustLink::Start(const std::string&) { return true; }
void AdjustLink::TrackEvent(const std::string&) {}
void AdjustLink::TrackAdRevenue(const std::string&, double, const std::string&, const std::string&) {}
void AdjustLink::SetPushToken(const std::string&) {}

}  // namespace Kz
