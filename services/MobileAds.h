#pragma once
// Stand-in for Google Mobile Ads with its mediation partners: start-up, the five formats, the
// application mute, the ad inspector and the partners' consent calls, as far as the kit uses them.
//
// Start-up answers after a delay with a status map of the mediation adapters. A load answers after
// the format's latency with an ad or an error: the outcome comes from the format's outcome list
// (taken in order, one a load, for the run), then from its fill rate with a seeded generator. An ad
// unit id that is not "ca-app-pub-" + 16 digits + "/" + 10 digits is refused at once. A loaded
// full-screen ad can be shown for 1 hour (app-open 4 hours) of wall clock; then CanShowAd is false
// and Show fails. A loaded banner reloads itself every 60 s of game time.
//
// Test ads are real views on the AdCanvas (AdCanvas.h): a full-screen ad shows its format, unit and
// a countdown; an interstitial or app-open ad gets its close button when the countdown ends, a
// rewarded one has it from the start and earns its reward when the countdown ends (closing earlier
// earns nothing). A tap on the body is a click. While one is up it takes all input and the back key
// (which acts as its close button once that is shown), and the app gets its pause notice at the
// open and its resume at the close, as on the device. A banner is a strip at the bottom (or top) of
// the safe area.
//
// Threads. The library raises its callbacks (load answers and ad events) on a worker thread of its
// own unless SetRaiseAdEventsOnMainThread(true), then on the main loop at the next frame. Calls
// into it are main-thread only.
//
// services.json "mobileAds":
//   available          bool, default true: false: Initialize never answers, every load fails
//   initDelay          seconds of game time before Initialize answers, default 0.5
//   adapters           {class name: 0|1}: the status map (0 not ready, 1 ready); a default set
//   seed               int, default 1: the fill generator's seed
//   expiryHours        default 1; appOpenExpiryHours default 4
//   bannerRefresh      seconds, default 60
//   pauseApp           bool, default true: the pause and resume notices around a full-screen ad
//   currency           default "USD"
//   <format>           "banner", "interstitial", "rewarded", "rewardedInterstitial", "appOpen":
//     latency          seconds, default 0.5 (banner) or 1
//     fillRate         0..1, default 1
//     outcomes         ["fill", "nofill", "error", "network", ...], used first
//     countdown        seconds (full-screen), default 5 (rewarded 15, appOpen 3)
//     paidMicros       the paid value of an impression, default 1500 (banner 200)
//   quirks.doubleCallback    bool: every callback is made twice
//   quirks.lateLoad          bool: a load still pending when a newer one for the same unit is made
//                            answers after the newer one
//   quirks.rewardAfterClose  bool: the reward of a rewarded ad comes after its close
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Node.h"
#include "services/MainLoop.h"
#include "services/Worker.h"

namespace Eng { class Engine; }

namespace Svc {

enum class AdFormat { Banner = 0, Interstitial = 1, Rewarded = 2, RewardedInterstitial = 3, AppOpen = 4 };
inline constexpr int kAdFormatCount = 5;
// "banner", "interstitial", "rewarded", "rewardedInterstitial", "appOpen" (the services.json keys).
const char* AdFormatKey(AdFormat f);

struct AdError {
    // The library's codes.
    enum Code : int { InternalError = 0, InvalidRequest = 1, NetworkError = 2, NoFill = 3, Expired = 4, AlreadyShown = 5, NotReady = 6 };
    int code = InternalError;
    std::string message;
    std::string domain = "com.google.android.gms.ads";
    std::string ToString() const;  // "Code: 3, Message: No fill., Domain: ..."
};

// Revenue of one impression: micro-units of the currency.
struct AdValue {
    enum class Precision : int { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
    std::int64_t valueMicros = 0;
    std::string currencyCode;
    Precision precision = Precision::Estimated;
};

struct AdapterResponseInfo {
    std::string adapterClassName;
    std::string adSourceName;
    std::string adSourceId;
    std::int64_t latencyMillis = 0;
};

struct ResponseInfo {
    std::string responseId;
    std::string mediationAdapterClassName;
    std::optional<AdapterResponseInfo> loadedAdapterResponseInfo;
};

struct AdapterStatus {
    enum State : int { NotReady = 0, Ready = 1 };
    State state = NotReady;
    std::string description;
    int latencyMillis = 0;
};
// By mediation adapter class name.
using InitializationStatus = std::map<std::string, AdapterStatus>;

struct Reward {
    std::string type = "reward";
    double amount = 1;
};

struct AdRequest {};  // a plain request: no keywords, no extras

struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
};

// Banner sizes in density-independent pixels.
struct AdSize {
    static constexpr int kFullWidth = -1;
    int width = 320, height = 50;
    bool adaptive = false;
    static AdSize Banner() { return {320, 50, false}; }
    // The anchored adaptive size for a screen `widthDp` wide in the given orientation (kFullWidth:
    // the whole screen in that orientation): the full width, 15% of the screen's other side,
    // between 50 and 90 dp high.
    static AdSize AnchoredAdaptive(bool landscape, int widthDp = kFullWidth);
    bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top = 0, Bottom = 1 };

class MobileAds;

// What interstitial, rewarded, rewarded interstitial and app-open ads share. Callbacks are set on
// the main thread and made on the thread the library raises its events on.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    std::function<void(AdValue)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(AdError)> OnAdFullScreenContentFailed;

    virtual ~FullScreenAd();
    AdFormat Format() const { return format_; }
    const std::string& UnitId() const { return unit_; }
    // Loaded, not yet shown, not expired, not destroyed.
    bool CanShowAd() const;
    std::int64_t LoadedAt() const { return loadedAt_; }  // wall clock, Unix seconds
    ResponseInfo GetResponseInfo() const { return response_; }
    // Drops the ad: its view closes (without a close callback), no callback is made any more.
    void Destroy();
    bool Destroyed() const;

protected:
    FullScreenAd(AdFormat format, std::string unit);
    void ShowAd(std::function<void(Reward)> onReward);

private:
    friend class MobileAds;
    friend class TestAdView;
    AdFormat format_;
    std::string unit_;
    ResponseInfo response_;
    std::int64_t loadedAt_ = 0;
    AdValue paid_;
    bool shown_ = false;
    mutable std::mutex mu_;  // destroyed_, read by the thread that makes the callbacks
    bool destroyed_ = false;
    std::function<void(Reward)> onReward_;
};

class InterstitialAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback done);
    void Show() { ShowAd(nullptr); }
    explicit InterstitialAd(std::string unit) : FullScreenAd(AdFormat::Interstitial, std::move(unit)) {}
};

class RewardedAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback done);
    void Show(std::function<void(Reward)> onReward) { ShowAd(std::move(onReward)); }
    explicit RewardedAd(std::string unit) : FullScreenAd(AdFormat::Rewarded, std::move(unit)) {}
};

class RewardedInterstitialAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedInterstitialAd>, std::optional<AdError>)>;
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback done);
    void Show(std::function<void(Reward)> onReward) { ShowAd(std::move(onReward)); }
    explicit RewardedInterstitialAd(std::string unit)
        : FullScreenAd(AdFormat::RewardedInterstitial, std::move(unit)) {}
};

class AppOpenAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<AdError>)>;
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback done);
    void Show() { ShowAd(nullptr); }
    explicit AppOpenAd(std::string unit) : FullScreenAd(AdFormat::AppOpen, std::move(unit)) {}
};

// A banner: made hidden-or-shown as the library does (shown once loaded unless Hide was called).
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    std::function<void()> OnBannerAdLoaded;
    std::function<void(AdError)> OnBannerAdLoadFailed;
    std::function<void(AdValue)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;

    static std::shared_ptr<BannerView> Create(const std::string& unitId, AdSize size, AdPosition position);
    static std::shared_ptr<BannerView> Create(const std::string& unitId, AdSize size, int x, int y);
    ~BannerView() = default;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();
    void SetPosition(AdPosition position);
    void SetPosition(int x, int y);  // pixels from the screen's top-left corner
    float GetHeightInPixels() const;
    float GetWidthInPixels() const;
    AdSize Size() const { return size_; }
    bool Loaded() const { return loaded_; }
    bool Visible() const { return visible_; }
    ResponseInfo GetResponseInfo() const { return response_; }

    BannerView(std::string unit, AdSize size);

private:
    friend class MobileAds;
    friend class TestBannerStrip;
    void Load();
    void Impression();

    std::string unit_;
    AdSize size_;
    AdPosition position_ = AdPosition::Bottom;
    bool custom_ = false;
    int x_ = 0, y_ = 0;
    bool loaded_ = false;
    bool visible_ = true;
    bool impressed_ = false;  // the current fill has had its impression
    AdValue paid_;
    std::uint64_t generation_ = 0;  // bumps at each load, so stale refreshes fall away
    ResponseInfo response_;
    Eng::NodeRef view_;  // the strip on the AdCanvas
    mutable std::mutex mu_;
    bool destroyed_ = false;
};

// What the partners were told about consent (the calls the kit makes); unset until called.
struct PartnerConsent {
    std::optional<bool> ironSource;      // IronSource.SetConsent
    std::optional<bool> appLovin;        // AppLovin.SetHasUserConsent
    std::optional<std::string> unityGdprConsent;  // Unity Ads metadata "gdpr.consent"
    std::optional<int> pangle;           // Pangle.SetGDPRConsent (1 given, 0 not)
};

// One full-screen ad opened this run.
struct ShownAd {
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    std::int64_t timeMs = 0;  // wall clock at the open
    bool rewarded = false;    // its reward was earned
    bool clicked = false;
    bool closed = false;
    std::string adapter;      // the mediation adapter class that filled it
};

class MobileAds {
public:
    MobileAds();
    ~MobileAds();
    MobileAds(const MobileAds&) = delete;
    MobileAds& operator=(const MobileAds&) = delete;

    // ---- the library's calls ----
    static void Initialize(std::function<void(const InitializationStatus&)> done);
    static void SetRequestConfiguration(const RequestConfiguration& config);
    static void SetRaiseAdEventsOnMainThread(bool on);
    static void SetApplicationMuted(bool muted);
    // The inspector opens and closes at once here; `closed` hears the close (an error when the
    // library is not initialised).
    static void OpenAdInspector(std::function<void(std::optional<AdError>)> closed);
    static bool IsValidUnitId(std::string_view unit);

    // ---- the mediation partners' consent calls ----
    static void IronSourceSetConsent(bool consent);
    static void AppLovinSetHasUserConsent(bool consent);
    static void UnityAdsSetMetaData(const std::string& category, const std::string& key, const std::string& value);
    static void PangleSetGDPRConsent(int consent);

    // ---- what happened, for dumps and tests ----
    bool Initialized() const { return initialized_; }
    bool Muted() const { return muted_; }
    bool EventsOnMainThread() const;
    int InspectorOpens() const { return inspectorOpens_; }
    const RequestConfiguration& Configuration() const { return requestConfig_; }
    PartnerConsent Consent() const { return consent_; }
    const std::vector<ShownAd>& Shown() const { return shown_; }
    // The full-screen ad on screen, or null.
    FullScreenAd* Current() const { return current_.get(); }
    // The banner strip on screen, or null.
    BannerView* ShownBanner() const;
    // The test ad's view node (on the AdCanvas) while one is up.
    Eng::Node* CurrentView() const { return currentView_.Get(); }
    std::size_t LoadsStarted(AdFormat f) const { return loads_[static_cast<int>(f)]; }

    // Closes the ad on screen as its close button would (false when none or no close yet).
    bool CloseCurrent();
    // A tap on the ad's body.
    bool ClickCurrent();

    // The context's library.
    static MobileAds& Instance();

private:
    friend class FullScreenAd;
    friend class BannerView;
    friend class InterstitialAd;
    friend class RewardedAd;
    friend class RewardedInterstitialAd;
    friend class AppOpenAd;
    friend class TestAdView;
    friend class TestBannerStrip;

    struct Outcome {
        std::optional<AdError> error;
        double latency = 1;
        AdValue paid;
    };
    Outcome Decide(AdFormat f, const std::string& unit);
    // Makes `job` on the thread the events are raised on, after `delay` seconds (twice with the
    // double-callback quirk).
    void Raise(double delay, std::function<void()> job);
    template <class T, class CB>
    static void LoadFullScreen(AdFormat f, const std::string& unit, CB done);
    void ScheduleLoad(AdFormat f, const std::string& unit, double delay, std::function<void(std::uint64_t)> answer);
    ResponseInfo MakeResponse(double latency);

    void Open(std::shared_ptr<FullScreenAd> ad);
    // Takes the ad off the screen; `callbacks` false when the app destroyed it.
    void Close(bool callbacks);
    void Fire(const std::shared_ptr<FullScreenAd>& ad, std::function<void(FullScreenAd&)> call);
    static MobileAds* Existing();  // never makes one (for destructors and views)
    void OnBack();
    void Earn();
    void CountdownEnded();  // from the test ad's view
    void ClickBanner(BannerView& banner);

    bool initialized_ = false;
    bool initStarted_ = false;
    bool mainThreadEvents_ = false;
    bool muted_ = false;
    int inspectorOpens_ = 0;
    RequestConfiguration requestConfig_;
    PartnerConsent consent_;
    std::vector<ShownAd> shown_;
    std::shared_ptr<FullScreenAd> current_;
    Eng::NodeRef currentView_;
    bool closeable_ = false;
    bool rewardHeld_ = false;  // the reward waits for the close (quirk)
    std::vector<std::weak_ptr<BannerView>> banners_;
    std::size_t loads_[kAdFormatCount] = {};
    std::size_t outcomeIndex_[kAdFormatCount] = {};
    std::mt19937 rng_;
    std::uint64_t responseSeq_ = 0;
    // The newest load per unit and format: a pending older one answers after it (late-load quirk).
    struct Pending {
        std::uint64_t seq = 0;
        bool answered = true;
        std::vector<std::function<void()>> held;
    };
    std::map<std::pair<int, std::string>, Pending> pending_;
    std::uint64_t loadSeq_ = 0;
    int backId_ = 0;
    Eng::Engine* engine_ = nullptr;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // timers check it
    MainLoop::Poster main_;
    Worker worker_{"mobileads"};  // last: joined before anything else goes
};

}  // namespace Svc
