#pragma once
// AdConfig holds every remotely tunable setting of the ad kit. Init takes the candidate providers,
// picks the one whose mode is AdConfig::REMOTECONFIG_MODE() (the local defaults when none fits),
// and polls it once a second; after ten waits without an answer it falls back to the local
// defaults once. When a provider is ready it parses the option strings into the fields below,
// sets `ready` and broadcasts "MESSAGE_ADCONFIG_READY" (no arguments) on Kz::Broadcaster. The
// configuration is never read again in that run.
//
// Option strings are "name=value;name=value". Numbers that do not parse as a 32-bit integer take
// their defaults; counts, retries and intervals are held to sane bounds (kMax*), logged when a
// value is cut, so a bad remote value cannot disable the kit or make it retry without end.
//
// One per context (Instance()), kept for the whole run; its waiting routine ends with it. Main
// thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Task.h"
#include "kit/ads/RemoteConfigProvider.h"

namespace Kz {

class AdConfig {
public:
    using Remotes = std::vector<std::shared_ptr<RemoteConfigProvider>>;
    using OptDict = StringDict;

    static constexpr const char* TAG = "[Kz.Ads]";
    static constexpr std::int32_t FULL_MODE_TIMES = 0;
    static constexpr std::int32_t FULL_MODE_CD = 1;
    static constexpr std::int32_t BANNER_TYPE_ADAPTIVE = 0;
    static constexpr std::int32_t BANNER_TYPE_STANDARD = 1;
    static constexpr std::int32_t BANNER_TYPE_SMART = 2;
    static constexpr std::int32_t RemoteWaitTicks = 10;

    // Bounds of the numbers read from option strings.
    static constexpr std::int32_t kMaxRetryTimes = 20;
    static constexpr std::int32_t kMaxRetryInterval = 3600;     // seconds
    static constexpr std::int32_t kMaxCount = 1000000;          // "times", "video_menu" (minutes), "cd", "delay"

    AdConfig();
    ~AdConfig();
    AdConfig(const AdConfig&) = delete;
    AdConfig& operator=(const AdConfig&) = delete;

    static AdConfig& Instance();

    // The provider mode start-up wants (the orchestrator's AdSdk.REMOTECONFIG_MODE; initially
    // Engine; the kit settings' remoteConfigMode overwrites it). Per context.
    static RemoteMode REMOTECONFIG_MODE();
    static void SetREMOTECONFIG_MODE(RemoteMode mode);

    // Starts choosing a provider; ignored after the first call. No list: the local defaults.
    void Init(std::optional<Remotes> remotes);
    void SetAvailableRemotes(std::optional<Remotes> remotes) { availableRemotes = std::move(remotes); }
    bool RemoteConfigReady();

    // The parsed option string of `key`; empty while no provider is ready.
    OptDict GetOpts(const std::string& key);

    // Typed reads; each gives its default while no provider is ready or when the provider throws.
    double DoubleValue(const std::string& key, double defVal);
    // The double value truncated toward zero; a non-finite value gives the default, a finite one
    // beyond the int32 range the nearest bound.
    std::int32_t IntVal(const std::string& key, std::int32_t defValue);
    bool BoolValue(const std::string& key, bool defVal);
    std::string StringValue(const std::string& key, const std::string& defValue);
    bool HasKey(const std::string& key);

    static std::vector<std::pair<std::string, std::string>> ParserParams(std::string_view paramStr);
    static OptDict ParserParams2Dict(std::string_view paramStr);
    static std::int32_t GetOptAsInt(const OptDict* opts, std::string_view key, std::int32_t def);
    static std::int32_t GetOptAsInt(const OptDict& opts, std::string_view key, std::int32_t def) {
        return GetOptAsInt(&opts, key, def);
    }
    static std::string GetOptAsString(const OptDict* opts, std::string_view key, const std::string& def);
    static std::string GetOptAsString(const OptDict& opts, std::string_view key, const std::string& def) {
        return GetOptAsString(&opts, key, def);
    }
    static double GetOptAsDoublt(const OptDict* opts, std::string_view key, double def);
    static double GetOptAsDoublt(const OptDict& opts, std::string_view key, double def) {
        return GetOptAsDoublt(&opts, key, def);
    }
    // True only for the integer 1.
    static bool GetOptAsFlag(const OptDict& opts, std::string_view key) { return GetOptAsInt(opts, key, 0) == 1; }
    // A whole 32-bit integer with optional blanks around and a sign ("2147483648" does not parse).
    static std::optional<std::int32_t> ParseInt32(std::string_view s);

    // Parses the option strings of the chosen provider into the fields (the routine's last step).
    void ParseConfig();

    // Fields, public as the kit reads and writes them.
    std::vector<std::string> providers;
    std::vector<std::string> mediation_providers;
    std::int32_t rate_pop = 0;
    std::string redirect_url;
    std::int32_t force_redirect = 0;
    bool adSwitchMenu = false;
    bool adAfterRate = false;
    std::int32_t adResume = 0;
    bool showBanner = false;
    bool showInterstitial = false;
    bool showRewardedInti = false;
    bool showRewardedVideo = false;
    bool showOpen = false;
    std::int32_t retry_times = 0;
    std::int32_t retry_interval = 0;
    std::string skip_version;
    std::int32_t bannerType = 0;
    std::int32_t video_menu = 10;
    std::int32_t show_interval = 3;
    std::int32_t show_delay = 0;
    std::int32_t show_cd = 0;
    std::int32_t full_mode = 0;
    std::vector<std::string> adBreaks;
    std::int32_t forChildAge = 0;
    bool isInit = false;
    bool ready = false;
    std::shared_ptr<RemoteConfigProvider> remoteConfig;
    std::optional<Remotes> availableRemotes;

    // How many one-second waits the routine has made (for the driver's dump and tests).
    int WaitTicks() const { return waitTicks_; }

private:
    Eng::Task Routine();
    void ParseStates(const char* key, std::vector<std::string>& into, const char* itemLog, const char* countLog);

    RemoteMode wantedMode_ = RemoteMode::Engine;
    int waitTicks_ = 0;
    std::unique_ptr<Eng::TaskRunner> runner_;
};

}  // namespace Kz
