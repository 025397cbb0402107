#pragma once
// AdLogicManager is the ad kit's start-up driver: kit settings, the Firebase dependency check,
// analytics, remote configuration, then (once the configuration is ready) consent and the ad
// orchestrator, and notifications. It also owns the quit prompt ("KzQuitWindow", or "KzAdQuit" with a
// self-promotion campaign, on the AdCanvas) and the forced-update prompt.
//
// The orchestrator starts from whichever consent callback comes first (the flow's start or its
// result), and only once.
//
// One per context (Instance()), kept for the whole run. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ads/AdBase.h"
#include "kit/ads/KzSdkSettings.h"
#include "kit/notify/KzNotificationSetting.h"

namespace Eng { class Node; class Task; class TaskRunner; }

namespace Kz {

class AdLogicManager {
public:
    static constexpr const char* TAG = "[Kz.Ads]";
    static constexpr const char* kTestDevicesFile = "test_devices.txt";
    static constexpr const char* kQuitWindow = "KzQuitWindow";
    static constexpr const char* kAdBreak = "KzAdBreak";

    AdLogicManager();
    ~AdLogicManager();
    AdLogicManager(const AdLogicManager&) = delete;
    AdLogicManager& operator=(const AdLogicManager&) = delete;

    static AdLogicManager& Instance();

    // ---- start-up ----
    void InitWithCmpCheck(Eng::Node* canvas, NotificationSettingCallback ntfSettingCallback, bool skipNtf,
                          bool autoBanner, bool checkRemoteConfig);
    void InitWithCmpCheck(Eng::Node* canvas, bool autoBanner, bool checkRemoteConfig);
    void Init(Eng::Node* canvas, float delayInitAds, NotificationSettingCallback ntfSettingCallback, bool skipNtf,
              bool autoShowBanner);
    void Init(Eng::Node* canvas, float delayInitAds = 0.f);
    void Init(Eng::Node* canvas, float delayInitAds, bool autoShowBanner);

    // ---- prompts ----
    // Opens the quit prompt, or closes it when it is open (a second back key).
    void ShowQuit();
    bool IsQuitOpen() const;
    // Closes every self-promotion view under the canvas; whether there was one.
    bool CloseSelfAdDialog();
    void ShowUpgradeDialog();
    void ShowUpgradeDialog(Eng::Node* canvas);
    void ShowGDPRDialog(Eng::Node* canvas);

    std::vector<std::string> GetAdMobTestDevices() const { return testDevices; }
    Eng::Node* GetAdBreakItem();

    // A redirect target the kit may open: http, https or market links only.
    static bool IsOpenableUrl(const std::string& url);
    // The value of the last "id=" item of the URL's query ("" when none).
    static std::string QueryId(const std::string& url);
    static std::string UrlUnescape(const std::string& s);
    // Opens the unescaped url through the Android helper, when it is an allowed link.
    static bool OpenRedirect(const std::string& url);
    // Whether a package of that name is installed (the Android helper); false for "".
    static bool IsPackageInstalled(const std::string& packageName);
    // Starts only the dependency check and analytics (the game's analytics start-up); the driver's
    // own start later finds them done.
    void StartAnalytics();

    // The adapter factory: "admob"/"admobm" make AdAdmobM, "own" SelfAdWrapper; else null.
    static std::shared_ptr<AdBase> OnCreateAdItem(const std::string& adProvider);

    // ---- fields ----
    Eng::Node* canvasGo = nullptr;
    bool inited = false;
    Eng::Node* uiQuitDialog = nullptr;  // the self-promotion quit dialog ("KzAdQuit")
    Eng::Node* uiQuit = nullptr;        // the plain quit prompt
    NotificationSettingCallback notificationSettingCallback;
    std::optional<KzSdkSettings> settings;
    bool FirebaseReady = false;
    bool initSkipNtf = false;
    bool showBannerAfterLoaded = true;
    bool checkCmpRemoteConfig = true;
    std::vector<std::string> testDevices;
    AdLogicGetAdBreakItemCallback adBreakItemCallback;
    bool adsInited = false;
    // Count of InitNotification calls.
    int notificationInits = 0;

    // Steps, public for tests.
    void InitSetting();
    void InitAnalytics();
    void InitRemoteConfig();
    void OnAdConfigReady();
    void InitAdsdk();

private:
    void InitExceptAd(Eng::Node* canvas, NotificationSettingCallback cb, bool skipNtf, bool autoBanner,
                      bool checkRemoteConfig);
    void CheckDependencies(std::function<void()> then);
    void InitNotification();
    void CloseQuit();
    Eng::Task DelayInitAds(float seconds);

    enum class Deps { NotStarted, Pending, Done };
    Deps deps_ = Deps::NotStarted;
    std::vector<std::function<void()>> afterDeps_;
    bool analyticsInited_ = false;
    std::unique_ptr<Eng::TaskRunner> runner_;
    std::shared_ptr<AdLogicManager*> self_;
};

}  // namespace Kz
