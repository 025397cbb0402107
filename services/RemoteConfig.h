#pragma once
// Stand-ins for the two remote configuration services the kit reads: Firebase Remote Config and
// the engine's remote settings. Both serve the values of remote_config.json: the data folder's
// copy when there is one, else the assets' (a file that does not parse serves nothing, logged).
// The file is a JSON object of key -> value; strings are served as they are, numbers and booleans
// as their JSON text, other values as compact JSON.
//
// The "server" answers on the service's worker thread after its delay; completions and the update
// notice are posted to the main loop. Destroying a service joins its worker first.
//
// services.json:
//   remoteConfig.fetch        "success" (default), "failure", "throttled", "pending", "never"
//   remoteConfig.fetchDelay   seconds before a fetch answers, default 1.0
//   remoteConfig.callDelay    seconds before set-defaults and activate answer, default 0.05
//   remoteConfig.throttleSeconds  how far ahead a throttled fetch puts its throttle end, default 3600
//   remoteSettings.fetch      "success" (default), "never", anything else an update with no keys
//   remoteSettings.delay      seconds after creation before the update, default 1.0
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "services/ServiceConfig.h"
#include "services/Worker.h"

namespace Svc {

// The values remote_config.json serves (data folder first), read now. Main thread or worker.
std::map<std::string, std::string> ReadRemoteValues(const std::string& assetsDir, const std::string& dataDir);

enum class TaskOutcome { Completed, Canceled, Faulted };
enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct RemoteConfigInfo {
    std::int64_t fetchTimeMs = 0;  // wall clock of the last successful fetch, 0 before one
    LastFetchStatus lastFetchStatus = LastFetchStatus::Success;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    std::int64_t throttledEndTimeMs = 0;
};

// One value as the service hands it out. The conversions throw std::invalid_argument for text
// that is not a number or a boolean, as the library's do.
struct RemoteConfigValue {
    enum class Source { Static, Default, Remote };
    std::string text;
    Source source = Source::Static;
    std::string StringValue() const { return text; }
    double DoubleValue() const;
    bool BooleanValue() const;
};

class FirebaseRemoteConfigService {
public:
    FirebaseRemoteConfigService();
    ~FirebaseRemoteConfigService();

    // Completions run on the main loop. The defaults are (key, value) in the caller's order; a
    // repeated key keeps its first value.
    void SetDefaultsAsync(const std::vector<std::pair<std::string, std::string>>& defaults, std::function<void()> done);
    void FetchAsync(double cacheExpirationSeconds, std::function<void(TaskOutcome)> done);
    // Makes the last fetched values active; the answer is whether anything changed.
    void ActivateAsync(std::function<void(bool)> done);

    RemoteConfigInfo Info() const;
    // Keys of the active values and the defaults, sorted.
    std::vector<std::string> Keys() const;
    RemoteConfigValue GetValue(const std::string& key) const;

    // What the kit passed: the defaults in order, and the last fetch's cache expiration.
    std::vector<std::pair<std::string, std::string>> Defaults() const;
    double LastCacheExpiration() const;
    int FetchCount() const;

private:
    ServiceConfig& config_;
    mutable std::mutex mu_;
    std::vector<std::pair<std::string, std::string>> defaults_;
    std::map<std::string, std::string> fetched_, active_;
    bool hasFetched_ = false;
    RemoteConfigInfo info_;
    double lastExpiration_ = -1;
    int fetches_ = 0;
    // Main-loop jobs check it before they touch the service (both on the main thread).
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    Worker worker_{"remoteconfig"};  // last: joined before anything else goes
};

// The engine's remote settings: fetched once when the service is made; the update notice runs on
// the main loop.
class EngineRemoteSettings {
public:
    EngineRemoteSettings();
    ~EngineRemoteSettings();

    // Returns the id that removes the listener (never 0).
    int AddUpdatedListener(std::function<void()> fn);
    void RemoveUpdatedListener(int id);

    int GetCount() const;
    bool HasKey(const std::string& key) const;
    std::vector<std::string> GetKeys() const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    float GetFloat(const std::string& key, float def = 0) const;
    bool GetBool(const std::string& key, bool def = false) const;

private:
    void Updated();
    mutable std::mutex mu_;
    std::map<std::string, std::string> values_;
    std::map<int, std::function<void()>> listeners_;  // main thread only
    int nextId_ = 1;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    Worker worker_{"remotesettings"};  // last
};

}  // namespace Svc
