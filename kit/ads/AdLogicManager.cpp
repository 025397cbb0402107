/*
 * Brings the ad kit up in stages and serves the prompts and links around it. Both start-up routes
 * load the settings, store the caller's choices, wait for the Firebase check, then start analytics
 * and the remote configuration. The consent route starts ads once the configuration is ready and
 * the consent manager calls back; the timed route starts them after a delay, whatever the
 * configuration's state. The two share the inited and adsInited guards, so start-up and ad
 * initialisation each happen once.
 */
#include "kit/ads/AdLogicManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Context.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Task.h"
#include "engine/Text.h"
#include "kit/ads/AdAdmobM.h"
#include "kit/ads/AdConfig.h"
#include "kit/ads/AdSdk.h"
#include "kit/ads/KzDialog.h"
#include "kit/ads/MsgDefine.h"
#include "kit/ads/SelfAdViews.h"
#include "kit/ads/SelfAdWrapper.h"
#include "kit/ads/UmpManager.h"
#include "kit/analytics/AnalyticsManager.h"
#include "kit/analytics/FirebaseAnalytics.h"
#include "kit/core/Broadcaster.h"
#include "kit/core/KzLog.h"
#include "kit/notify/NotificationManager.h"
#include "services/AndroidUtils.h"
#include "services/Firebase.h"

namespace Kz {

namespace {

void Info(const std::string& text) { KzLog::Info(AdLogicManager::TAG, text); }

// Gives 0 to 15 for a hex digit in either case ('C' is 12) and -1 for anything else, which callers
// must test before combining digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// self_ holds a pointer back to this object. Callbacks handed to other services keep a weak
// reference to it and look the manager up when they run.
AdLogicManager::AdLogicManager()
    : runner_(std::make_unique<Eng::TaskRunner>()), self_(std::make_shared<AdLogicManager*>(this)) {}

// A callback may be holding the shared pointer at this moment, so expiry alone is not enough;
// clearing the inner pointer is why callbacks test both levels.
AdLogicManager::~AdLogicManager() { *self_ = nullptr; }

AdLogicManager& AdLogicManager::Instance() { return Eng::Single<AdLogicManager>(); }

// ---- start-up ----

void AdLogicManager::InitWithCmpCheck(Eng::Node* canvas, NotificationSettingCallback ntfSettingCallback, bool skipNtf,
                                      bool autoBanner, bool checkRemoteConfig) {
    if (inited) return;
    std::weak_ptr<AdLogicManager*> weak = self_;
    // Registered before the dependency step, which may run its job at once, so the ready message
    // cannot go out before anyone listens.
    Broadcaster::AddListener<>(MsgDefine::MESSAGE_ADCONFIG_READY, [weak] {
        if (auto s = weak.lock(); s && *s) (*s)->OnAdConfigReady();
    });
    InitSetting();
    // Has to precede CheckDependencies: the later stages read the canvas and the flags stored
    // here.
    InitExceptAd(canvas, std::move(ntfSettingCallback), skipNtf, autoBanner, checkRemoteConfig);
    CheckDependencies([this] {
        InitAnalytics();
        InitRemoteConfig();
    });
}

void AdLogicManager::InitWithCmpCheck(Eng::Node* canvas, bool autoBanner, bool checkRemoteConfig) {
    InitWithCmpCheck(canvas, nullptr, false, autoBanner, checkRemoteConfig);
}

void AdLogicManager::Init(Eng::Node* canvas, float delayInitAds, NotificationSettingCallback ntfSettingCallback,
                          bool skipNtf, bool autoShowBanner) {
    if (inited) return;
    InitSetting();
    InitExceptAd(canvas, std::move(ntfSettingCallback), skipNtf, autoShowBanner, false);
    CheckDependencies([this, delayInitAds] {
        InitAnalytics();
        InitRemoteConfig();
        // On this route notifications start before the delay, so they do not wait for ads;
        // InitAdsdk starts them after ads.
        if (!initSkipNtf) InitNotification();
        runner_->Start(DelayInitAds(delayInitAds));
    });
}

void AdLogicManager::Init(Eng::Node* canvas, float delayInitAds) { Init(canvas, delayInitAds, nullptr, false, true); }

void AdLogicManager::Init(Eng::Node* canvas, float delayInitAds, bool autoShowBanner) {
    Init(canvas, delayInitAds, nullptr, false, autoShowBanner);
}

Eng::Task AdLogicManager::DelayInitAds(float seconds) {
    if (seconds > 0) co_await Eng::Wait(seconds);
    // Tested after the wait, so ads that came up meanwhile are not initialised a second time.
    if (adsInited) co_return;
    AdSdk::Instance().Init(canvasGo, &AdLogicManager::OnCreateAdItem, showBannerAfterLoaded);
    AdSdk::Instance().SetAdBreakItemCallback([this] { return GetAdBreakItem(); });
    adsInited = true;
}

void AdLogicManager::InitSetting() {
    Info("InitSetting...");
    settings = KzSdkSettings::Load();
    if (settings) {
        Info(settings->Describe());
        // Must be set before InitRemoteConfig, since the provider is chosen by this mode. Without
        // a settings asset the mode already in force stays.
        AdSdk::SetREMOTECONFIG_MODE(settings->remoteConfigMode);
        KzLog::SetLevels(settings->LogLevels());
    }
    // The test devices file, one id a line; a missing file is normal outside development.
    const std::filesystem::path path = std::filesystem::path(Eng::Single<Eng::Resources>().Root()) / kTestDevicesFile;
    // The error_code overloads report file system trouble as false instead of throwing, so an
    // unreadable path only ends this step.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        KzLog::Debug(TAG, std::string(kTestDevicesFile) + ": not found");
        return;
    }
    if (!std::filesystem::is_regular_file(path, ec)) {
        KzLog::Debug(TAG, std::string(kTestDevicesFile) + ": not a file");
        return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        KzLog::Debug(TAG, std::string(kTestDevicesFile) + ": cannot be read");
        return;
    }
    std::string line;
    while (std::getline(in, line)) {
        // The file is opened in binary mode, so a Windows line ending leaves its carriage return:
        // "ABC\r" is stored as "ABC". Blank lines add no device.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) testDevices.push_back(line);
    }
}

void AdLogicManager::InitExceptAd(Eng::Node* canvas, NotificationSettingCallback cb, bool skipNtf, bool autoBanner,
                                  bool checkRemoteConfig) {
    Info("InitExceptAd...");
    canvasGo = canvas;
    notificationSettingCallback = std::move(cb);
    initSkipNtf = skipNtf;
    showBannerAfterLoaded = autoBanner;
    checkCmpRemoteConfig = checkRemoteConfig;
    inited = true;
}

// Starts analytics alone. A full start-up afterwards reuses the finished or pending check, and
// InitAnalytics ignores the repeat.
void AdLogicManager::StartAnalytics() { CheckDependencies([this] { InitAnalytics(); }); }

// Runs the job once the Firebase check has finished: at once when it is done, otherwise from a
// queue. The first caller starts the check and later ones only join the queue. Done means
// answered, not successful, so jobs also run without Firebase and must look at FirebaseReady.
void AdLogicManager::CheckDependencies(std::function<void()> then) {
    if (deps_ == Deps::Done) {
        if (then) then();
        return;
    }
    if (then) afterDeps_.push_back(std::move(then));
    if (deps_ == Deps::Pending) return;
    // Set before the call, so that an answer delivered inside it is not overwritten from Done back
    // to Pending.
    deps_ = Deps::Pending;
    Info("Init...Firebase CheckAndFixDependenciesAsync...");
    std::weak_ptr<AdLogicManager*> weak = self_;
    Eng::Single<Svc::FirebaseApp>().CheckAndFixDependenciesAsync([weak](Svc::DependencyStatus status) {
        auto s = weak.lock();
        if (!s || !*s) return;
        AdLogicManager& m = **s;
        m.FirebaseReady = status == Svc::DependencyStatus::Available;
        if (!m.FirebaseReady) KzLog::Error(TAG, "Could not resolve all Firebase dependencies: UnavailableOther");
        Info(std::string("Init...Firebase IsFirebaseRady: ") + (m.FirebaseReady ? "True" : "False"));
        // Set before the jobs run, so a job that calls CheckDependencies again has its own job run
        // directly instead of queued for an answer that has already come.
        m.deps_ = Deps::Done;
        // The loop walks a local list, so jobs that touch the queue cannot disturb it.
        auto jobs = std::move(m.afterDeps_);
        m.afterDeps_.clear();
        for (auto& job : jobs) job();
    });
}

void AdLogicManager::InitAnalytics() {
    if (analyticsInited_) return;
    analyticsInited_ = true;
    Info("Init...InitAnalytics...");
    AnalyticsManager::Backends backends;
    // Without Firebase the manager is still initialised, with an empty backend list.
    if (FirebaseReady) backends.push_back(std::make_shared<FirebaseAnalytics>(true));
    AnalyticsManager::Instance().Init(std::move(backends));
}

void AdLogicManager::InitRemoteConfig() {
    Info("Init...InitRemoteConfig...");
    AdConfig::Remotes remotes{std::make_shared<DefaultConfig>(), std::make_shared<EngineRemoteConfig>()};
    // If the wanted mode has no candidate here, for instance because Firebase is unavailable,
    // AdConfig settles on its local defaults.
    if (FirebaseReady) remotes.push_back(std::make_shared<FirebaseRemoteConfig>(true));
    AdConfig::Instance().Init(std::move(remotes));
}

void AdLogicManager::OnAdConfigReady() {
    Info("Init...OnAdConfigReady ");
    UmpManager& ump = UmpManager::Instance();
    std::weak_ptr<AdLogicManager*> weak = self_;
    // Set before the check begins, so a start call made during it is caught. Both this callback
    // and the result below lead to InitAdsdk; whichever comes first starts the ads and the other
    // does nothing.
    ump.SetConsentInfoStartCallback([weak] {
        auto s = weak.lock();
        if (!s || !*s) return;
        Info(std::string("Init...CheckConsentInformation Start canReqAds:") +
             (UmpManager::Instance().CanRequestAds() ? "True" : "False"));
        (*s)->InitAdsdk();
    });
    Info("Init...CheckConsentInformation Start");
    const bool byRemote = checkCmpRemoteConfig;
    auto result = [weak, byRemote](std::int32_t status) {
        auto s = weak.lock();
        if (!s || !*s) return;
        Info(std::string(byRemote ? "Init...CheckConsentInformation ByRemoteConfig result:"
                                  : "Init...CheckConsentInformation result:") +
             std::to_string(status));
        (*s)->InitAdsdk();
    };
    if (byRemote) ump.CheckConsentInformationByRemoteConfig(result);
    else ump.CheckConsentInformation(result);
}

void AdLogicManager::InitAdsdk() {
    if (adsInited) return;
    AdSdk::Instance().Init(canvasGo, &AdLogicManager::OnCreateAdItem, showBannerAfterLoaded);
    AdSdk::Instance().SetAdBreakItemCallback([this] { return GetAdBreakItem(); });
    adsInited = true;
    // Behind the adsInited guard, so a second consent callback does not start notifications again.
    if (!initSkipNtf) InitNotification();
}

void AdLogicManager::InitNotification() {
    Info("Init...NotificationManager...");
    ++notificationInits;
    NotificationManager::Instance().Init(notificationSettingCallback);
}

std::shared_ptr<AdBase> AdLogicManager::OnCreateAdItem(const std::string& adProvider) {
    // Both names give the same adapter type.
    if (adProvider == "admob" || adProvider == "admobm") {
        auto ad = std::make_shared<AdAdmobM>();
        // Passed as a function so the orientation is looked up when the adapter asks, not fixed at
        // creation.
        ad->isLandscape = [] { return AdSdk::Instance().IsLandscape(); };
        return ad;
    }
    if (adProvider == SelfAdWrapper::kName) return std::make_shared<SelfAdWrapper>();
    // Unknown names are skipped.
    return nullptr;
}

Eng::Node* AdLogicManager::GetAdBreakItem() {
    // A callback set by the game replaces the built-in overlay entirely; otherwise each call
    // builds a new one under the canvas.
    if (adBreakItemCallback) return adBreakItemCallback();
    if (!canvasGo) return nullptr;
    Eng::Node* n = canvasGo->CreateChild(kAdBreak);
    n->StretchToParent();
    n->AddComponent<Eng::Image>()->color = {0, 0, 0, 0.7f};
    Eng::Node* label = n->CreateChild("Text");
    // The label fills a band from 45% to 55% of the height: 192 units on a canvas 1920 high.
    label->SetAnchors({0, 0.45f}, {1, 0.55f});
    auto* t = label->AddComponent<Eng::Text>();
    t->SetFont("bold");
    t->SetFontSize(40);
    t->color = {1, 1, 1, 1};
    t->SetShrinkToFit(true);
    t->SetKey("kit.adbreak");
    t->raycastTarget = false;
    // Handed over hidden, so it covers nothing until it is activated.
    n->SetActive(false);
    return n;
}

// ---- prompts ----

bool AdLogicManager::IsQuitOpen() const {
    // Either prompt counts as open, since ShowQuit may have used the self-promotion dialog or the
    // plain one.
    if (uiQuitDialog)
        if (auto* q = uiQuitDialog->GetComponent<SelfAdQuitDialog>(); q && q->IsOpen()) return true;
    if (!uiQuit) return false;
    auto* d = uiQuit->GetComponent<KzDialog>();
    return d && d->IsOpen();
}

void AdLogicManager::CloseQuit() {
    if (uiQuitDialog)
        if (auto* q = uiQuitDialog->GetComponent<SelfAdQuitDialog>()) q->Close();
    if (!uiQuit) return;
    if (auto* d = uiQuit->GetComponent<KzDialog>()) d->Close();
}

void AdLogicManager::ShowQuit() {
    if (!canvasGo) return;
    // Calling again while a prompt is open closes it, so one key can both open and dismiss it.
    if (IsQuitOpen()) {
        CloseQuit();
        return;
    }
    // The self-promotion quit dialog needs a campaign; without one the plain prompt shows.
    if (auto campaign = AdSdk::Instance().GetQuitSelfAdCampaign(); campaign && AdSdk::Instance().IsShowSelfAd()) {
        if (SelfAdQuitDialog* q = SelfAdQuitDialog::Make(canvasGo)) {
            uiQuitDialog = &q->node();
            // When the campaign dialog cannot show, control falls through to the plain prompt, so
            // the player still gets one.
            if (q->Show(campaign)) return;
        }
    }
    KzDialog* d = KzDialog::Make(canvasGo, kQuitWindow,
                                 KzDialog::Content{"kit.quit.title", "kit.quit.body", "kit.quit.exit", "kit.quit.cancel", false});
    if (!d) return;
    uiQuit = &d->node();
    // Exit leaves the game running in the background, as the device's back key does.
    d->Open([] { Svc::AndroidUtils::MoveTaskToBack(); }, nullptr);
}

bool AdLogicManager::CloseSelfAdDialog() { return SelfAdView::CloseAll(canvasGo); }

void AdLogicManager::ShowUpgradeDialog() { ShowUpgradeDialog(canvasGo); }

void AdLogicManager::ShowUpgradeDialog(Eng::Node* canvas) {
    AdConfig& cfg = AdConfig::Instance();
    const std::int32_t mode = cfg.force_redirect;
    // Mode 2 offers the upgrade with a Cancel button, mode 3 leaves the cancel label empty, and
    // other values show nothing.
    if (mode != 2 && mode != 3) return;
    KzDialog::Content content{"Upgrade", "There is a New Version Available. \n Get new Version now!", "OK",
                        mode == 2 ? "Cancel" : "", true};
    KzDialog* d = KzDialog::Make(canvas, mode == 2 ? "KzMessageDialog" : "KzMessageDialogForced", content);
    if (!d) return;
    // The handler keeps its own copy, so a later change to the configuration does not alter the
    // link of an open dialog.
    const std::string url = cfg.redirect_url;
    d->Open([url] { OpenRedirect(url); }, nullptr);
}

void AdLogicManager::ShowGDPRDialog(Eng::Node* canvas) {
    // The consent form is the GDPR dialog: a player may change the choice there.
    (void)canvas;
    UmpManager::Instance().ShowGDPRDialog();
}

// ---- links ----

std::string AdLogicManager::QueryId(const std::string& url) {
    // Returns the "id" parameter as written, without unescaping: "p?x=1&id=game#top" gives "game".
    // The fragment is cut first so it cannot stick to the last value. If id occurs twice the last
    // one wins, and an item with a second '=' is ignored.
    const std::size_t q = url.find('?');
    if (q == std::string::npos) return "";
    std::string query = url.substr(q + 1);
    if (const std::size_t hash = query.find('#'); hash != std::string::npos) query.resize(hash);
    std::string id;
    std::size_t start = 0;
    while (start <= query.size()) {
        // With no further '&' the search gives npos, and min turns that into the end of the query;
        // the next start then lies past it and ends the loop.
        const std::size_t amp = std::min(query.find('&', start), query.size());
        const std::string item = query.substr(start, amp - start);
        const std::size_t eq = item.find('=');
        if (eq != std::string::npos && item.find('=', eq + 1) == std::string::npos && item.substr(0, eq) == "id")
            id = item.substr(eq + 1);
        start = amp + 1;
    }
    return id;
}

std::string AdLogicManager::UrlUnescape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Needs two characters after the percent sign, so a trailing "50%" stays as it is, as does
        // "%zz". "a%20b+c" becomes "a b c". The text is decoded once only: "%2541" gives "%41".
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = HexDigit(s[i + 1]);
            const int lo = HexDigit(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                // Skips the two digits; the loop's own step moves past the percent sign.
                i += 2;
                continue;
            }
        }
        out.push_back(s[i] == '+' ? ' ' : s[i]);
    }
    return out;
}

bool AdLogicManager::IsOpenableUrl(const std::string& url) {
    auto starts = [&](const char* p) {
        const std::string prefix(p);
        // A bare scheme with nothing after it is refused. The comparison ignores case in the link
        // only, so the prefixes must be written in lower case.
        if (url.size() <= prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://") || starts("market://");
}

bool AdLogicManager::OpenRedirect(const std::string& url) {
    // Decoded before the test, so the text checked is exactly the text opened, and a link whose
    // "://" arrives escaped is still recognised.
    const std::string target = UrlUnescape(url);
    if (!IsOpenableUrl(target)) {
        KzLog::Warning(TAG, "redirect refused (not an http, https or market link): " + target);
        return false;
    }
    Svc::AndroidUtils::OpenURL(target);
    // True means the link was handed to the platform, not that something opened it.
    return true;
}

bool AdLogicManager::IsPackageInstalled(const std::string& packageName) {
    return Svc::AndroidUtils::IsPackageInstalled(packageName);
}

}  // namespace Kz
