/*
 * Serves configuration values by key from three sources: a local defaults text, the engine's
 * remote settings and Firebase. Each source has its own ready flag, and until it is set the reads
 * give an empty string, 0 or false. The local text is parsed by shared helpers, both for
 * DefaultConfig and for the defaults handed to Firebase, and its first line is skipped in both
 * cases. Firebase becomes ready through a chain of callbacks: set defaults, copy them, fetch,
 * activate, then copy again.
 */
#include "kit/ads/RemoteConfigProvider.h"

#include <optional>
#include <string_view>
#include <vector>

#include "engine/Context.h"
#include "engine/Resources.h"
#include "kit/core/KzLog.h"
#include "services/RemoteConfig.h"

namespace Kz {

namespace {

constexpr const char* kTag = "[Kz.Ads]";

// LF-separated lines; a final LF ends the last line rather than starting an empty one, and a CR
// before the LF (a file saved on Windows) is not part of the line.
std::vector<std::string_view> Lines(std::string_view text) {
    // The result holds views into the caller's text, which must outlive them.
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    // The bound includes text.size() so that a last line without an LF is still read; the step to
    // lf + 1 then ends the loop.
    while (at <= text.size()) {
        std::size_t lf = text.find('\n', at);
        if (lf == std::string_view::npos) lf = text.size();
        std::string_view line = text.substr(at, lf - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Blank lines in the middle are kept so that indexes match the file: "a\r\n\nb" gives "a",
        // "" and "b", while "a\n" gives only "a" and an empty text gives nothing.
        if (lf < text.size() || !line.empty()) lines.push_back(line);
        at = lf + 1;
    }
    return lines;
}

// "key,note,value": the key before the first comma, the value everything after the second, so a
// value keeps its own commas ("timespan=9,20"); false for a line with fewer than three fields.
bool KeyAndValue(std::string_view line, std::string& key, std::string& value) {
    const std::size_t c1 = line.find(',');
    if (c1 == std::string_view::npos) return false;
    const std::size_t c2 = line.find(',', c1 + 1);
    // Two commas are enough, so "a,," succeeds with key "a" and an empty value; the callers decide
    // whether to accept that. Spaces and quotes are kept as they are.
    if (c2 == std::string_view::npos) return false;
    key = std::string(line.substr(0, c1));
    value = std::string(line.substr(c2 + 1));
    return true;
}

std::optional<std::string> DefaultsText() {
    auto& res = Eng::Single<Eng::Resources>();
    // The fallback is used only when the main resource does not exist. One that exists but fails
    // to load is not replaced by it.
    if (res.Exists(DefaultConfig::kResource)) return res.LoadText(DefaultConfig::kResource);
    return res.LoadText(DefaultConfig::kFallbackResource);
}

// The stand-in services, if the context still holds them (they may end before a provider).
template <class T>
T* FindService() {
    return Eng::Context::HasCurrent() ? Eng::Context::Current().Find<T>() : nullptr;
}

}  // namespace

// The settings reader compares its text with these names, so changing one changes which settings
// files are accepted. A value outside the enum comes back as its number.
std::string RemoteModeName(RemoteMode mode) {
    switch (mode) {
        case RemoteMode::Undefine: return "Undefine";
        case RemoteMode::Local: return "Local";
        case RemoteMode::Engine: return "Engine";
        case RemoteMode::Firebase: return "Firebase";
    }
    return std::to_string(static_cast<std::int32_t>(mode));
}

// --- DefaultConfig ----------------------------------------------------------------------------

void DefaultConfig::Init() {
    const std::optional<std::string> text = DefaultsText();
    if (!text) {
        KzLog::Error(kTag, "DefaultConfig: no local defaults file; the local config is not ready");
        return;
    }
    InitFromText(*text);
}

bool DefaultConfig::InitFromText(const std::string& text) {
    const auto lines = Lines(text);
    if (lines.empty()) {
        KzLog::Error(kTag, "DefaultConfig: the local defaults file is empty; the local config is not ready");
        return false;
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty()) {
            KzLog::Warning(kTag, "default line : " + std::to_string(i) + " is empty!");
            continue;
        }
        std::string key, value;
        if (!KeyAndValue(lines[i], key, value)) {
            KzLog::Warning(kTag, "default line : " + std::to_string(i) + " has fewer than three fields; skipped");
            continue;
        }
        // The last of several equal keys wins and empty values are stored. LoadDefaults treats the
        // same text differently: from "a,,1" and "a,,2" this keeps 2, that one keeps 1.
        defaultParams[key] = value;
        KzLog::Debug(kTag, "DefaultConfig init key: " + key + ", val: " + value);
    }
    ready = true;
    return true;
}

// An unknown key, an empty stored value and a config that is not ready all give an empty string;
// only the log line shows the request.
std::string DefaultConfig::GetValue(const std::string& key) {
    std::string value;
    if (ready) {
        auto it = defaultParams.find(key);
        if (it != defaultParams.end()) value = it->second;
    }
    KzLog::Debug(kTag, "DefaultConfig StringValue key: " + key + ", value: " + value);
    return value;
}

// --- EngineRemoteConfig -----------------------------------------------------------------------

EngineRemoteConfig::EngineRemoteConfig() = default;

EngineRemoteConfig::~EngineRemoteConfig() {
    // Looks the service up without assuming it still exists, and skips the removal when Init never
    // registered a listener.
    if (auto* svc = FindService<Svc::EngineRemoteSettings>(); svc && listenerId_) svc->RemoveUpdatedListener(listenerId_);
}

void EngineRemoteConfig::Init() {
    // A second call would register a second listener and lose the id of the first, which the
    // destructor needs.
    if (inited) return;
    inited = true;
    auto& svc = Eng::Single<Svc::EngineRemoteSettings>();
    // The listener only logs. It does not set ready; that happens when Ready is called.
    listenerId_ = svc.AddUpdatedListener([&svc] {
        KzLog::Info(kTag, "EngineRemoteConfig updated, key count: " + std::to_string(svc.GetCount()));
    });
}

bool EngineRemoteConfig::Ready() {
    // Once settings have been seen the flag stays true, even if the count later drops to 0. The
    // value reads below test the flag itself, so they give nothing until a caller has asked Ready
    // and got true.
    if (!ready) ready = Eng::Single<Svc::EngineRemoteSettings>().GetCount() > 0;
    return ready;
}

std::string EngineRemoteConfig::StringValue(const std::string& key) {
    const std::string v = ready ? Eng::Single<Svc::EngineRemoteSettings>().GetString(key) : std::string();
    KzLog::Debug(kTag, "EngineRemoteConfig StringValue key: " + key + ", value: " + v);
    return v;
}

double EngineRemoteConfig::DoubleValue(const std::string& key) {
    const double v = ready ? static_cast<double>(Eng::Single<Svc::EngineRemoteSettings>().GetFloat(key)) : 0.0;
    KzLog::Debug(kTag, "EngineRemoteConfig DoubleValue key: " + key + ", value: " + std::to_string(v));
    return v;
}

bool EngineRemoteConfig::BoolValue(const std::string& key) {
    const bool v = ready && Eng::Single<Svc::EngineRemoteSettings>().GetBool(key);
    KzLog::Debug(kTag, "EngineRemoteConfig BoolValue key: " + key + ", value: " + (v ? "true" : "false"));
    return v;
}

// Tells a stored 0, false or empty string from a missing key, which the value reads cannot do. It
// too is false before ready.
bool EngineRemoteConfig::HasKey(const std::string& key) {
    return ready && Eng::Single<Svc::EngineRemoteSettings>().HasKey(key);
}

// --- FirebaseRemoteConfig ---------------------------------------------------------------------

FirebaseRemoteConfig::FirebaseRemoteConfig(bool dependenciesReady) : dependenciesReady_(dependenciesReady) {}

FirebaseRemoteConfig::~FirebaseRemoteConfig() = default;

// Builds the defaults for Firebase: the first of several equal keys wins, and lines with an empty
// key, an empty value or too few fields are dropped without a log line.
StringDict FirebaseRemoteConfig::LoadDefaults(const std::string& text) {
    StringDict defaults;
    const auto lines = Lines(text);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty()) {
            KzLog::Warning(kTag, "LoadDefaults default line : " + std::to_string(i) + " is empty!");
            continue;
        }
        std::string key, value;
        if (!KeyAndValue(lines[i], key, value) || key.empty() || value.empty() || defaults.count(key)) continue;
        KzLog::Info(kTag, "LoadDefaults init key: " + key + ", val: " + value);
        defaults.emplace(key, value);
    }
    return defaults;
}

void FirebaseRemoteConfig::Init() {
    KzLog::Debug(kTag, "FirebaseRemoteConfig Init.");
    // Without the dependencies nothing is started, so isReady is not set and the reads stay empty.
    if (!dependenciesReady_) return;
    const std::optional<std::string> text = DefaultsText();
    // A missing defaults file is not fatal: an empty set is registered and the fetch still
    // follows.
    const StringDict defaults = text ? LoadDefaults(*text) : StringDict{};
    // The callbacks capture this, which may be gone when they run. Each one first checks this
    // token, which expires with the provider, before touching a member.
    std::weak_ptr<int> alive = alive_;
    Eng::Single<Svc::FirebaseRemoteConfigService>().SetDefaultsAsync(defaults.Items(), [this, alive] {
        if (alive.expired()) return;
        // The defaults are copied before the fetch starts, but GetValue does not hand them out
        // until activation sets isReady.
        SetAdConfigParams();
        Fetch();
    });
}

void FirebaseRemoteConfig::Fetch() {
    KzLog::Info(kTag, "Fetching emoteConfig data... fetchDataCache = " + std::to_string(static_cast<int>(kCacheExpirationSeconds)));
    std::weak_ptr<int> alive = alive_;
    auto& svc = Eng::Single<Svc::FirebaseRemoteConfigService>();
    // The task's outcome is only logged; what happens next is decided by the fetch status the
    // service reports.
    svc.FetchAsync(kCacheExpirationSeconds, [this, alive, &svc](Svc::TaskOutcome outcome) {
        if (alive.expired()) return;
        switch (outcome) {
            case Svc::TaskOutcome::Canceled: KzLog::Info(kTag, " Fetch canceled."); break;
            case Svc::TaskOutcome::Faulted: KzLog::Info(kTag, " Fetch encountered an error."); break;
            case Svc::TaskOutcome::Completed: KzLog::Info(kTag, " Fetch completed successfully!"); break;
        }
        const Svc::RemoteConfigInfo info = svc.Info();
        switch (info.lastFetchStatus) {
            case Svc::LastFetchStatus::Success:
                // Ready only once the fetched values are active: a copy taken before would hold
                // the defaults and the remote values would miss this run.
                svc.ActivateAsync([this, alive, info](bool activated) {
                    // Checked again because the provider may end between the fetch and its
                    // activation.
                    if (alive.expired()) return;
                    KzLog::Info(kTag, " Remote data loaded and ready (last fetch time " + std::to_string(info.fetchTimeMs) +
                                          ")., ActivateFetched = " + (activated ? "true" : "false"));
                    // Set whether or not activated is true; in Firebase, false means that no newly
                    // fetched values were put in force, and the current ones remain readable.
                    isReady = true;
                    SetAdConfigParams();
                    KzLog::Info(kTag, "FirebaseRemoteConfig Fetch Complete");
                });
                break;
            // Neither a failure nor a pending fetch sets isReady or starts another fetch.
            case Svc::LastFetchStatus::Failure:
                if (info.lastFetchFailureReason == Svc::FetchFailureReason::Throttled)
                    KzLog::Info(kTag, " Fetch throttled until " + std::to_string(info.throttledEndTimeMs));
                else if (info.lastFetchFailureReason == Svc::FetchFailureReason::Error)
                    KzLog::Info(kTag, " Fetch failed for unknown reason");
                break;
            case Svc::LastFetchStatus::Pending: KzLog::Info(kTag, " Latest Fetch call still pending."); break;
        }
    });
}

void FirebaseRemoteConfig::SetAdConfigParams() {
    auto& svc = Eng::Single<Svc::FirebaseRemoteConfigService>();
    for (const std::string& key : svc.Keys()) {
        const std::string value = svc.GetValue(key).StringValue();
        // An empty value does not overwrite the copy: if the default is "5" and the remote value
        // is empty, adConfigParams keeps "5". Keys the service no longer lists stay in the copy as
        // well.
        if (value.empty()) continue;
        auto it = adConfigParams.find(key);
        if (it != adConfigParams.end()) {
            it->second = value;
            KzLog::Debug(kTag, "FirebaseRemoteConfig Update key: " + key + ", value: " + value);
        } else {
            adConfigParams.emplace(key, value);
            KzLog::Debug(kTag, "FirebaseRemoteConfig Add New key: " + key + ", value: " + value);
        }
    }
}

// Reads the copy made by SetAdConfigParams, while StringValue, DoubleValue and BoolValue ask the
// service directly. The two can differ, for instance when a remote value is empty.
std::string FirebaseRemoteConfig::GetValue(const std::string& key) {
    if (!isReady) return {};
    auto it = adConfigParams.find(key);
    return it == adConfigParams.end() ? std::string() : it->second;
}

double FirebaseRemoteConfig::DoubleValue(const std::string& key) {
    return isReady ? Eng::Single<Svc::FirebaseRemoteConfigService>().GetValue(key).DoubleValue() : 0.0;
}

bool FirebaseRemoteConfig::BoolValue(const std::string& key) {
    return isReady && Eng::Single<Svc::FirebaseRemoteConfigService>().GetValue(key).BooleanValue();
}

std::string FirebaseRemoteConfig::StringValue(const std::string& key) {
    return isReady ? Eng::Single<Svc::FirebaseRemoteConfigService>().GetValue(key).StringValue() : std::string();
}

// Firebase marks a value as Static when the key has neither a remote value nor a default, so a key
// known only from the local defaults still counts as present.
bool FirebaseRemoteConfig::HasKey(const std::string& key) {
    return isReady && Eng::Single<Svc::FirebaseRemoteConfigService>().GetValue(key).source !=
                          Svc::RemoteConfigValue::Source::Static;
}

}  // namespace Kz
