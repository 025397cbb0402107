#pragma once
// The one call the Firebase backend makes into the analytics library: log an event with typed
// parameters.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Kz {

using FirebaseParam = std::pair<std::string, std::variant<std::int64_t, double, std::string>>;

struct FirebaseLink {
    static void LogEvent(const std::string& name, const std::vector<FirebaseParam>& params);
};

}  // namespace Kz
