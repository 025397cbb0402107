// The mobile-ads stand-in: start-up, loads with their outcomes and latency, refused unit ids,
// expiry, the test ads on the canvas (countdown, close, reward, click, input and back key, pause
// notices), banners and their reload, the quirks, and the partners' consent calls.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "services/AdCanvas.h"
#include "services/MobileAds.h"
#include "services/ServiceConfig.h"
#include "services/WallClock.h"
#include "tests/services/ServicesFixture.h"

namespace {

// The one well-formed unit id, with 16 digits before the slash and 10 after it. The test of
// malformed ids breaks it one part at a time.
constexpr const char* kUnit = "ca-app-pub-3940256099942544/1033173712";

// Members are built in order, so the Env and its configuration exist before Instance() is called
// for the reference. initDelay is fixed at 0.5 s because the start-up and inspector tests time
// themselves against it.
struct MobileAdsTest : ::testing::Test {
    SvcTest::Env env{SvcTest::FreshDir("mobileads"), R"({"mobileAds": {"initDelay": 0.5}})"};
    Svc::MobileAds& ads = Svc::MobileAds::Instance();

    // 320 dpi is twice the 160 dpi baseline, so 1 dp is 2 px and the 720 x 1280 screen measures
    // 360 x 640 dp. The banner sizes and the touch at (360, 640), the centre of the screen, depend
    // on these numbers.
    void SetUp() override {
        env.engine->GetScreen().SetSimulatedDpi(320);
        env.engine->GetScreen().SetSize(720, 1280);
    }

    // Loads an interstitial on the main thread and waits for its answer.
    std::shared_ptr<Svc::InterstitialAd> LoadInterstitial(std::optional<Svc::AdError>* error = nullptr) {
        // The switch stays on after the helper returns, so the later events of the ad also arrive
        // on the test's thread, and their handlers can write to plain locals without a lock.
        Svc::MobileAds::SetRaiseAdEventsOnMainThread(true);
        std::shared_ptr<Svc::InterstitialAd> got;
        bool answered = false;
        Svc::InterstitialAd::Load(kUnit, {}, [&](std::shared_ptr<Svc::InterstitialAd> ad, std::optional<Svc::AdError> e) {
            got = ad;
            if (error) *error = e;
            answered = true;
        });
        // Bounded so that a load without an answer ends the loop instead of hanging the test. The
        // result is then null with the caller's error untouched, whereas a failed load gives null
        // with the error set.
        for (int i = 0; i < 600 && !answered; ++i) env.Frames(1);
        return got;
    }

    // Looks the part up from the current view on each call, because the view belongs to whichever
    // ad is up. It gives null when no ad is shown, so tests assert on the ad or the view before
    // they go through a part.
    Eng::Node* Part(const char* path) {
        Eng::Node* view = ads.CurrentView();
        return view ? view->Find(path) : nullptr;
    }
};

}  // namespace

TEST_F(MobileAdsTest, StartsAfterItsDelayOnItsOwnThreadWithTheStatusMap) {
    // The number for each adapter becomes its state in the map handed to the callback: 1 gives
    // Ready and 0 gives NotReady.
    Svc::Config().Set("mobileAds.adapters", nlohmann::json{{"AppLovin", 1}, {"Pangle", 0}});
    // Atomic because the callback runs on another thread. It is set last, after status and where
    // are written, so once the test sees true it may read both without a lock.
    std::atomic<bool> done{false};
    std::thread::id where;
    Svc::InitializationStatus status;
    Svc::MobileAds::Initialize([&](const Svc::InitializationStatus& s) {
        status = s;
        where = std::this_thread::get_id();
        done = true;
    });
    // 29 frames fall just short of the 0.5 s initDelay and 32 are past it, which brackets the
    // start at 30 frames of 1/60 s.
    env.Frames(29);
    EXPECT_FALSE(done);
    env.Frames(3);
    ASSERT_TRUE(done);
    EXPECT_NE(where, std::this_thread::get_id());  // the library's thread unless asked otherwise
    ASSERT_EQ(status.size(), 2u);
    EXPECT_EQ(status["AppLovin"].state, Svc::AdapterStatus::Ready);
    EXPECT_EQ(status["Pangle"].state, Svc::AdapterStatus::NotReady);
    EXPECT_TRUE(ads.Initialized());

    // Asked to, it answers on the main thread.
    Svc::MobileAds::SetRaiseAdEventsOnMainThread(true);
    std::thread::id loadedOn;
    Svc::InterstitialAd::Load(kUnit, {}, [&](auto, auto) { loadedOn = std::this_thread::get_id(); });
    env.Seconds(1.2);
    EXPECT_EQ(loadedOn, std::this_thread::get_id());
}

TEST_F(MobileAdsTest, OutcomeListThenSeededFillRate) {
    // Each load takes the next entry of the list, so the four loads below must come in this order.
    // The fill rate has no say until the list is used up.
    Svc::Config().Set("mobileAds.interstitial.outcomes", nlohmann::json{"nofill", "error", "network", "fill"});
    // The -1 is this test's own mark for a fill; the other three are the error codes expected from
    // the list entries.
    const int expected[] = {Svc::AdError::NoFill, Svc::AdError::InternalError, Svc::AdError::NetworkError, -1};
    for (int want : expected) {
        std::optional<Svc::AdError> error;
        auto ad = LoadInterstitial(&error);
        if (want < 0) {
            EXPECT_TRUE(ad && ad->CanShowAd() && !error);
        } else {
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->code, want);
            EXPECT_EQ(ad, nullptr);
        }
    }
    // Past the list, the rate decides with the seeded generator: a run repeats exactly.
    auto draws = [this] {
        // Set only now, after the four listed outcomes are spent, so that the 16 loads below are
        // the first ones decided by the rate.
        Svc::Config().Set("mobileAds.interstitial.fillRate", 0.5);
        std::string s;
        for (int i = 0; i < 16; ++i) s += LoadInterstitial() ? 'F' : '-';
        return s;
    };
    const std::string first = draws();
    // A rate that gave only fills or only failures would also repeat exactly, so both letters must
    // appear before the comparison with the second run means anything.
    EXPECT_NE(first.find('F'), std::string::npos);
    EXPECT_NE(first.find('-'), std::string::npos);
    // A second environment starts the sequence afresh, with the list coming from its configuration
    // text this time. Instance() is asked again and the main-thread switch is set again, since
    // neither is taken over from the first environment here.
    SvcTest::Env again(SvcTest::FreshDir("mobileads-again"), R"({"mobileAds": {"interstitial": {"outcomes": ["nofill", "error", "network", "fill"]}}})");
    Svc::MobileAds& second = Svc::MobileAds::Instance();
    Svc::MobileAds::SetRaiseAdEventsOnMainThread(true);
    // These four loads use up the list just as the first run did, so the 16 draws that follow
    // start from the same point in the sequence.
    for (int i = 0; i < 4; ++i) {
        bool answered = false;
        Svc::InterstitialAd::Load(kUnit, {}, [&](auto, auto) { answered = true; });
        while (!answered) again.Frames(1);
    }
    Svc::Config().Set("mobileAds.interstitial.fillRate", 0.5);
    std::string repeat;
    for (int i = 0; i < 16; ++i) {
        bool answered = false, filled = false;
        Svc::InterstitialAd::Load(kUnit, {}, [&](auto ad, auto) { answered = true, filled = ad != nullptr; });
        while (!answered) again.Frames(1);
        repeat += filled ? 'F' : '-';
    }
    EXPECT_EQ(repeat, first);
    // 4 listed loads and 16 drawn ones. The loads of the first environment are not in the count.
    EXPECT_EQ(second.LoadsStarted(Svc::AdFormat::Interstitial), 20u);
}

TEST_F(MobileAdsTest, LatencyPerFormat) {
    Svc::MobileAds::SetRaiseAdEventsOnMainThread(true);
    Svc::Config().Set("mobileAds.rewarded.latency", 2.0);
    bool answered = false;
    Svc::RewardedAd::Load(kUnit, {}, [&](auto, auto) { answered = true; });
    // 1.9 s is just short of the 2.0 s latency set for rewarded ads and 2.1 s is just past it.
    env.Seconds(1.9);
    EXPECT_FALSE(answered);
    env.Seconds(0.2);
    EXPECT_TRUE(answered);
}

TEST_F(MobileAdsTest, MalformedUnitIdsAreRefusedAtOnce) {
    // In order: empty, 15 digits before the slash, a dash in place of the slash, letters among the
    // digits, 11 digits after the slash, a leading space and a trailing newline. The last two show
    // that the whole string must match, with nothing trimmed.
    const char* bad[] = {"", "ca-app-pub-394025609994254/1033173712", "ca-app-pub-3940256099942544-1033173712",
                         "ca-app-pub-39402560999425xx/1033173712", "ca-app-pub-3940256099942544/10331737120",
                         " ca-app-pub-3940256099942544/1033173712", "ca-app-pub-3940256099942544/1033173712\n"};
    for (const char* unit : bad) EXPECT_FALSE(Svc::MobileAds::IsValidUnitId(unit)) << '"' << unit << '"';
    EXPECT_TRUE(Svc::MobileAds::IsValidUnitId(kUnit));

    Svc::MobileAds::SetRaiseAdEventsOnMainThread(true);
    std::optional<Svc::AdError> error;
    Svc::AppOpenAd::Load("ca-app-pub-123/456", {}, [&](auto ad, auto e) {
        EXPECT_EQ(ad, nullptr);
        error = e;
    });
    // Two frames are enough here, while loads of valid ids elsewhere are given about a second: a
    // refusal does not wait out the load latency. It still arrives through the load callback, with
    // a null ad.
    env.Frames(2);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, Svc::AdError::InvalidRequest);
}

TEST_F(MobileAdsTest, FullScreenAdsExpireByWallClock) {
    // Each kind is tried a minute either side of its limit: 59 and 61 minutes for an interstitial,
    // whose limit is one hour, and 239 and 241 for an app-open ad, whose limit is four.
    struct Case {
        bool appOpen;
        std::int64_t minutes;
        bool showable;
    } cases[] = {{false, 59, true}, {false, 61, false}, {true, 239, true}, {true, 241, false}};
    Svc::MobileAds::SetRaiseAdEventsOnMainThread(true);
    for (const auto& c : cases) {
        std::shared_ptr<Svc::FullScreenAd> ad;
        // The generic parameter lets one lambda serve both Load functions, whose ad pointers
        // differ in type; both convert to the base pointer kept in ad.
        auto keep = [&](auto a, auto) { ad = a; };
        if (c.appOpen)
            Svc::AppOpenAd::Load(kUnit, {}, keep);
        else
            Svc::InterstitialAd::Load(kUnit, {}, keep);
        env.Seconds(1.1);
        ASSERT_TRUE(ad);
        // Moves the wall clock without running frames, for example 59 * 60 = 3540 s. The 1.1 s
        // spent on loading is far inside the one-minute margin.
        Svc::Clock().Advance(c.minutes * 60);
        EXPECT_EQ(ad->CanShowAd(), c.showable) << c.appOpen << " " << c.minutes;
        if (!c.showable) {
            std::optional<Svc::AdError> failed;
            ad->OnAdFullScreenContentFailed = [&](Svc::AdError e) { failed = e; };
            // Show is called on the concrete type, so the base pointer is cast back. The static
            // cast is right because the same flag chose which type was loaded.
            if (c.appOpen)
                std::static_pointer_cast<Svc::AppOpenAd>(ad)->Show();
            else
                std::static_pointer_cast<Svc::InterstitialAd>(ad)->Show();
            env.Frames(2);
            ASSERT_TRUE(failed.has_value());
            EXPECT_EQ(failed->code, Svc::AdError::Expired);
            EXPECT_EQ(ads.Current(), nullptr);
        }
    }
}

TEST_F(MobileAdsTest, InterstitialViewCountsDownTakesInputAndTheBackKey) {
    // A game button under the ad, on a canvas of its own.
    Eng::Node* game = Eng::Node::Create("UICanvas", &env.engine->Root());
    game->AddComponent<Eng::Canvas>()->SetSortingOrder(10);
    Eng::Node* gameButton = Eng::Node::Create("Play", game);
    // Covers the whole canvas, so the touch at the centre would land on this button if the ad did
    // not take it. The same point is tested again after the close and must then find it.
    gameButton->StretchToParent();
    gameButton->AddComponent<Eng::Image>();
    gameButton->AddComponent<Eng::Button>();

    auto ad = LoadInterstitial();
    ASSERT_TRUE(ad);
    std::vector<std::string> events;
    ad->OnAdFullScreenContentOpened = [&] { events.push_back("opened"); };
    ad->OnAdImpressionRecorded = [&] { events.push_back("impression"); };
    ad->OnAdPaid = [&](Svc::AdValue v) { events.push_back("paid " + std::to_string(v.valueMicros) + " " + v.currencyCode); };
    ad->OnAdClicked = [&] { events.push_back("click"); };
    ad->OnAdFullScreenContentClosed = [&] { events.push_back("closed"); };
    std::vector<bool> pauses;
    env.engine->GetScreen().onPause.Add([&](bool p) { pauses.push_back(p); });

    ad->Show();
    env.Frames(2);
    // The order matters as well as the content: opened, then the impression, then the payment.
    // 1500 micros are 0.0015 USD.
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 1500 USD"}));
    EXPECT_EQ(pauses, std::vector<bool>{true});
    ASSERT_NE(ads.CurrentView(), nullptr);
    EXPECT_EQ(ads.CurrentView()->Parent(), Svc::AdCanvas());
    EXPECT_FALSE(ad->CanShowAd());  // once only

    // Every touch reaches the ad, none the game.
    Eng::Node* hit = env.engine->GetInput().HitTest({360, 640});
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->IsChildOf(ads.CurrentView()));
    EXPECT_EQ(hit, Part("BodyButton"));
    ASSERT_TRUE(Part("BodyButton")->GetComponent<Eng::Button>()->Press());
    env.Frames(1);
    EXPECT_EQ(events.back(), "click");

    // No close before the countdown; the back key is taken, not passed on.
    EXPECT_FALSE(Part("CloseButton")->ActiveInHierarchy());
    env.engine->InjectEvent({Eng::PlatformEventType::Key, 0, 0, Eng::Key::Back});
    env.Frames(1);
    EXPECT_FALSE(env.engine->GetScreen().BackPressed());
    EXPECT_NE(ads.Current(), nullptr);
    // Waits out the countdown. The same back key that had no effect above now closes the ad, so
    // the key follows the close button's state.
    env.Seconds(5);
    EXPECT_TRUE(Part("CloseButton")->ActiveInHierarchy());

    env.engine->InjectEvent({Eng::PlatformEventType::Key, 0, 0, Eng::Key::Back});
    env.Frames(2);
    EXPECT_EQ(ads.Current(), nullptr);
    EXPECT_EQ(events.back(), "closed");
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    // The record of shown ads outlives the ad itself: Current() is already null, yet the click and
    // the close can still be read here.
    ASSERT_EQ(ads.Shown().size(), 1u);
    EXPECT_TRUE(ads.Shown()[0].clicked && ads.Shown()[0].closed);
    EXPECT_EQ(ads.Shown()[0].unit, kUnit);
    env.Frames(1);
    EXPECT_EQ(env.engine->GetInput().HitTest({360, 640}), gameButton);

    // Without the pause switch the app hears nothing.
    Svc::Config().Set("mobileAds.pauseApp", false);
    // A fresh load is needed because an ad can be shown only once. The pause list still holds the
    // two entries from the first ad and must not grow through this whole show and close.
    auto next = LoadInterstitial();
    next->Show();
    env.Seconds(6);
    ads.CloseCurrent();
    env.Frames(2);
    EXPECT_EQ(pauses.size(), 2u);
}

TEST_F(MobileAdsTest, RewardedEarnsWhenTheCountdownEndsNotWhenClosedEarlier) {
    Svc::MobileAds::SetRaiseAdEventsOnMainThread(true);
    Svc::Config().Set("mobileAds.rewarded.countdown", 3);
    // The countdown is 3 s, so closing after 2.5 s must earn nothing and closing after 3.2 s
    // exactly one reward. A count is kept rather than a flag so that a reward given twice would
    // fail too.
    for (double closeAfter : {2.5, 3.2}) {
        std::shared_ptr<Svc::RewardedAd> ad;
        Svc::RewardedAd::Load(kUnit, {}, [&](auto a, auto) { ad = a; });
        env.Seconds(1.1);
        ASSERT_TRUE(ad);
        int rewards = 0;
        bool closed = false;
        ad->OnAdFullScreenContentClosed = [&] { closed = true; };
        ad->Show([&](Svc::Reward) { ++rewards; });
        env.Frames(1);
        ASSERT_TRUE(Part("CloseButton")->ActiveInHierarchy());  // a rewarded ad may be closed at once
        env.Seconds(closeAfter);
        ASSERT_TRUE(Part("CloseButton")->GetComponent<Eng::Button>()->Press());
        env.Frames(2);
        EXPECT_TRUE(closed);
        EXPECT_EQ(rewards, closeAfter > 3 ? 1 : 0) << closeAfter;
        EXPECT_EQ(ads.Shown().back().rewarded, closeAfter > 3);
    }
}

TEST_F(MobileAdsTest, BannerStripAtTheBottomReloadsEveryMinute) {
    Svc::MobileAds::SetRaiseAdEventsOnMainThread(true);
    env.engine->GetScreen().SetSize(720, 1280);
    auto banner = Svc::BannerView::Create(kUnit, Svc::AdSize::AnchoredAdaptive(false), Svc::AdPosition::Bottom);
    EXPECT_EQ(banner->Size(), (Svc::AdSize{360, 54, true}));  // 15% of 360 dp, within 50..90
    int loaded = 0, impressions = 0, paid = 0;
    banner->OnBannerAdLoaded = [&] { ++loaded; };
    banner->OnAdImpressionRecorded = [&] { ++impressions; };
    banner->OnAdPaid = [&](Svc::AdValue) { ++paid; };
    // The handlers are attached before the load, so that the first loaded, impression and paid
    // events are counted.
    banner->LoadAd({});
    env.Seconds(0.6);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(impressions, 1);  // visible once loaded, as the library's banners are
    ASSERT_EQ(ads.ShownBanner(), banner.get());
    Eng::Node* strip = Svc::AdCanvas()->Find("TestBanner");
    ASSERT_NE(strip, nullptr);
    const Eng::RectF r = strip->ScreenRect();
    EXPECT_NEAR(r.h, 54 * 2, 1);  // 54 dp at 320 dpi
    // Screen coordinates run downwards, so the top edge plus the height must give the screen
    // height: 1172 + 108 = 1280.
    EXPECT_NEAR(r.y + r.h, 1280, 1);
    EXPECT_NEAR(r.w, 720, 1);
    EXPECT_FLOAT_EQ(banner->GetHeightInPixels(), 108);

    // Hiding takes the strip off the screen but leaves the reload timer running, which is why a
    // second load is counted while nothing is visible.
    banner->Hide();
    EXPECT_EQ(ads.ShownBanner(), nullptr);
    EXPECT_FALSE(strip->ActiveInHierarchy());
    env.Seconds(60.5);  // the reload a minute after the answer, and its own latency
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(ads.LoadsStarted(Svc::AdFormat::Banner), 2u);
    EXPECT_EQ(impressions, 1);  // hidden: no impression
    // The ad loaded while hidden has its impression and payment recorded now, on becoming visible,
    // which takes both counts from 1 to 2.
    banner->Show();
    env.Frames(2);
    EXPECT_EQ(impressions, 2);
    EXPECT_EQ(paid, 2);
    // Also ends the reload: 61 s would have been enough for a third load. The strip node is gone
    // from the canvas, so the pointer found earlier must not be used past this call.
    banner->Destroy();
    env.Seconds(61);
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(Svc::AdCanvas()->Find("TestBanner"), nullptr);

    // Standard size, and the landscape adaptive one.
    EXPECT_EQ(Svc::AdSize::Banner(), (Svc::AdSize{320, 50, false}));
    // The long side gives the width, 1280 px / 2 = 640 dp, and the height stays 54 because the
    // short side is still 360 dp.
    EXPECT_EQ(Svc::AdSize::AnchoredAdaptive(true), (Svc::AdSize{640, 54, true}));
}

TEST_F(MobileAdsTest, Quirks) {
    Svc::MobileAds::SetRaiseAdEventsOnMainThread(true);
    // A double callback.
    Svc::Config().Set("mobileAds.quirks.doubleCallback", true);
    int answers = 0;
    Svc::InterstitialAd::Load(kUnit, {}, [&](auto, auto) { ++answers; });
    env.Seconds(1.1);
    EXPECT_EQ(answers, 2);
    // Each quirk is switched off before the next is tried, since a setting stays in force for the
    // rest of the test.
    Svc::Config().Set("mobileAds.quirks.doubleCallback", false);

    // A load answered after a newer one for the same unit.
    Svc::Config().Set("mobileAds.quirks.lateLoad", true);
    std::vector<int> order;
    // The first load has a head start of 0.5 s and would normally answer first. With the quirk on
    // it must come after the second, giving 2, 1.
    Svc::InterstitialAd::Load(kUnit, {}, [&](auto, auto) { order.push_back(1); });
    env.Seconds(0.5);
    Svc::InterstitialAd::Load(kUnit, {}, [&](auto, auto) { order.push_back(2); });
    env.Seconds(1.1);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    Svc::Config().Set("mobileAds.quirks.lateLoad", false);
    // The same two loads with the quirk off give 1, 2, which shows that the reversal came from the
    // switch and not from the timing.
    order.clear();
    Svc::InterstitialAd::Load(kUnit, {}, [&](auto, auto) { order.push_back(1); });
    env.Seconds(0.5);
    Svc::InterstitialAd::Load(kUnit, {}, [&](auto, auto) { order.push_back(2); });
    env.Seconds(1.1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    // The reward after the close.
    Svc::Config().Set("mobileAds.quirks.rewardAfterClose", true);
    Svc::Config().Set("mobileAds.rewarded.countdown", 1);
    std::shared_ptr<Svc::RewardedAd> ad;
    Svc::RewardedAd::Load(kUnit, {}, [&](auto a, auto) { ad = a; });
    env.Seconds(1.1);
    ASSERT_TRUE(ad);
    order.clear();
    ad->OnAdFullScreenContentClosed = [&] { order.push_back(0); };
    ad->Show([&](Svc::Reward) { order.push_back(1); });
    // 1.5 s is past the 1 s countdown, so the reward would normally be in by now. The list must
    // still be empty: the quirk holds it until the close, and then 0 comes before 1.
    env.Seconds(1.5);
    EXPECT_TRUE(order.empty());
    ads.CloseCurrent();
    env.Frames(2);
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
}

TEST_F(MobileAdsTest, DestroyedAdsCallNothingAndLeaveTheScreen) {
    auto ad = LoadInterstitial();
    ASSERT_TRUE(ad);
    bool called = false;
    ad->OnAdFullScreenContentOpened = [&] { called = true; };
    ad->OnAdFullScreenContentClosed = [&] { called = true; };
    std::vector<bool> pauses;
    env.engine->GetScreen().onPause.Add([&](bool p) { pauses.push_back(p); });
    ad->Show();
    // No frame runs between Show and Destroy, so the opened event is still waiting and must be
    // dropped.
    ad->Destroy();  // before the open reached the app
    env.Frames(3);
    EXPECT_FALSE(called);
    EXPECT_EQ(ads.Current(), nullptr);
    EXPECT_EQ(ads.CurrentView(), nullptr);
    // The ad's own handlers stay silent, but the pause notices still come as a pair; without the
    // false the app would remain paused.
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

TEST_F(MobileAdsTest, PartnerConsentInspectorAndMute) {
    // Empty means the app has not said anything, which is kept apart from an explicit false, the
    // value set on the next line.
    EXPECT_FALSE(ads.Consent().ironSource.has_value());
    Svc::MobileAds::IronSourceSetConsent(false);
    Svc::MobileAds::AppLovinSetHasUserConsent(true);
    Svc::MobileAds::UnityAdsSetMetaData("gdpr", "consent", "false");
    Svc::MobileAds::PangleSetGDPRConsent(0);
    const Svc::PartnerConsent c = ads.Consent();
    EXPECT_EQ(c.ironSource, false);
    EXPECT_EQ(c.appLovin, true);
    EXPECT_EQ(c.unityGdprConsent, "false");
    EXPECT_EQ(c.pangle, 0);

    Svc::MobileAds::SetRaiseAdEventsOnMainThread(true);
    // The outer optional tells whether the callback ran and the inner one whether it carried an
    // error, so an answer without an error differs from no answer.
    std::optional<std::optional<Svc::AdError>> closed;
    Svc::MobileAds::OpenAdInspector([&](std::optional<Svc::AdError> e) { closed = e; });
    env.Frames(1);
    ASSERT_TRUE(closed.has_value());
    EXPECT_TRUE(closed->has_value());  // not initialised yet
    Svc::MobileAds::Initialize(nullptr);
    env.Seconds(0.6);
    // Cleared so that the first answer cannot pass for the second.
    closed.reset();
    Svc::MobileAds::OpenAdInspector([&](std::optional<Svc::AdError> e) { closed = e; });
    env.Frames(1);
    ASSERT_TRUE(closed.has_value());
    EXPECT_FALSE(closed->has_value());
    // Two calls were made but only the one after initialisation counts as an open.
    EXPECT_EQ(ads.InspectorOpens(), 1);
    Svc::MobileAds::SetApplicationMuted(true);
    EXPECT_TRUE(ads.Muted());
}
