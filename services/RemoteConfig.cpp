/*
 * Plays a remote configuration server from a local JSON file, for two services that share
 * ReadRemoteValues and the text conversions. Each runs its calls on a worker after a configured
 * delay and posts the outcome to the main loop. In FirebaseRemoteConfigService a fetch only stages
 * values in fetched_, ActivateAsync makes them active, and lookups try the active values before
 * the defaults. EngineRemoteSettings loads once from its constructor and its values count as soon
 * as they arrive. mu_ guards the values, and alive_ tells a late callback that its service is
 * gone.
 */
#include "services/RemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/Context.h"
#include "engine/Resources.h"
#include "kit/core/KzLog.h"
#include "services/MainLoop.h"
#include "services/WallClock.h"
#include "services/JsonFile.h"

namespace Svc {

namespace {

constexpr const char* kTag = "[Svc.RemoteConfig]";
constexpr const char* kFileName = "remote_config.json";

// Trims both ends and keeps inner blanks: " a b " becomes "a b". The base of the reverse search
// points just past the last character kept. Text of blanks alone is emptied by the first erase.
std::string Trim(std::string s) {
    // Takes unsigned char because isspace is undefined for negative values, which a plain char can
    // hold in UTF-8 text.
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), blank));
    s.erase(std::find_if_not(s.rbegin(), s.rend(), blank).base(), s.end());
    return s;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// The data folder is tried before the assets, so a file there replaces the bundled one entirely.
// The two are not merged, and a broken file in the data folder does not fall back to the assets.
std::map<std::string, std::string> ReadRemoteValues(const std::string& assetsDir, const std::string& dataDir) {
    std::filesystem::path path;
    std::error_code ec;
    for (const std::string& dir : {dataDir, assetsDir}) {
        if (dir.empty()) continue;
        const auto p = std::filesystem::path(dir) / kFileName;
        if (std::filesystem::exists(p, ec)) {
            path = p;
            break;
        }
    }
    std::map<std::string, std::string> values;
    if (path.empty()) {
        Kz::KzLog::Warning(kTag, std::string("no ") + kFileName + "; the server holds no values");
        return values;
    }
    // A read that returns nothing is turned into a discarded value, so it takes the same error
    // path as text that does not parse.
    const nlohmann::json j = Svc::ReadJsonFile(path).value_or(nlohmann::json(nlohmann::json::value_t::discarded));
    if (j.is_discarded() || !j.is_object()) {
        Kz::KzLog::Error(kTag, path.string() + " is not a JSON object; the server holds no values");
        return values;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto& v = it.value();
        // A null counts as no value, so the key is absent and its default applies.
        if (v.is_null()) continue;
        // Strings are stored without quotes and anything else as its JSON text: true becomes
        // "true", 3 becomes "3" and an array stays "[1,2]". The typed getters parse this text
        // again.
        values[it.key()] = v.is_string() ? v.get<std::string>() : v.dump();
    }
    return values;
}

// Blank text counts as 0. Other text has to be a number from end to end, or invalid_argument is
// thrown.
double RemoteConfigValue::DoubleValue() const {
    const std::string t = Trim(text);
    if (t.empty()) return 0;
    std::size_t used = 0;
    double d = 0;
    try {
        d = std::stod(t, &used);
    } catch (const std::exception&) {
        // stod throws for text that is no number and for one out of range, such as "1e999".
        // Setting used to 0 sends both to the check below, as t is not empty here, so callers see
        // one exception type.
        used = 0;
    }
    // stod stops at the first character it cannot use: "1.5x" gives used = 3 against a size of 4
    // and is refused instead of read as 1.5.
    if (used != t.size()) throw std::invalid_argument("\"" + text + "\" is not a number");
    return d;
}

// Case and outer blanks do not matter: " Yes " is true. Empty text is false, and a word in neither
// set, such as "2", throws instead of counting as false.
bool RemoteConfigValue::BooleanValue() const {
    static const std::set<std::string> yes = {"1", "true", "t", "yes", "y", "on"};
    static const std::set<std::string> no = {"", "0", "false", "f", "no", "n", "off"};
    const std::string t = Lower(Trim(text));
    if (yes.count(t)) return true;
    if (no.count(t)) return false;
    throw std::invalid_argument("\"" + text + "\" is not a boolean");
}

// ---------------------------------------------------------------------------------------------

FirebaseRemoteConfigService::FirebaseRemoteConfigService() : config_(Config()) {}

FirebaseRemoteConfigService::~FirebaseRemoteConfigService() {
    // The worker stops before alive_ is released. Callbacks it had already posted to the main loop
    // then find the token expired and return without touching the service or calling done.
    worker_.Stop();
    alive_.reset();
}

void FirebaseRemoteConfigService::SetDefaultsAsync(const std::vector<std::pair<std::string, std::string>>& defaults,
                                                   std::function<void()> done) {
    {
        std::lock_guard lock(mu_);
        // The new list replaces the old one at once, so GetValue sees it before done is called;
        // only the completion is delayed.
        defaults_ = defaults;
    }
    const double delay = config_.Get("remoteConfig.callDelay", 0.05);
    MainLoop::Poster main = Loop().GetPoster();
    worker_.Run(delay, [main, done = std::move(done)] {
        if (done) main.Post(done);
    });
}

// The expiration is recorded but does not decide whether to fetch: each call counts and goes
// through the configured mode. Success only stages the values, and GetValue returns them after
// ActivateAsync.
void FirebaseRemoteConfigService::FetchAsync(double cacheExpirationSeconds, std::function<void(TaskOutcome)> done) {
    const std::string mode = config_.Get("remoteConfig.fetch", "success");
    {
        std::lock_guard lock(mu_);
        lastExpiration_ = cacheExpirationSeconds;
        ++fetches_;
    }
    Kz::KzLog::Debug(kTag, "fetch (" + mode + "), cache expiration " + std::to_string(cacheExpirationSeconds) + " s");
    if (mode == "never") return;  // the request hangs: no completion, ever
    const double delay = config_.Get("remoteConfig.fetchDelay", 1.0);
    const double throttle = config_.Get("remoteConfig.throttleSeconds", 3600.0);
    // Settings and folders are read here and captured by value, so the worker does not need the
    // configuration or the resources.
    const std::string assets = Eng::Single<Eng::Resources>().Root();
    const std::string data = config_.DataDir();
    MainLoop::Poster main = Loop().GetPoster();
    std::weak_ptr<int> alive = alive_;
    worker_.Run(delay, [this, main, alive, mode, throttle, assets, data, done = std::move(done)] {
        // The "network": read the server's values here, off the main thread.
        auto values = mode == "success" ? ReadRemoteValues(assets, data) : std::map<std::string, std::string>{};
        main.Post([this, alive, mode, throttle, values = std::move(values), done] {
            if (alive.expired()) return;
            const std::int64_t now = Clock().NowMs();
            TaskOutcome outcome = TaskOutcome::Completed;
            {
                // The lock's scope ends before done is called, so a callback may ask for Info or
                // GetValue without mu_ being held.
                std::lock_guard lock(mu_);
                if (mode == "success") {
                    // Replaces values still waiting for activation. The failing modes leave
                    // fetched_ and fetchTimeMs alone, so an earlier successful fetch can still be
                    // activated after a failed one.
                    fetched_ = values;
                    hasFetched_ = true;
                    info_.lastFetchStatus = LastFetchStatus::Success;
                    info_.lastFetchFailureReason = FetchFailureReason::Invalid;
                    info_.fetchTimeMs = now;
                } else if (mode == "throttled") {
                    info_.lastFetchStatus = LastFetchStatus::Failure;
                    info_.lastFetchFailureReason = FetchFailureReason::Throttled;
                    // Seconds to milliseconds: the default of 3600 puts the end 3600000 ms after
                    // now.
                    info_.throttledEndTimeMs = now + static_cast<std::int64_t>(throttle * 1000);
                    outcome = TaskOutcome::Faulted;
                } else if (mode == "pending") {
                    // The one mode whose task completes although the status says the fetch has not
                    // succeeded, so a caller has to look at Info and not at the outcome alone.
                    info_.lastFetchStatus = LastFetchStatus::Pending;
                } else {  // "failure" and anything unknown
                    info_.lastFetchStatus = LastFetchStatus::Failure;
                    info_.lastFetchFailureReason = FetchFailureReason::Error;
                    outcome = TaskOutcome::Faulted;
                }
            }
            if (done) done(outcome);
        });
    });
}

void FirebaseRemoteConfigService::ActivateAsync(std::function<void(bool)> done) {
    const double delay = config_.Get("remoteConfig.callDelay", 0.05);
    MainLoop::Poster main = Loop().GetPoster();
    std::weak_ptr<int> alive = alive_;
    worker_.Run(delay, [this, main, alive, done = std::move(done)] {
        main.Post([this, alive, done] {
            if (alive.expired()) return;
            bool changed = false;
            {
                std::lock_guard lock(mu_);
                // Only a fetch not yet activated counts, so a second call without a new fetch
                // reports false. A fetch equal to the active values also reports false but is used
                // up.
                if (hasFetched_) {
                    changed = active_ != fetched_;
                    // The whole map is replaced: a key missing from the new fetch is no longer
                    // active, and lookups for it fall back to the default.
                    active_ = fetched_;
                    hasFetched_ = false;
                }
            }
            if (done) done(changed);
        });
    });
}

RemoteConfigInfo FirebaseRemoteConfigService::Info() const {
    std::lock_guard lock(mu_);
    return info_;
}

std::vector<std::string> FirebaseRemoteConfigService::Keys() const {
    std::lock_guard lock(mu_);
    // The set merges both sources, so a key that is both active and a default is listed once, and
    // the result is sorted.
    std::set<std::string> keys;
    for (const auto& [k, v] : active_) keys.insert(k);
    for (const auto& [k, v] : defaults_) keys.insert(k);
    return {keys.begin(), keys.end()};
}

RemoteConfigValue FirebaseRemoteConfigService::GetValue(const std::string& key) const {
    std::lock_guard lock(mu_);
    // An active value wins even when it is empty text. For a key listed twice in the defaults the
    // first entry counts, and an unknown key yields a default-constructed value.
    if (auto it = active_.find(key); it != active_.end()) return {it->second, RemoteConfigValue::Source::Remote};
    for (const auto& [k, v] : defaults_)
        if (k == key) return {v, RemoteConfigValue::Source::Default};
    return {};
}

std::vector<std::pair<std::string, std::string>> FirebaseRemoteConfigService::Defaults() const {
    std::lock_guard lock(mu_);
    return defaults_;
}

double FirebaseRemoteConfigService::LastCacheExpiration() const {
    std::lock_guard lock(mu_);
    return lastExpiration_;
}

int FirebaseRemoteConfigService::FetchCount() const {
    std::lock_guard lock(mu_);
    return fetches_;
}

// ---------------------------------------------------------------------------------------------

EngineRemoteSettings::EngineRemoteSettings() {
    ServiceConfig& config = Config();
    const std::string mode = config.Get("remoteSettings.fetch", "success");
    // The values stay empty and the load reports no update to the listeners.
    if (mode == "never") return;
    const double delay = config.Get("remoteSettings.delay", 1.0);
    const std::string assets = Eng::Single<Eng::Resources>().Root();
    const std::string data = config.DataDir();
    MainLoop::Poster main = Loop().GetPoster();
    std::weak_ptr<int> alive = alive_;
    worker_.Run(delay, [this, main, alive, mode, assets, data] {
        // A mode other than "success" gives an empty map, yet the listeners are still told once
        // the load ends.
        auto values = mode == "success" ? ReadRemoteValues(assets, data) : std::map<std::string, std::string>{};
        {
            // The values are stored on the worker before the notice is posted, so listeners find
            // them in place. A getter on the main thread may see them slightly before the notice.
            std::lock_guard lock(mu_);
            values_ = std::move(values);
        }
        main.Post([this, alive] {
            if (!alive.expired()) Updated();
        });
    });
}

EngineRemoteSettings::~EngineRemoteSettings() {
    // The worker's job writes values_ through this without asking alive_, so it has to be stopped
    // before the members go. The token covers the notice already posted.
    worker_.Stop();
    alive_.reset();
}

int EngineRemoteSettings::AddUpdatedListener(std::function<void()> fn) {
    // An empty function is not stored, since calling it in Updated would throw.
    if (!fn) return 0;
    const int id = nextId_++;
    listeners_[id] = std::move(fn);
    return id;
}

void EngineRemoteSettings::RemoveUpdatedListener(int id) { listeners_.erase(id); }

void EngineRemoteSettings::Updated() {
    // A listener may remove itself: call a copy.
    const auto listeners = listeners_;
    // The lookup skips a listener that an earlier one removed during this round. One added during
    // the round is not in the copy and waits for the next update.
    for (const auto& [id, fn] : listeners)
        if (listeners_.count(id)) fn();
}

int EngineRemoteSettings::GetCount() const {
    std::lock_guard lock(mu_);
    return static_cast<int>(values_.size());
}

bool EngineRemoteSettings::HasKey(const std::string& key) const {
    std::lock_guard lock(mu_);
    return values_.count(key) > 0;
}

std::vector<std::string> EngineRemoteSettings::GetKeys() const {
    std::lock_guard lock(mu_);
    std::vector<std::string> keys;
    for (const auto& [k, v] : values_) keys.push_back(k);
    return keys;
}

std::string EngineRemoteSettings::GetString(const std::string& key, const std::string& def) const {
    std::lock_guard lock(mu_);
    auto it = values_.find(key);
    // The default is for a missing key only: a key stored with empty text returns that empty text.
    return it == values_.end() ? def : it->second;
}

float EngineRemoteSettings::GetFloat(const std::string& key, float def) const {
    // GetString takes the lock itself, so none is held here. A missing key and empty text both
    // come back empty and give the default, while blanks alone reach DoubleValue and give 0.
    const std::string text = GetString(key, "");
    if (text.empty()) return def;
    try {
        return static_cast<float>(RemoteConfigValue{text}.DoubleValue());
    } catch (const std::invalid_argument&) {
        // Text that is not a number gives the default instead of passing the exception on to the
        // caller.
        return def;
    }
}

bool EngineRemoteSettings::GetBool(const std::string& key, bool def) const {
    // Empty text gives the default here, although BooleanValue by itself would call it false. With
    // a default of true, "" returns true, "off" returns false and "maybe" returns true.
    const std::string text = GetString(key, "");
    if (text.empty()) return def;
    try {
        return RemoteConfigValue{text}.BooleanValue();
    } catch (const std::invalid_argument&) {
        return def;
    }
}

}  // namespace Svc
