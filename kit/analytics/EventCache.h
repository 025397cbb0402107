#pragma once
// One event as the dispatcher keeps it until it is sent: which OnEvent form it came through, its
// payload and the backend mode it targets.
#include <string>

#include "kit/analytics/AnalyticsAbstract.h"

namespace Kz {

enum class EventParamType : std::int32_t { None = 0, Dict = 1, Float = 2 };

struct EventCache {
    EventParamType paramType = EventParamType::None;
    std::string eventName;
    float value = 0;
    EventValues values;
    AnalyticsAbstract::Mode mode = AnalyticsAbstract::Mode::Undefine;
};

}  // namespace Kz
