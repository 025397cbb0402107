#pragma once
// KzSdkSettings is the kit's settings asset "Kit/KzSdkSettings" (JSON, members named like the
// fields). A "KzSdkSettings.json" in the data folder overrides it member by member, so a test or a
// demo can ask for another remote configuration provider without touching the assets.
// `remoteConfigMode` is a RemoteMode number or its name ("Firebase"). A member of the wrong type is
// logged and keeps the field's default; a missing or unreadable asset gives no settings.
// The analytics switches and keys beside the log switches are carried for the host; the kit uses
// none of them. Main thread only.
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "kit/ads/RemoteConfigProvider.h"
#include "kit/core/KzLog.h"

namespace Kz {

struct KzSdkSettings {
    static constexpr const char* kAsset = "Kit/KzSdkSettings";
    static constexpr const char* kOverrideFile = "KzSdkSettings.json";

    bool isLogEnable = true;
    bool isInfoLogEnable = true;
    bool isDebugLogEnable = true;
    bool isWarringLogEnable = true;
    bool isExceptionLogEnable = true;
    RemoteMode remoteConfigMode = RemoteMode::Firebase;
    std::string adTestDevice;
    bool isThinkingDataEnable = false;
    std::string thinkingDataAppId;
    std::string thinkingDataServerUrl;
    bool isAppsFlyerEnable = false;
    std::string appsFlyerDevKey;
    bool isUmengEnable = false;
    std::string umengAppKey;

    // The asset merged with the data folder's override; none when the asset is missing.
    static std::optional<KzSdkSettings> Load();
    static KzSdkSettings FromJson(const nlohmann::json& j);

    // The union of the KzLog levels the four level switches turn on.
    int LogLevels() const;
    // One line of the values, for the start-up log.
    std::string Describe() const;
};

}  // namespace Kz
