#pragma once
// Stand-ins for the two Firebase calls the kit makes: the dependency check and Analytics.
//
// services.json:
//   firebase.available        bool, default true: the dependency check's answer
//   firebase.dependencyDelay  seconds of game time before it answers, default 0.3
//   firebase.analytics        bool, default true: false drops every event unwritten
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "services/JsonlWriter.h"
#include "services/ServiceConfig.h"
#include "services/Worker.h"

namespace Svc {

enum class DependencyStatus { Available, UnavailableOther };

// The check runs on a worker thread; its completion runs on the main loop.
class FirebaseApp {
public:
    FirebaseApp();
    ~FirebaseApp();
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);

private:
    ServiceConfig& config_;
    Worker worker_{"firebase"};  // last: joined before anything else goes
};

struct AnalyticsParam {
    std::string name;
    std::variant<std::int64_t, double, std::string> value;
};

// Each event is one line of analytics.jsonl in the data folder:
//   {"time": local ISO, "ms": Unix ms, "backend": "firebase", "name": ..., "params": {name: value},
//    "types": {name: "int64"|"double"|"string"}}
// with "error" added when the service would reject the event (a name of letters, digits and
// underscores that begins with a letter, at most 40 characters; parameter names alike).
class FirebaseAnalytics {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr std::size_t kMaxNameLength = 40;
    // The library's standard purchase event.
    static constexpr const char* kEventPurchase = "purchase";

    FirebaseAnalytics();
    ~FirebaseAnalytics();

    void LogEvent(std::string_view name);
    void LogEvent(std::string_view name, const std::vector<AnalyticsParam>& params);

    // Empty when the service accepts the name, else why it does not.
    static std::string NameError(std::string_view name);

private:
    std::unique_ptr<JsonlWriter> writer_;
};

}  // namespace Svc
