// The orchestrator: the weighted choice, the event queue, the interstitial rules, resume ads, the
// reward callbacks, and start-up up to the adapters.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "kit/ads/AdConfig.h"
#include "kit/ads/AdSdk.h"
#include "kit/ads/MsgDefine.h"
#include "kit/ads/Version.h"
#include "kit/core/Broadcaster.h"
#include "tests/kit/ads_fixture.h"

namespace {

using Kz::AdEvent;
using Kz::AdSdk;

// An adapter whose loaded formats a test sets, counting what it is asked to show.
class FakeAd : public Kz::AdBase {
public:
    // One priority serves every format, so a single number sets the adapter's weight in each
    // choice.
    explicit FakeAd(std::string name, int priority = 1) : name_(std::move(name)) {
        priorityInterstitial = priorityVideo = priorityOpen = priorityRewardedInti = priorityBanner = priority;
    }
    std::string ToString() const override { return name_; }
    // Only stores its arguments. Nothing loads and no event is sent, so a test decides both by
    // setting the flags and calling Fire.
    void Init(Eng::Node* go, Kz::AdEventCallback cb) override {
        goParent = go;
        eventCallback = std::move(cb);
    }
    bool IsBannerLoaded() const override { return banner; }
    bool IsInterstitalLoaded() const override { return inti; }
    bool IsVideoLoaded() const override { return video; }
    bool IsOpenLoaded() const override { return open; }
    bool IsRewardedIntiLoaded() const override { return rinti; }
    // The show methods only count. They report no opening or closing, so an ad stays up as far as
    // the orchestrator knows until the test fires the close event.
    void ShowInterstitial() override { ++intiShows; }
    void ShowOpen() override { ++openShows; }
    void ShowRewardedVideo() override { ++videoShows; }
    void ShowBanner() override { ++bannerShows; }
    void HideBanner() override { ++bannerHides; }
    void OnRequestInterstitial() override { ++intiRequests; }

    bool banner = false, inti = false, video = false, open = false, rinti = false;
    int intiShows = 0, openShows = 0, videoShows = 0, bannerShows = 0, bannerHides = 0, intiRequests = 0;

private:
    std::string name_;
};

// `ads` is declared first so that the engine and configuration exist before the two Instance()
// calls, and it is destroyed last.
struct Orchestrator {
    AdsTest::AdsEnv ads{"{}"};
    AdSdk& sdk = AdSdk::Instance();
    Kz::AdConfig& cfg = Kz::AdConfig::Instance();

    // Puts an adapter straight into adList, without AdSdk::Init. The order of the calls is the
    // order in which the weighted choice walks the list. The list and the caller share ownership,
    // so raw pointers to the adapter stay valid for the test.
    std::shared_ptr<FakeAd> Add(const std::string& name, int priority = 1) {
        auto ad = std::make_shared<FakeAd>(name, priority);
        ad->Init(nullptr, sdk.EventHandler());
        sdk.adList.emplace_back(name, ad);
        return ad;
    }
    // Calls the handler as the adapter's library would. The event is only queued, so a test has to
    // run a frame before it checks the effect.
    void Fire(FakeAd& ad, AdEvent e) { ad.eventCallback(&ad, e); }
};

TEST(AdSdkChoice, TheFirstRunningTotalAboveTheDrawWinsForEveryFormat) {
    Orchestrator o;
    // The running totals are 1, 4 and 4. A draw of 0 is below 1 and picks a; 1, 2 and 3 are below
    // 4 and pick b. The adapter with priority 0 adds nothing to the total, so no draw can reach
    // it.
    auto a = o.Add("a", 1), b = o.Add("b", 3), zero = o.Add("z", 0);
    for (auto* ad : {a.get(), b.get(), zero.get()}) ad->inti = ad->video = ad->open = ad->rinti = true;
    const struct { int r; FakeAd* want; } cases[] = {{0, a.get()}, {1, b.get()}, {2, b.get()}, {3, b.get()}};
    for (auto format : {AdSdk::Format::Interstitial, AdSdk::Format::Video, AdSdk::Format::RewardedInti, AdSdk::Format::Open})
        for (const auto& c : cases) EXPECT_EQ(o.sdk.ChooseAd(format, nullptr, c.r), c.want) << "r=" << c.r;

    // Excluded or unloaded adapters drop out of the interstitial choice; none left is no fill.
    const std::vector<std::string> exclude{"b"};
    // Without b the total is 1, and the only possible draw, 0, gives a.
    EXPECT_EQ(o.sdk.ChooseAd(AdSdk::Format::Interstitial, &exclude, 0), a.get());
    a->inti = false;
    EXPECT_EQ(o.sdk.ChooseAd(AdSdk::Format::Interstitial, &exclude, 0), nullptr);
}

TEST(AdSdkChoice, TwoAdaptersOfPriorityOneBothServe) {
    Orchestrator o;
    // Two weights of 1 make a total of 2, so both 0 and 1 must be drawn for both adapters to
    // serve. A range one too short would always pick a.
    auto a = o.Add("a"), b = o.Add("b");
    a->inti = b->inti = true;
    // A fixed seed makes the 200 picks the same in each run, so the bounds below cannot fail by
    // chance.
    o.sdk.Seed(7);
    std::map<Kz::AdBase*, int> picks;
    for (int i = 0; i < 200; ++i) ++picks[o.sdk.ChooseAd(AdSdk::Format::Interstitial)];
    // An even split would be about 100 each. The bound is loose because only a clear lean matters.
    EXPECT_GT(picks[a.get()], 50);
    EXPECT_GT(picks[b.get()], 50);
    EXPECT_EQ(picks[a.get()] + picks[b.get()], 200);
}

// The draws follow the wall clock of the run: another moment, another order of adapters (so
// installs do not all pick alike), the same moment the same order (a headless run repeats), and
// an explicit seed the same order whatever the clock says.
TEST(AdSdkChoice, TheDrawsAreSeededByTheRunsClockUnlessASeedIsGiven) {
    // Builds a new orchestrator for each call, so the generator starts afresh, and returns 64
    // picks as one string such as "abba...". The clock is replaced after the orchestrator exists
    // yet still sets the order, so the seed must be taken no earlier than the first draw.
    auto draws = [](std::int64_t ms, std::optional<std::uint32_t> seed) {
        Orchestrator o;
        auto a = o.Add("a"), b = o.Add("b");
        a->inti = b->inti = true;
        o.sdk.now = [ms] { return AdSdk::DateTime(std::chrono::milliseconds(ms)); };
        if (seed) o.sdk.Seed(*seed);
        std::string order;
        for (int i = 0; i < 64; ++i) order += o.sdk.ChooseAd(AdSdk::Format::Interstitial)->ToString();
        return order;
    };
    const std::int64_t t = 1735714800000;
    EXPECT_EQ(draws(t, std::nullopt), draws(t, std::nullopt));
    // One millisecond is enough to change the order. With 64 two-way picks, two unrelated orders
    // have almost no chance of being equal.
    EXPECT_NE(draws(t, std::nullopt), draws(t + 1, std::nullopt));
    EXPECT_NE(draws(t, std::nullopt), draws(t + 86'400'000, std::nullopt));
    EXPECT_EQ(draws(t, 7u), draws(t + 1, 7u));
}

TEST(AdSdkQueue, EventsFromSeveralThreadsRunOnTheMainLoopInEachThreadsOrder) {
    Orchestrator o;
    constexpr int kThreads = 4, kEach = 400;
    // Five different events in a cycle make a lost or swapped one visible: event #7 of a thread
    // must be seq[2], the video request.
    const AdEvent seq[] = {AdEvent::banner_request, AdEvent::interstitial_request, AdEvent::rewardvideo_request,
                           AdEvent::open_request, AdEvent::reward_inti_request};
    // Each thread fires through its own adapter, so what is heard can be sorted by thread. Order
    // is checked within a thread, not between threads.
    std::vector<std::shared_ptr<FakeAd>> ads;
    for (int t = 0; t < kThreads; ++t) ads.push_back(o.Add("t" + std::to_string(t)));
    // Filled without a lock, which holds only if the listener runs on the main thread. offMain
    // checks exactly that.
    std::map<Kz::AdBase*, std::vector<AdEvent>> heard;
    const std::thread::id mainThread = std::this_thread::get_id();
    bool offMain = false;
    Kz::Broadcaster::AddListener<Kz::AdBase*, AdEvent>(Kz::MsgDefine::MESSAGE_ADSDK_EVENT, [&](Kz::AdBase* ad, AdEvent e) {
        offMain |= std::this_thread::get_id() != mainThread;
        heard[ad].push_back(e);
    });
    // Raised once by each thread after its last push, so the main loop knows when to stop pumping.
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) o.Fire(*ads[t], seq[i % 5]);
            ++done;
        });
    while (done < kThreads) o.ads.env.Frames(1);  // the pump runs while the threads push
    for (auto& th : threads) th.join();
    // Events pushed after the last pump in the loop may still be queued, so one more frame is
    // needed before the queue can be empty.
    o.ads.env.Frames(1);
    EXPECT_TRUE(o.sdk.QueueEmpty());
    EXPECT_FALSE(offMain);
    for (auto& ad : ads) {
        const auto& got = heard[ad.get()];
        // Asserted, not just expected, because the loop below indexes up to kEach.
        ASSERT_EQ(got.size(), std::size_t(kEach));
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(got[i], seq[i % 5]) << ad->ToString() << " #" << i;
    }
}

TEST(AdSdkQueue, AnEventAfterTheOrchestratorEndedReachesNothing) {
    // The handler and the adapter live outside the inner scope, so both outlast the orchestrator
    // they are used with.
    Kz::AdEventCallback handler;
    auto ad = std::make_shared<FakeAd>("late");
    {
        SvcTest::Env env(SvcTest::FreshDir("ads-late"));
        handler = AdSdk::Instance().EventHandler();
        handler(ad.get(), AdEvent::interstitial_click);  // queued, never pumped
    }
    // The run ended; the adapter's library may still call from its thread.
    handler(ad.get(), AdEvent::interstitial_closed);
    SUCCEED();
}

TEST(AdSdkCallbacks, EachResultCallbackRunsOnceWithTheRightAnswer) {
    Orchestrator o;
    auto a = o.Add("a");
    a->video = a->inti = true;
    // Set by hand, because this test does not go through AdSdk::Init.
    o.sdk.isInited = true;
    std::vector<bool> results;
    auto record = [&](bool r) { results.push_back(r); };

    // A finished event before the close gives true, and a close alone gives false. Once a result
    // has been delivered, a further close adds nothing, so the second show leaves one entry in
    // spite of two closes.
    o.sdk.ShowRewardedVideo(record);  // watched: finished, then closed
    o.Fire(*a, AdEvent::rewardvideo_finished);
    o.Fire(*a, AdEvent::rewardvideo_closed);
    o.ads.env.Frames(1);
    o.sdk.ShowRewardedVideo(record);  // closed early
    o.Fire(*a, AdEvent::rewardvideo_closed);
    o.Fire(*a, AdEvent::rewardvideo_closed);  // a double close
    o.ads.env.Frames(1);
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    EXPECT_TRUE(o.sdk.canShowResumeAd);

    a->video = false;  // no fill answers at once
    // No frame is run before the check: with no video loaded, the callback gets false within the
    // call.
    o.sdk.ShowRewardedVideo(record);
    EXPECT_EQ(results.back(), false);
    EXPECT_EQ(results.size(), 3u);

    int closes = 0;
    // The return value says that the show was accepted. The adapter is asked on the next frame, so
    // intiShows is checked only after one.
    EXPECT_TRUE(o.sdk.ShowInterstitial({}, [&] { ++closes; }));
    o.ads.env.Frames(1);
    EXPECT_EQ(a->intiShows, 1);
    EXPECT_FALSE(o.sdk.canShowResumeAd);
    o.Fire(*a, AdEvent::interstitial_closed);
    o.Fire(*a, AdEvent::interstitial_closed);
    o.ads.env.Frames(1);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(o.sdk.canShowResumeAd);
}

TEST(AdSdkInterstitial, CountAndCooldownRules) {
    Orchestrator o;
    auto a = o.Add("a");
    a->inti = true;
    // Mode 0 shows when the count is a multiple of the interval: 6 with interval 3 does, 7 does
    // not. An interval of zero or less never shows. Zero cannot be a divisor, and 4 % -2 is 0, so
    // a remainder test alone would let the negative one through.
    struct Case { int mode, interval, cd, times; bool shows; } cases[] = {
        {0, 3, 0, 6, true}, {0, 3, 0, 7, false}, {0, 0, 0, 6, false}, {0, -2, 0, 4, false},
        {1, 3, 0, 7, true},  // cooldown mode with no cooldown: whenever one is loaded
    };
    for (const auto& c : cases) {
        o.cfg.full_mode = c.mode;
        o.cfg.show_interval = c.interval;
        o.cfg.show_cd = c.cd;
        // Forgets the count of the last show. Otherwise a case with the same count as an earlier
        // one could be refused as a replay.
        o.sdk.lastShownTimes.reset();
        EXPECT_EQ(o.sdk.ShowSmartInterstitial(c.times, {}), c.shows) << c.mode << "/" << c.interval << "/" << c.times;
    }

    // Count mode: one per count of games started; a replay at that count shows none.
    o.cfg.full_mode = 0;
    o.cfg.show_interval = 3;
    o.sdk.lastShownTimes.reset();
    EXPECT_TRUE(o.sdk.ShowSmartInterstitial(3, {}));
    EXPECT_FALSE(o.sdk.ShowSmartInterstitial(3, {}));
    EXPECT_TRUE(o.sdk.ShowSmartInterstitial(6, {}));

    // Cooldown mode: not within show_cd seconds of the last one.
    AdSdk::DateTime t = AdSdk::Clock::now();
    // The clock reads `t`, which stands still, so the distances of 59 and 60 seconds are exact.
    o.sdk.now = [&] { return t; };
    o.cfg.full_mode = 1;
    o.cfg.show_cd = 60;
    // One second short of the cooldown is refused. Exactly 60 seconds is allowed, so the limit
    // itself counts as elapsed.
    o.sdk.latelyShowIntiDT = t - std::chrono::seconds(59);
    EXPECT_FALSE(o.sdk.ShowSmartInterstitial(1, {}));
    o.sdk.latelyShowIntiDT = t - std::chrono::seconds(60);
    EXPECT_TRUE(o.sdk.ShowSmartInterstitial(1, {}));
}

TEST(AdSdkInterstitial, NoFillIsReportedOnlyOnceAdsWereRequested) {
    Orchestrator o;
    // The adapter has nothing loaded, so both shows below fail. They differ only in isRequestAd,
    // which decides whether the failure is broadcast.
    o.Add("a");
    std::vector<Kz::AdSdkError> errors;
    Kz::Broadcaster::AddListener<Kz::AdSdkError>(Kz::MsgDefine::MESSAGE_ADSDK_ERROR_EVENT,
                                                 [&](Kz::AdSdkError e) { errors.push_back(e); });
    EXPECT_FALSE(o.sdk.ShowInterstitial({}));
    EXPECT_TRUE(errors.empty());
    o.sdk.isRequestAd = true;
    EXPECT_FALSE(o.sdk.ShowInterstitial({}));
    EXPECT_EQ(errors, (std::vector<Kz::AdSdkError>{Kz::AdSdkError::interstitial_show_nofill}));
}

TEST(AdSdkInterstitial, AFullScreenAdWaitsForTheMoveToEnd) {
    Orchestrator o;
    auto a = o.Add("a");
    a->inti = a->open = true;
    bool moving = true;
    o.sdk.isMoveUnderwayCallback = [&] { return moving; };
    // True means accepted, not shown: both ads then wait together for the move to end.
    EXPECT_TRUE(o.sdk.ShowInterstitial({}));
    EXPECT_TRUE(o.sdk.ShowOpenAd());
    o.ads.env.Frames(30);
    EXPECT_EQ(a->intiShows + a->openShows, 0);
    // The flag drops when an ad opens, not while it waits.
    EXPECT_TRUE(o.sdk.canShowResumeAd);
    moving = false;
    // Both waiting shows go ahead on the first frame after the move.
    o.ads.env.Frames(1);
    EXPECT_EQ(a->intiShows, 1);
    EXPECT_EQ(a->openShows, 1);
}

TEST(AdSdkResume, AnAppOpenAdAfterTheConfiguredMinutesAway) {
    Orchestrator o;
    auto a = o.Add("a");
    a->open = true;
    AdSdk::DateTime t = AdSdk::Clock::now();
    o.sdk.now = [&] { return t; };
    o.cfg.adResume = 3;
    // Counted in minutes: 570 seconds away is 9.5 minutes and opens nothing, while 600 seconds is
    // exactly 10 and does.
    o.cfg.video_menu = 10;
    o.sdk.Init(nullptr, [](const std::string&) { return nullptr; });  // no adapters of its own
    o.ads.env.Frames(1);
    ASSERT_TRUE(o.sdk.isAdInited());
    // Goes to the background, moves the fake clock and comes back. The frame afterwards lets a
    // resume ad open. `t` is shared with sdk.now, so no real time passes.
    auto away = [&](std::chrono::seconds s) {
        o.sdk.OnApplicationPause(true);
        t += s;
        o.sdk.OnApplicationPause(false);
        o.ads.env.Frames(1);
    };
    away(std::chrono::seconds(570));
    EXPECT_EQ(a->openShows, 0);
    away(std::chrono::seconds(600));
    EXPECT_EQ(a->openShows, 1);
    // While a full-screen ad is up no resume ad opens.
    away(std::chrono::seconds(600));
    // The fake adapter never reported a close, so the first ad still counts as being up and the
    // count stays at 1.
    EXPECT_EQ(a->openShows, 1);
}

TEST(AdSdkStartup, AdaptersFromTheConfigurationAndTheirRequests) {
    Orchestrator o;
    // The factory makes made[0] for the first x, nothing for the unknown name, made[1] for y and
    // made[2] for the second x. That last one takes over the first slot instead of adding a third.
    o.cfg.mediation_providers = {"x", "unknown", "y", "x"};
    std::vector<std::shared_ptr<FakeAd>> made;
    int ready = 0;
    Kz::Broadcaster::AddListener<>(Kz::MsgDefine::MESSAGE_ADSDK_ADITEMS_READY, [&] { ++ready; });
    // The return type is written out because one branch returns nullptr and the other a shared
    // pointer to a derived type, from which it could not be deduced.
    o.sdk.Init(nullptr, [&](const std::string& name) -> std::shared_ptr<Kz::AdBase> {
        if (name == "unknown") return nullptr;
        made.push_back(std::make_shared<FakeAd>(name));
        return made.back();
    });
    // Ready is broadcast during Init, before any frame has run. The size check that follows guards
    // the indexing below it.
    ASSERT_EQ(ready, 1);
    ASSERT_EQ(o.sdk.adList.size(), 2u);  // the later "x" replaced the earlier
    EXPECT_EQ(o.sdk.adList[0].second, made[2]);
    EXPECT_EQ(o.sdk.adList[1].second, made[1]);
    // Building the adapters requests nothing. The first requests wait for a mediation_inited
    // event.
    EXPECT_FALSE(o.sdk.isRequestAd);
    o.Fire(*made[2], AdEvent::mediation_inited);
    o.ads.env.Frames(1);
    EXPECT_TRUE(o.sdk.isRequestAd);
    EXPECT_EQ(made[2]->intiRequests, 1);
    EXPECT_EQ(made[0]->eventCallback, nullptr);  // the replaced adapter was never started
}

TEST(AdSdkStartup, SkipVersionAndConfigurationTimeout) {
    {
        Orchestrator o;
        o.cfg.mediation_providers = {"x"};
        // The running version is the one to skip, so Init makes no adapters and never announces
        // readiness.
        o.cfg.skip_version = Kz::Version::AppVersion();
        int ready = 0;
        Kz::Broadcaster::AddListener<>(Kz::MsgDefine::MESSAGE_ADSDK_ADITEMS_READY, [&] { ++ready; });
        o.sdk.Init(nullptr, [](const std::string& n) { return std::make_shared<FakeAd>(n); });
        o.ads.env.Frames(2);
        EXPECT_EQ(ready, 0);
        EXPECT_TRUE(o.sdk.adList.empty());
    }
    {
        Orchestrator o;
        // The configuration never becomes ready in this run, so Init can only give up.
        o.cfg.ready = false;
        std::vector<double> at;
        Kz::Broadcaster::AddListener<Kz::AdSdkError>(Kz::MsgDefine::MESSAGE_ADSDK_ERROR_EVENT,
                                                     [&](Kz::AdSdkError) { at.push_back(o.ads.env.engine->TimeExact()); });
        o.sdk.Init(nullptr, [](const std::string& n) { return std::make_shared<FakeAd>(n); });
        // Runs to twice the 20 seconds at which the error is due, so a repeated error would show
        // up as a second entry.
        o.ads.env.Seconds(40);
        ASSERT_EQ(at.size(), 1u);
        // The wait is checked frame by frame, so the error can come slightly off the exact second.
        EXPECT_NEAR(at[0], 20.0, 0.1);
        EXPECT_FALSE(o.sdk.isAdInited());
    }
}

TEST(AdSdkBanner, TheBestLoadedBannerShowsAndAFailureTellsTheHost) {
    Orchestrator o;
    auto low = o.Add("low", 1), high = o.Add("high", 2);
    std::vector<bool> states;
    o.sdk.bannerStateCallback = [&](bool shown) { states.push_back(shown); };
    // The flag goes up before the event is fired, since the orchestrator picks among the adapters
    // that report a loaded banner.
    low->banner = true;
    o.Fire(*low, AdEvent::banner_loaded);
    o.ads.env.Frames(1);
    EXPECT_EQ(o.sdk.currentBanner, low.get());
    high->banner = true;
    o.Fire(*high, AdEvent::banner_loaded);
    o.ads.env.Frames(1);
    EXPECT_EQ(o.sdk.currentBanner, high.get());
    // The higher priority takes over, and the banner it replaces is hidden once.
    EXPECT_EQ(low->bannerHides, 1);
    o.Fire(*high, AdEvent::banner_failed);
    o.ads.env.Frames(1);
    // `low` is still loaded, but it is not brought up in place of the failed banner.
    EXPECT_EQ(o.sdk.currentBanner, nullptr);
    // One entry for each event: low shown, high shown, then the failure.
    EXPECT_EQ(states, (std::vector<bool>{true, true, false}));

    // `high` still reports a loaded banner, so this switch alone keeps it from showing.
    o.cfg.showBanner = false;  // banners off: nothing shows
    o.Fire(*high, AdEvent::banner_loaded);
    o.ads.env.Frames(1);
    EXPECT_EQ(o.sdk.currentBanner, nullptr);
}

}  // namespace
