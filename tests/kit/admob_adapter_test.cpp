// The AdMob adapter against the mobile-ads stand-in: start-up, every format's events, the retry
// waits (the video's doubled multiplier), expiry on return, paid messages, the rewarded close's
// one-frame wait, banner sizes, refused empty ids, and the library's quirks (double callbacks, a
// late load) changing nothing.
#include <gtest/gtest.h>

#include "engine/Context.h"
#include "kit/ads/AdAdmobM.h"
#include "kit/core/KzPlayerPrefs.h"
#include "kit/core/Broadcaster.h"
#include "services/MobileAds.h"
#include "services/ServiceConfig.h"
#include "services/WallClock.h"
#include "tests/kit/ads_fixture.h"

namespace {

using Names = std::vector<std::string>;

constexpr const char* kFast = R"({"mobileAds": {"initDelay": 0.1,
    "banner": {"latency": 0.2}, "interstitial": {"latency": 0.2, "countdown": 1},
    "rewarded": {"latency": 0.2, "countdown": 2}, "rewardedInterstitial": {"latency": 0.2, "countdown": 2},
    "appOpen": {"latency": 0.2, "countdown": 1}}})";

struct AdmobTest : ::testing::Test {
    explicit AdmobTest(const char* services = kFast, std::string config = "admobm_ids,ids," + AdsTest::kIds)
        : ads(services, std::move(config)) {}

    // The adapter initialised, its library started.
    void Start() {
        // A test may call Start again for a fresh adapter with its counters reset. The new adapter
        // is built before the old one is destroyed, and the events must be empty on entry, since
        // the check below expects the start-up event alone.
        admob = std::make_unique<Kz::AdAdmobM>();
        admob->Init(Svc::AdCanvas(), ads.Recorder());
        ads.env.Seconds(0.2);
        // A failed ASSERT leaves just this helper and not the test that called it, so later
        // failures in the same test may follow from this one.
        ASSERT_EQ(ads.Names(), Names{"mediation_inited"});
        ads.events.clear();
    }
    void Run(double seconds) { ads.env.Seconds(seconds); }
    Svc::MobileAds& Lib() { return Svc::MobileAds::Instance(); }

    // The order of these two members matters: members are destroyed in reverse, so the adapter
    // goes first, while the environment and the library it uses still exist.
    AdsTest::AdsEnv ads;
    std::unique_ptr<Kz::AdAdmobM> admob;
};

}  // namespace

TEST_F(AdmobTest, StartsOnceTheLibraryAnswersThenLoadsEveryFormat) {
    // The adapter states are set before Init, because they are reported when the library answers.
    // State 1 is logged as initialized and state 0 as not ready, and an adapter that is not ready
    // does not hold up the start.
    Svc::Config().Set("mobileAds.adapters", nlohmann::json{{"AppLovinAdapter", 1}, {"PangleAdapter", 0}});
    admob = std::make_unique<Kz::AdAdmobM>();
    EXPECT_EQ(admob->ToString(), "admobm");
    // An empty list must be accepted without adding an entry, so the library's configuration below
    // holds exactly the one device of the second call.
    admob->AddTestDevices({});
    admob->AddTestDevices({"DEVICE-1"});
    admob->Init(Svc::AdCanvas(), ads.Recorder());
    EXPECT_TRUE(Lib().EventsOnMainThread());
    EXPECT_EQ(Lib().Configuration().testDeviceIds, Names{"DEVICE-1"});
    // Init just begins the start-up. The library answers after 0.1 seconds, and until then the
    // adapter may not claim to be ready.
    EXPECT_FALSE(admob->inited);
    Run(0.2);
    EXPECT_TRUE(admob->inited);
    EXPECT_EQ(ads.Names(), Names{"mediation_inited"});
    EXPECT_TRUE(ads.log.Has("Init...AdSdk Adapter: AppLovinAdapter is initialized."));
    EXPECT_TRUE(ads.log.Has("Init...AdSdk Adapter: PangleAdapter not ready."));

    ads.events.clear();
    // All five requests go out in one frame and have the same latency, so the request events come
    // first, in the order of the calls, followed by the loads in that same order.
    admob->RequestBanner();
    admob->RequestInterstitial();
    admob->RequestVideo();
    admob->RequestRewardedInti();
    admob->RequestOpen();
    Run(0.3);
    EXPECT_EQ(ads.Names(), (Names{"banner_request", "interstitial_request", "rewardvideo_request", "reward_inti_request",
                                  "open_request", "banner_loaded", "interstitial_loaded", "rewardvideo_loaded",
                                  "reward_inti_loaded", "open_loaded"}));
    EXPECT_TRUE(admob->IsBannerLoaded() && admob->IsInterstitalLoaded() && admob->IsVideoLoaded() &&
                admob->IsRewardedIntiLoaded() && admob->IsOpenLoaded());
    const std::int64_t now = Svc::Clock().NowSeconds();
    // The load times are what the expiry check on return compares with the clock. They are whole
    // seconds, hence the tolerance of one.
    EXPECT_NEAR(static_cast<double>(admob->saveData.intiLoadedTime), static_cast<double>(now), 1);
    EXPECT_NEAR(static_cast<double>(admob->saveData.openLoadedTime), static_cast<double>(now), 1);
    EXPECT_EQ(Lib().ShownBanner(), nullptr);  // loaded banners wait for ShowBanner
    EXPECT_TRUE(ads.log.Has("admobm Inti-Request"));
    EXPECT_TRUE(ads.log.Has("admobm Inti-Ready:"));
}

TEST_F(AdmobTest, EmptyIdsAreRefusedWithTheirLines) {
    // The new configuration has a single row that is not about ad ids, so every format finds an
    // empty id. It replaces the provider directly and leaves the parsed fields of AdConfig as they
    // were.
    ads.remote = std::make_shared<Kz::DefaultConfig>();
    ads.remote->InitFromText("key,note,value\nother_ids,,x=1\n");
    Kz::AdConfig::Instance().remoteConfig = ads.remote;
    admob = std::make_unique<Kz::AdAdmobM>();
    admob->Init(Svc::AdCanvas(), ads.Recorder());
    Run(0.2);
    admob->RequestBanner();
    admob->RequestInterstitial();
    admob->RequestVideo();
    admob->RequestRewardedInti();
    admob->RequestOpen();
    Run(1);
    for (const char* line : {"Banner-Request Error:banner id empty.", "Inti-Request Error: id empty.",
                             "RewardVideo-Request Error: id empty.", "RewardedInterstitialAd Error: id empty!",
                             "OpenAd-Request Error: id empty."})
        EXPECT_TRUE(ads.log.Has(Eng::Log::Level::Error, line)) << line;
    // Looking at the library's own counters shows that the refusal comes before any load begins.
    // The loop turns numbers into formats, so it relies on their values running from 0 without
    // gaps.
    for (int f = 0; f < Svc::kAdFormatCount; ++f) EXPECT_EQ(Lib().LoadsStarted(static_cast<Svc::AdFormat>(f)), 0u);
    // A refused request gives no result for the interstitial, not even a failure.
    EXPECT_EQ(ads.Count("interstitial_loaded") + ads.Count("interstitial_failed"), 0u);
}

TEST_F(AdmobTest, InterstitialShowClickCloseAndPaidMessages) {
    struct Paid {
        std::string message, name, format;
        std::int64_t micros;
    };
    std::vector<Paid> paid;
    // One impression goes out under two messages with the same argument types. Each listener keeps
    // its own message name, so the order and the pairing with the network name can be checked
    // afterwards.
    for (const char* msg : {Kz::AdAdmobM::Msg_AdAdmob_OnPaidEvent, Kz::AdAdmobM::Msg_AdAdmob_AdjustSdk})
        Kz::Broadcaster::AddListener<Kz::AdValue, std::string, std::string>(
            msg, [&paid, msg](const Kz::AdValue& v, const std::string& name, const std::string& format) {
                paid.push_back({msg, name, format, v.value});
            });
    Start();
    // A paid impression of one and a half million micros keeps 1, one just under a million 0.
    for (std::int64_t micros : {1500000, 999999}) {
        // The amount has to be set before the request so that it applies to the ad that is loaded
        // and shown in this round.
        Svc::Config().Set("mobileAds.interstitial.paidMicros", micros);
        admob->RequestInterstitial();
        Run(0.3);
        // The events are cleared between load and show. The request and the load in the expected
        // list are therefore those the adapter makes by itself after the close.
        ads.events.clear();
        paid.clear();
        admob->ShowInterstitial();
        Run(0.1);
        ASSERT_TRUE(Lib().ClickCurrent());
        // The interstitial cannot be closed until its countdown of 1 second is over; together with
        // the 0.1 seconds above, this passes it.
        Run(1.2);
        ASSERT_TRUE(Lib().CloseCurrent());
        Run(0.3);
        EXPECT_EQ(ads.Names(), (Names{"interstitial_opened", "interstitial_show_success", "interstitial_click",
                                      "interstitial_closed", "interstitial_request", "interstitial_loaded"}));
        ASSERT_EQ(paid.size(), 2u);
        EXPECT_EQ(paid[0].message, "Msg_AdAdmob_OnPaidEvent");
        EXPECT_EQ(paid[0].name, "com.google.ads.mediation.admob.AdMobAdapter");
        EXPECT_EQ(paid[1].message, "Msg_AdAdmob_AdjustSdk");
        EXPECT_EQ(paid[1].name, "AdMob Network");
        EXPECT_EQ(paid[0].format, "interstitial");
        // The message carries the full micros, while the saved record keeps whole units: 1500000
        // goes out unchanged and is stored as 1, and 999999 is stored as 0.
        EXPECT_EQ(paid[1].micros, micros);
        EXPECT_EQ(admob->saveData.intiLastValue, micros / 1000000);
    }
    // Without a value nothing goes out.
    paid.clear();
    admob->SendPaidMsgEvent(std::nullopt, std::nullopt, "banner");
    EXPECT_TRUE(paid.empty());
}

TEST_F(AdmobTest, RewardedVideoReportsTheRewardOnlyWhenEarnedAndAFrameAfterTheClose) {
    // The watch times lie on both sides of the 2 second countdown. At 1.0 the close comes without
    // a reward; at 2.5 the reward is due. The third row turns the library's order round, yet the
    // expected events stay the same, with finished before closed.
    struct Case {
        double watch;  // seconds before the close; the countdown is 2
        bool rewardAfterClose;
        Names tail;
    } cases[] = {
        {1.0, false, {"rewardvideo_closed"}},
        {2.5, false, {"rewardvideo_finished", "rewardvideo_closed"}},
        {2.5, true, {"rewardvideo_finished", "rewardvideo_closed"}},  // the library's reward comes late
    };
    Start();
    for (const auto& c : cases) {
        Svc::Config().Set("mobileAds.quirks.rewardAfterClose", c.rewardAfterClose);
        admob->RequestVideo();
        Run(0.3);
        ASSERT_TRUE(admob->IsVideoLoaded());
        ads.events.clear();
        admob->ShowRewardedVideo();
        Run(c.watch);
        ASSERT_TRUE(Lib().CloseCurrent());
        ads.env.Frames(1);  // the library's close arrives here; the adapter waits one frame more
        // Nothing may be reported yet. If the adapter reported the close in this frame, a reward
        // arriving just after the close would be missed and the player would go without it.
        EXPECT_EQ(ads.Count("rewardvideo_closed"), 0u);
        ads.env.Frames(1);
        Names want{"rewardvideo_opened", "rewardvideo_show_success"};
        want.insert(want.end(), c.tail.begin(), c.tail.end());
        // The next video is requested right after the close is reported. Its load takes 0.2
        // seconds, so no loaded event can be in the list yet.
        want.push_back("rewardvideo_request");
        EXPECT_EQ(ads.Names(), want) << c.watch << " " << c.rewardAfterClose;
        // The flag has to be cleared after each close; left set, it would pay a reward for the
        // next video even if the player closed it early.
        EXPECT_FALSE(admob->getVideoReward);
        Run(0.3);  // the next one loads
    }
}

TEST_F(AdmobTest, RewardedInterstitialAndAppOpen) {
    Start();
    admob->RequestRewardedInti();
    admob->RequestOpen();
    Run(0.3);
    ads.events.clear();
    admob->ShowRewardedInterstitial();
    // The rewarded interstitial has a countdown of 2 seconds, so this is long enough to earn the
    // reward, and finished has to come before closed.
    Run(2.5);
    ASSERT_TRUE(Lib().CloseCurrent());
    Run(0.3);
    // Loading again after the close is the hook itself: no request event.
    EXPECT_EQ(ads.Names(), (Names{"reward_inti_opened", "reward_inti_show_success", "reward_inti_finished",
                                  "reward_inti_closed", "reward_inti_loaded"}));
    EXPECT_FALSE(admob->getIntiReward);

    ads.events.clear();
    // App-open ads give no reward, so their list has no finished event. Unlike the rewarded
    // interstitial above, the load after the close goes through the reporting request, which adds
    // open_request.
    admob->ShowOpen();
    Run(1.2);
    ASSERT_TRUE(Lib().CloseCurrent());
    Run(0.3);
    EXPECT_EQ(ads.Names(), (Names{"open_opened", "open_show_success", "open_closed", "open_request", "open_loaded"}));
}

TEST_F(AdmobTest, ShowFailureReportsAndRequestsAgain) {
    Start();
    admob->RequestInterstitial();
    admob->RequestVideo();
    Run(0.3);
    // Another full-screen ad on screen makes the library refuse.
    admob->ShowInterstitial();
    Run(0.1);
    // The interstitial's own opening events are dropped here, so the list below holds just what
    // the refused video causes. The 0.3 seconds that follow are enough for the repeated request to
    // load.
    ads.events.clear();
    admob->ShowRewardedVideo();
    Run(0.3);
    EXPECT_EQ(ads.Names(), (Names{"rewardvideo_show_failed", "rewardvideo_request", "rewardvideo_loaded"}));
    EXPECT_TRUE(ads.log.Has("RewardVideo-Show Failed:"));
}

TEST_F(AdmobTest, RetryWaitsCompoundTheVideoTwice) {
    // The interval starts at 5 and is multiplied by the number of failures: 5*1=5, 5*2=10,
    // 10*3=30, 30*4=120. The video multiplies by that number once more when it waits, giving
    // 5*1=5, 10*2=20, 30*3=90 and 120*4=480. The limit counts failures, so 5 allows four retries,
    // 3 allows two, and 0 allows none.
    struct Case {
        const char* request;
        void (Kz::AdBase::*call)();
        std::int32_t times;
        std::vector<double> gaps;
    } cases[] = {
        {"interstitial_request", &Kz::AdBase::RequestInterstitial, 5, {5, 10, 30, 120}},
        {"rewardvideo_request", &Kz::AdBase::RequestVideo, 5, {5, 20, 90, 480}},
        {"banner_request", &Kz::AdBase::RequestBanner, 3, {5, 10}},
        {"open_request", &Kz::AdBase::RequestOpen, 0, {}},
    };
    // Every load fails, and with no latency, so the gap between two requests is the retry wait
    // alone.
    for (const char* f : {"banner", "interstitial", "rewarded", "appOpen"}) {
        Svc::Config().Set(std::string("mobileAds.") + f + ".fillRate", 0.0);
        Svc::Config().Set(std::string("mobileAds.") + f + ".latency", 0.0);
    }
    for (const auto& c : cases) {
        Kz::AdConfig::Instance().retry_times = c.times;
        Start();
        (admob.get()->*(c.call))();
        // The run is much longer than the waits so that a retry too many would show. The
        // interstitial's four waits end after 165 seconds; a fifth of 600 would bring another
        // request at 765, inside the 1200.
        Run(1200);
        const std::vector<double> gaps = ads.Gaps(c.request);
        ASSERT_EQ(gaps.size(), c.gaps.size()) << c.request;
        for (std::size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(gaps[i], c.gaps[i], 0.05) << c.request << " " << i;
        ads.events.clear();
    }
    // The logged interval is the stored 10 and not the 20 seconds really waited, because the
    // video's second multiplication is applied to the wait and not kept.
    EXPECT_TRUE(ads.log.Has("RewardVideo-LoadFailed:No fill., rewardVideoRetry:2,rewardVideoInterval:10"));
    EXPECT_TRUE(ads.log.Has("Inti-LoadFailed:No fill.,interstitialRetry:3,interstitialInterval:30"));

    // Two failures, then a success resets the count and the interval.
    Svc::Config().Set("mobileAds.interstitial.outcomes", nlohmann::json{"nofill", "nofill"});
    // The two listed outcomes are used up first, and after them the fill rate decides, so the
    // third load succeeds.
    Svc::Config().Set("mobileAds.interstitial.fillRate", 1.0);
    Kz::AdConfig::Instance().retry_times = 5;
    Start();
    admob->RequestInterstitial();
    // The first load fails at once and the second after 5 seconds, so at 6 seconds two failures
    // are counted and the 10 second wait is running. It ends at 15, inside the 11 seconds run
    // next.
    Run(6);
    EXPECT_EQ(admob->interstitialRetry, 2);
    EXPECT_EQ(admob->interstitialInterval, 10);
    Run(11);
    EXPECT_TRUE(admob->IsInterstitalLoaded());
    // Both values must go back after a success. Otherwise the next failure would begin with a long
    // wait, and the old failures would count against the limit.
    EXPECT_EQ(admob->interstitialRetry, 0);
    EXPECT_EQ(admob->interstitialInterval, 5);
}

TEST_F(AdmobTest, ExpiredAdsAreRequestedAgainOnReturn) {
    // The rows lie one minute on either side of the limit: 60 minutes for three of the formats and
    // 240 for app-open ads, so 61 minutes expires an interstitial and 239 still keeps an open ad.
    struct Case {
        void (Kz::AdBase::*request)();
        const char* event;
        std::int64_t minutes;
        bool again;
    } cases[] = {
        {&Kz::AdBase::RequestInterstitial, "interstitial_request", 59, false},
        {&Kz::AdBase::RequestInterstitial, "interstitial_request", 61, true},
        {&Kz::AdBase::RequestVideo, "rewardvideo_request", 61, true},
        {&Kz::AdBase::RequestRewardedInti, "reward_inti_request", 61, true},
        {&Kz::AdBase::RequestOpen, "open_request", 239, false},
        {&Kz::AdBase::RequestOpen, "open_request", 241, true},
    };
    Start();
    for (const auto& c : cases) {
        (admob.get()->*(c.request))();
        Run(0.3);
        ads.events.clear();
        admob->OnPause(true);
        // The clock moves between the two pause calls, as if the player had been away for that
        // long. Expiry is checked on the way back, so an ad that ages in the background is
        // replaced before it can be shown.
        Svc::Clock().Advance(c.minutes * 60);
        admob->OnPause(false);
        EXPECT_EQ(ads.Count(c.event), c.again ? 1u : 0u) << c.event << " " << c.minutes;
        // A repeated request gets time to load, so it is not still under way when the next row
        // begins.
        Run(0.3);
    }
    EXPECT_TRUE(ads.log.Has("Interstitial ad expired, requesting new ad. loadedTime:"));
    EXPECT_TRUE(ads.log.Has("Open ad expired, requesting new ad. loadedTime:"));

    // A load time in the future (the clock was set back) counts as expired too.
    admob->RequestInterstitial();
    Run(0.3);
    ads.events.clear();
    admob->saveData.intiLoadedTime = Svc::Clock().NowSeconds() + 600;
    admob->OnPause(false);
    EXPECT_EQ(ads.Count("interstitial_request"), 1u);

    // Going to the background saves the record.
    admob->OnPause(true);
    // The record is read back from the preferences and must hold the load time set in memory, so
    // the check on expiry can go on after a restart.
    EXPECT_EQ(Kz::AdmobSave::Load().intiLoadedTime, admob->saveData.intiLoadedTime);
}

TEST_F(AdmobTest, BannerShowsOnlyWhenAskedAndKeepsItsValue) {
    Svc::Config().Set("mobileAds.banner.paidMicros", 2500000);
    Start();
    admob->RequestBanner();
    Run(0.3);
    EXPECT_EQ(ads.Names(), (Names{"banner_request", "banner_loaded"}));
    EXPECT_EQ(Lib().ShownBanner(), nullptr);
    admob->ShowBanner();
    Run(0.1);
    ASSERT_NE(Lib().ShownBanner(), nullptr);
    EXPECT_EQ(ads.Names().back(), "banner_show");
    // The value is recorded once the banner is on screen, in whole units like the interstitial's:
    // 2500000 micros become 2.
    EXPECT_EQ(admob->saveData.bannerLastValue, 2);
    // Its reload a minute later stays on screen.
    Run(61);
    // The second load comes without a call from the test. It has to keep the visible state, as a
    // reload that waited for ShowBanner again would make the banner vanish after a minute.
    EXPECT_EQ(ads.Count("banner_loaded"), 2u);
    EXPECT_NE(Lib().ShownBanner(), nullptr);
    admob->HideBanner();
    EXPECT_EQ(Lib().ShownBanner(), nullptr);
}

TEST_F(AdmobTest, BannerSizeFollowsTheTypeAndTheOrientation) {
    // At 320 dpi one unit is two pixels, so the 720 by 1280 screen measures 360 by 640 units.
    // These are the widths expected of adaptive banners in portrait and landscape.
    ads.env.engine->GetScreen().SetSimulatedDpi(320);
    ads.env.engine->GetScreen().SetSize(720, 1280);
    Start();
    bool landscape = false;
    // The orientation comes from this hook, so the test can turn it without resizing the screen.
    // The 640 in landscape then shows that the width is taken from the longer side.
    admob->isLandscape = [&] { return landscape; };
    // Type 1 is the fixed 320 by 50 in both orientations. The other types, including the unknown
    // 7, are adaptive and change their width with the orientation.
    struct Case {
        std::int32_t type;
        bool landscape;
        int w, h;
        bool adaptive;
    } cases[] = {{1, false, 320, 50, false}, {0, false, 360, 54, true}, {2, false, 360, 54, true},
                 {7, false, 360, 54, true},  {0, true, 640, 54, true},  {1, true, 320, 50, false}};
    for (const auto& c : cases) {
        Kz::AdConfig::Instance().bannerType = c.type;
        landscape = c.landscape;
        const auto s = admob->NextBannerSize();
        EXPECT_EQ(s.width, c.w) << c.type << c.landscape;
        EXPECT_EQ(s.height, c.h) << c.type << c.landscape;
        EXPECT_EQ(s.adaptive, c.adaptive) << c.type << c.landscape;
    }
    admob->RequestBanner();
    // The loop ended with type 1, and a banner requested now must carry that size, which ties the
    // computed size to the one given to the library.
    EXPECT_EQ(admob->bannerView->Size(), (Svc::AdSize{320, 50, false}));
}

TEST_F(AdmobTest, ADoubleCallbackCountsOnce) {
    // The quirk is switched on before the adapter exists, so the library's start-up answer is
    // doubled as well and must still give one mediation_inited.
    Svc::Config().Set("mobileAds.quirks.doubleCallback", true);
    admob = std::make_unique<Kz::AdAdmobM>();
    admob->Init(Svc::AdCanvas(), ads.Recorder());
    Run(0.2);
    EXPECT_EQ(ads.Names(), Names{"mediation_inited"});
    ads.events.clear();
    admob->RequestInterstitial();
    Run(0.3);
    admob->ShowInterstitial();
    Run(0.1);
    Lib().ClickCurrent();
    Run(1.2);
    Lib().CloseCurrent();
    Run(0.3);
    EXPECT_EQ(ads.Names(), (Names{"interstitial_request", "interstitial_loaded", "interstitial_opened",
                                  "interstitial_show_success", "interstitial_click", "interstitial_closed",
                                  "interstitial_request", "interstitial_loaded"}));
    // A failed load answered twice retries once.
    Svc::Config().Set("mobileAds.rewarded.fillRate", 0.0);
    ads.events.clear();
    admob->RequestVideo();
    // The first load fails after 0.2 seconds, the retry follows 5 seconds later and fails by about
    // 5.4, so two rounds fit. Counting both answers of a failure would raise the count twice,
    // lengthen the next wait and start retries side by side.
    Run(6);
    EXPECT_EQ(ads.Names(), (Names{"rewardvideo_request", "rewardvideo_failed", "rewardvideo_request", "rewardvideo_failed"}));
    EXPECT_EQ(admob->rewardVideoRetry, 2);
}

TEST_F(AdmobTest, ALateLoadNeverReplacesANewerOne) {
    for (bool quirk : {false, true}) {
        Svc::Config().Set("mobileAds.quirks.lateLoad", quirk);
        Start();
        admob->RequestInterstitial();
        // The first load takes 0.2 seconds and is still on its way here, so two loads overlap. The
        // 0.5 seconds that follow are enough for both answers.
        Run(0.1);
        admob->RequestInterstitial();  // e.g. the orientation changed
        Run(0.5);
        // The answer to the older request is dropped without an event, whether it comes first or
        // last.
        EXPECT_EQ(ads.Count("interstitial_loaded"), 1u) << quirk;
        ASSERT_TRUE(admob->IsInterstitalLoaded()) << quirk;
        // The newer request's ad is answered first with the quirk and last without: the kept one
        // is always the newer request's.
        const std::string kept = admob->interstitial->GetResponseInfo().responseId;
        EXPECT_EQ(kept, quirk ? "stand-in-1" : "stand-in-2") << quirk;
        // The adapter goes before its library is replaced, since it still holds an ad from it.
        // Clearing the events matters too, because Start expects an empty list.
        admob.reset();
        ads.events.clear();
        // A fresh library for the next round, so the response numbers start again.
        Eng::Context::Current().Put<Svc::MobileAds>(std::make_unique<Svc::MobileAds>());
    }
}

TEST(AdmobSave, RoundTripWithWideTimesAndFuzzedRecords) {
    AdsTest::AdsEnv ads("{}");
    Kz::AdmobSave s;
    s.intiLoadedTime = 4102444800;  // 2100-01-01, past the 32-bit range
    s.openLastValue = 7;
    s.Save();
    const Kz::AdmobSave back = Kz::AdmobSave::Load();
    EXPECT_EQ(back.intiLoadedTime, 4102444800);
    EXPECT_EQ(back.openLastValue, 7);
    // Finding the text at position 0 means that the saved string begins with it. This fixes the
    // key name, the field's first place in the record and the plain number without an exponent.
    EXPECT_EQ(Kz::KzPlayerPrefs::GetString(Kz::AdmobSave::PrefsKey).rfind("{\"intiLoadedTime\":4102444800,", 0), 0u);

    // The records are cut off, have the wrong root type, hold text for a number, or contain bytes
    // that are not valid UTF-8. Two numbers are out of range: 1e400 is too large for a double, and
    // 18446744073709551616 is one more than 64 bits can hold.
    const char* bad[] = {"{", "[1,2]", "null", "{\"intiLoadedTime\":\"soon\"}", "{\"videoLastValue\":1e400}",
                         "\xff\xfe", "{\"openLoadedTime\":18446744073709551616}"};
    for (const char* text : bad) {
        // The log is cleared for each record so that the error line found below was caused by this
        // one.
        ads.log.Clear();
        Kz::KzPlayerPrefs::SetString(Kz::AdmobSave::PrefsKey, text);
        const Kz::AdmobSave got = Kz::AdmobSave::Load();
        EXPECT_EQ(got.intiLoadedTime, 0) << text;
        EXPECT_EQ(got.openLoadedTime, 0) << text;
        EXPECT_TRUE(ads.log.Has(Eng::Log::Level::Error, "AdmobSave Load Error:")) << text;
    }
    // An unknown key is ignored and missing ones are accepted, so a record with a different set of
    // fields still loads.
    Kz::KzPlayerPrefs::SetString(Kz::AdmobSave::PrefsKey, "{\"intiLoadedTime\":5,\"unknown\":1}");
    EXPECT_EQ(Kz::AdmobSave::Load().intiLoadedTime, 5);
}

TEST(AdmobSave, AvailabilityWindow) {
    const std::int64_t now = 1735714800;
    // An ad is available from its load time up to, but not including, the limit: 3599 seconds
    // would pass for one hour, 3600 does not. A time in the future, zero or a negative time is
    // refused. INT64_MAX guards the arithmetic, since adding the hours to it would overflow. With
    // zero hours even an ad of ten seconds ago has expired.
    struct Case {
        std::int64_t loaded;
        std::int32_t hours;
        bool available;
    } cases[] = {
        {now - 59 * 60, 1, true},       {now - 61 * 60, 1, false},   {now - 3600, 1, false},
        {now - 239 * 60, 4, true},      {now - 4 * 3600, 4, false},  {now, 1, true},
        {now + 1, 1, false},            {0, 1, false},               {-5, 1, false},
        {INT64_MAX, 4, false},          {now - 10, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Kz::AdmobSave::IsAdAvailable(c.loaded, c.hours, now), c.available) << c.loaded << " " << c.hours;
}
