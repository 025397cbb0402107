#pragma once
// The calls KzAdjust makes into the attribution library, with the library's six callbacks, which
// only log. Start returns whether the library took the configuration.
#include <string>

namespace Kz {

struct AdjustLink {
    static bool Start(const std::string& appToken);
    static void TrackEvent(const std::string& token);
    static void TrackAdRevenue(const std::string& source, double revenue, const std::string& currency,
                               const std::string& network);
    static void SetPushToken(const std::string& token);
};

}  // namespace Kz
