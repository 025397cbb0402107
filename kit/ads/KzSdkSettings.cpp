/*
 * Turns the settings JSON into a KzSdkSettings in two stages. Load lays the override's members
 * over the asset's, then FromJson reads the merged object into a struct that already holds the
 * defaults, so a member that is absent or unusable costs only its own field. Types are checked
 * after the merge: a badly typed override member therefore hides the asset's value and yields the
 * default, not the asset's value.
 */
#include "kit/ads/KzSdkSettings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Context.h"
#include "engine/PrefStore.h"
#include "engine/Resources.h"
#include "services/JsonFile.h"

namespace Kz {

namespace {

constexpr const char* kTag = "[Kz.Ads]";

// T must be bool or std::string, since any type other than bool is checked as a string. The check
// comes before get because get throws on a mismatch.
template <class T>
void Read(const nlohmann::json& j, const char* name, T& into) {
    auto it = j.find(name);
    if (it == j.end()) return;
    const bool fits = std::is_same_v<T, bool> ? it->is_boolean() : it->is_string();
    if (!fits) {
        KzLog::Warning(kTag, std::string("KzSdkSettings ") + name + " has the wrong type; default kept");
        return;
    }
    into = it->template get<T>();
}

void ReadMode(const nlohmann::json& j, RemoteMode& into) {
    auto it = j.find("remoteConfigMode");
    if (it == j.end()) return;
    if (it->is_number_integer()) {
        const auto v = it->get<std::int64_t>();
        // Firebase serves as the highest mode number. A mode added after it needs this bound and
        // the list of names below extended.
        if (v >= 0 && v <= static_cast<std::int64_t>(RemoteMode::Firebase)) {
            into = static_cast<RemoteMode>(v);
            return;
        }
    } else if (it->is_string()) {
        // Names must match RemoteModeName exactly, including case, so "firebase" falls through to
        // the warning, as does a fractional number such as 1.5.
        for (RemoteMode m : {RemoteMode::Undefine, RemoteMode::Local, RemoteMode::Engine, RemoteMode::Firebase})
            if (RemoteModeName(m) == it->get<std::string>()) {
                into = m;
                return;
            }
    }
    KzLog::Warning(kTag, "KzSdkSettings remoteConfigMode " + it->dump() + " is not a mode; default kept");
}

// An empty result means the asset is used alone, whether there is no data folder, no file or no
// usable object in it.
std::optional<nlohmann::json> ReadOverride() {
    const std::string& dir = Eng::PrefStore::Instance().DataDir();
    if (dir.empty()) return std::nullopt;
    const auto path = std::filesystem::path(dir) / KzSdkSettings::kOverrideFile;
    std::optional<nlohmann::json> file = Svc::ReadJsonFile(path);
    if (!file) return std::nullopt;
    nlohmann::json j = std::move(*file);
    // The caller passes the result to update, which throws on anything but an object.
    if (j.is_discarded() || !j.is_object()) {
        KzLog::Error(kTag, path.string() + " is not a JSON object; the settings asset is used as it is");
        return std::nullopt;
    }
    return j;
}

}  // namespace

KzSdkSettings KzSdkSettings::FromJson(const nlohmann::json& j) {
    KzSdkSettings s;
    if (!j.is_object()) return s;
    Read(j, "isLogEnable", s.isLogEnable);
    Read(j, "isInfoLogEnable", s.isInfoLogEnable);
    Read(j, "isDebugLogEnable", s.isDebugLogEnable);
    Read(j, "isWarringLogEnable", s.isWarringLogEnable);
    Read(j, "isExceptionLogEnable", s.isExceptionLogEnable);
    ReadMode(j, s.remoteConfigMode);
    Read(j, "adTestDevice", s.adTestDevice);
    Read(j, "isThinkingDataEnable", s.isThinkingDataEnable);
    Read(j, "thinkingDataAppId", s.thinkingDataAppId);
    Read(j, "thinkingDataServerUrl", s.thinkingDataServerUrl);
    Read(j, "isAppsFlyerEnable", s.isAppsFlyerEnable);
    Read(j, "appsFlyerDevKey", s.appsFlyerDevKey);
    Read(j, "isUmengEnable", s.isUmengEnable);
    Read(j, "umengAppKey", s.umengAppKey);
    return s;
}

std::optional<KzSdkSettings> KzSdkSettings::Load() {
    std::optional<nlohmann::json> j = Eng::Single<Eng::Resources>().LoadJson(kAsset);
    // Without an asset the override is not even read, so it cannot stand in for the asset.
    if (!j || !j->is_object()) {
        KzLog::Error(kTag, std::string("no settings asset ") + kAsset);
        return std::nullopt;
    }
    // Only top-level members are merged. A null in the override does not remove the member: it
    // replaces the asset's value, fails the type check and leaves the default.
    if (auto over = ReadOverride()) j->update(*over);
    return FromJson(*j);
}

// isLogEnable is not part of the mask, so a caller has to look at it separately. With all four
// level switches off the result is 0.
int KzSdkSettings::LogLevels() const {
    return (isInfoLogEnable ? KzLog::Enable_Info : 0) | (isDebugLogEnable ? KzLog::Enable_Debug : 0) |
           (isWarringLogEnable ? KzLog::Enable_Warning : 0) | (isExceptionLogEnable ? KzLog::Enable_Error : 0);
}

// The analytics switches, ids and keys are left out, so they do not reach the log through this
// line.
std::string KzSdkSettings::Describe() const {
    auto b = [](bool v) { return v ? "true" : "false"; };
    return std::string("isLogEnable:") + b(isLogEnable) + ", isInfoLogEnable:" + b(isInfoLogEnable) +
           ", isDebugLogEnable:" + b(isDebugLogEnable) + ", isWarringLogEnable:" + b(isWarringLogEnable) +
           ", isExceptionLogEnable:" + b(isExceptionLogEnable) + ", remoteConfigMode:" + RemoteModeName(remoteConfigMode) +
           ", adTestDevice:" + adTestDevice;
}

}  // namespace Kz
