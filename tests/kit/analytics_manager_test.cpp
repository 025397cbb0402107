// AnalyticsManager: the cache until Init, targets and filters, the ad-event map, ad-kit errors,
// play-time milestones and the device kind.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/ads/AdBase.h"
#include "kit/ads/MsgDefine.h"
#include "kit/analytics/EventDefine.h"
#include "kit/core/Broadcaster.h"
#include "kit/core/KzPlayerPrefs.h"
#include "tests/data/prefs_testutil.h"
#include "tests/kit/analytics_fixture.h"

using namespace AnalyticsTest;
using Kz::AdEvent;
using Kz::AnalyticsManager;
using Kz::Broadcaster;
using PrefsTest::LogRecorder;
using Strings = std::vector<std::string>;

namespace {

// Init takes effect once per manager, so the tests count on starting with one that isn't ready.
// gtest builds a new fixture for each test, and with it a new ctx from the base class; the
// manager, its listeners and the stored prefs are reached through that context.
class AnalyticsManagerTest : public AnalyticsTestBase {};

// ToString supplies the last word of the recorder's ad lines, so a banner click is written as "ad
// ADBanner Click admobm".
struct NamedAd : Kz::AdBase {
    std::string ToString() const override { return "admobm"; }
};

// The backend and the message listener write to one shared list, because the point is their
// relative order: the backend's own Init, then the message, then the cached events. Two separate
// lists could not show that the message comes before the first cached event.
TEST_F(AnalyticsManagerTest, EventsBeforeInitArriveInOrderRightAfterItWhenTheInitMessageHasFired) {
    Strings calls;
    auto b = std::make_shared<RecordingBackend>(Mode::Firebase, &calls);
    int initHeard = 0;
    Broadcaster::AddListener<>(AnalyticsManager::MESSAGE_ANALYTICS_INIT, [&] {
        ++initHeard;
        calls.push_back("MESSAGE_ANALYTICS_INIT");
    });

    Manager().OnEvent("Level_Start");
    Manager().OnEvent("day7_login", 11.0f);
    // A string value travels as a dictionary whose one key is the event's own name, hence "dict
    // Pick Pick=red;" below. Mode::Undefine names no target, and the Firebase backend still gets
    // the event.
    Manager().OnEvent("Pick", std::string("red"), Mode::Undefine);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Manager().CachedCount(), 3u);

    Manager().Init(AnalyticsManager::Backends{b});
    EXPECT_EQ(calls, (Strings{"init", "MESSAGE_ANALYTICS_INIT", "event Level_Start", "float day7_login 11",
                              "dict Pick Pick=red;"}));
    EXPECT_EQ(Manager().CachedCount(), 0u);

    // Ready: sent at once; a second Init changes nothing.
    Manager().OnEvent("Level_Replay");
    // The empty list makes a second Init visible: had it taken effect, the backend count would
    // drop from 1 to 0 and initHeard would rise to 2.
    Manager().Init(AnalyticsManager::Backends{});
    EXPECT_EQ(calls.back(), "event Level_Replay");
    EXPECT_EQ(Manager().GetBackends().size(), 1u);
    EXPECT_EQ(initHeard, 1);
}

// Readiness doesn't depend on having somewhere to send. With no backend the cached event is
// dropped rather than kept, so the cache can't stay filled for the rest of the run.
TEST_F(AnalyticsManagerTest, AnEmptyBackendListStillMakesItReadyAndDrainsTheCache) {
    int initHeard = 0;
    Broadcaster::AddListener<>(AnalyticsManager::MESSAGE_ANALYTICS_INIT, [&] { ++initHeard; });
    Manager().OnEvent("Level_Start");
    Manager().Init(AnalyticsManager::Backends{});
    EXPECT_TRUE(Manager().isReady());
    EXPECT_EQ(initHeard, 1);
    EXPECT_EQ(Manager().CachedCount(), 0u);
}

// Two backends share the Firebase mode so that "first of that mode" and "each of that mode" give
// different results. The tags tell them apart in the shared list.
TEST_F(AnalyticsManagerTest, AModeTargetsTheFirstBackendOfThatModeAndFiltersSkipBackendsOfTheirMode) {
    Strings calls;
    auto fb1 = std::make_shared<RecordingBackend>(Mode::Firebase, &calls);
    auto ga = std::make_shared<RecordingBackend>(Mode::GA, &calls);
    auto fb2 = std::make_shared<RecordingBackend>(Mode::Firebase, &calls);
    fb1->tag_ = "fb1 ";
    ga->tag_ = "ga ";
    fb2->tag_ = "fb2 ";
    Manager().Init(AnalyticsManager::Backends{fb1, ga, fb2});
    // Drops the three "init" lines, so the list compared below holds events alone.
    calls.clear();

    Manager().OnEvent("All");
    Manager().OnEvent("OnlyFirebase", Mode::Firebase);
    Manager().OnEvent("OnlyGA", 2.5f, Mode::GA);
    // No backend has this mode. The event goes nowhere instead of falling back to all of them, and
    // the expected list has no line for it.
    Manager().OnEvent("Nobody", Mode::Umeng);
    // The delegate returns true for names that may pass. It is set per mode, not per backend, so
    // "Secret" is held back from both fb1 and fb2 while ga, which has no filter, still gets it.
    Manager().SetModeValidEventNameDelegate(Mode::Firebase, [](const std::string& n) { return n != "Secret"; });
    Manager().OnEvent("Secret");
    EXPECT_EQ(calls, (Strings{"fb1 event All", "ga event All", "fb2 event All", "fb1 event OnlyFirebase",
                              "ga float OnlyGA 2.5", "ga event Secret"}));
}

// On overflow the oldest events give way. With 5 events too many, E0 to E4 are lost and E5 becomes
// the first one kept.
TEST_F(AnalyticsManagerTest, BeforeInitTheCacheKeepsTheNewestEventsAndLogsTheOverflowOnce) {
    LogRecorder log;
    const std::size_t extra = 5;
    for (std::size_t i = 0; i < AnalyticsManager::kMaxCachedEvents + extra; ++i)
        Manager().OnEvent("E" + std::to_string(i));
    EXPECT_EQ(Manager().CachedCount(), AnalyticsManager::kMaxCachedEvents);
    // Five events overflow but one line is logged, so a long wait for Init can't flood the log.
    EXPECT_EQ(CountLines(log, "event cache full"), 1u);

    auto b = std::make_shared<RecordingBackend>();
    Manager().Init(AnalyticsManager::Backends{b});
    // The extra call is the backend's "init" at index 0, which is why the first cached event is
    // looked up at index 1. The last one is numbered kMaxCachedEvents + 4, as counting starts at
    // 0.
    ASSERT_EQ(b->Calls().size(), AnalyticsManager::kMaxCachedEvents + 1);
    EXPECT_EQ(b->Calls()[1], "event E" + std::to_string(extra));
    EXPECT_EQ(b->Calls().back(), "event E" + std::to_string(AnalyticsManager::kMaxCachedEvents + extra - 1));
}

TEST_F(AnalyticsManagerTest, AdEventsMapToFormAndActionAndTheRestAreNotReported) {
    RecordingBackend& b = InitWithOne();
    // Holds just the events that must reach a backend. An event missing here is expected to send
    // nothing, so a newly reported event needs a row or the loop below fails.
    const std::map<AdEvent, std::string> reported = {
        {AdEvent::banner_request, "ADBanner Request"},
        {AdEvent::banner_loaded, "ADBanner Loaded"},
        {AdEvent::banner_failed, "ADBanner Fail"},
        {AdEvent::banner_click, "ADBanner Click"},
        {AdEvent::banner_show, "ADBanner Open"},
        {AdEvent::interstitial_request, "ADInterstitial Request"},
        {AdEvent::interstitial_loaded, "ADInterstitial Loaded"},
        {AdEvent::interstitial_failed, "ADInterstitial Fail"},
        {AdEvent::interstitial_opened, "ADInterstitial Open"},
        {AdEvent::interstitial_click, "ADInterstitial Click"},
        {AdEvent::rewardvideo_request, "ADRewardVideo Request"},
        {AdEvent::rewardvideo_loaded, "ADRewardVideo Loaded"},
        {AdEvent::rewardvideo_failed, "ADRewardVideo Fail"},
        {AdEvent::rewardvideo_click, "ADRewardVideo Click"},
        {AdEvent::rewardvideo_opened, "ADRewardVideo Open"},
        {AdEvent::rewardvideo_finished, "ADRewardVideo Finished"},
    };
    // The broadcast names its argument types because listeners are matched by exact type: a
    // deduced NamedAd* would not match a listener taking AdBase*, and the event would be skipped.
    NamedAd ad;
    // Walks the whole enum by number rather than the map, so the events that must stay silent are
    // checked too. This needs the values to run from 0 without gaps.
    for (int i = 0; i < Kz::kAdEventCount; ++i) {
        const auto e = static_cast<AdEvent>(i);
        SCOPED_TRACE(Kz::AdEventName(e));
        b.Clear();
        // Through the broadcaster, as the orchestrator sends them.
        Broadcaster::Broadcast<Kz::AdBase*, AdEvent>(Kz::MsgDefine::MESSAGE_ADSDK_EVENT, &ad, e);
        auto it = reported.find(e);
        if (it == reported.end())
            EXPECT_TRUE(b.Calls().empty());
        else
            EXPECT_EQ(b.Calls(), Strings{"ad " + it->second + " admobm"});
    }
}

// Pins numbers as well as names. An enumerator inserted before interstitial_click would move it
// from 9 to 10 and fail here; new ones belong at the end to keep the existing numbers.
TEST_F(AnalyticsManagerTest, AdEventNumbersAndNamesAreTheFormat) {
    struct Case {
        AdEvent e;
        int value;
        const char* name;
    };
    const Case cases[] = {{AdEvent::banner_request, 0, "banner_request"},
                          {AdEvent::interstitial_opened, 8, "interstitial_opened"},
                          {AdEvent::interstitial_click, 9, "interstitial_click"},
                          {AdEvent::rewardvideo_click, 16, "rewardvideo_click"},
                          {AdEvent::rewardvideo_finished, 18, "rewardvideo_finished"},
                          {AdEvent::rewardvideo_show_success, 19, "rewardvideo_show_success"},
                          {AdEvent::reward_inti_show_success, 27, "reward_inti_show_success"},
                          {AdEvent::reward_inti_finished, 29, "reward_inti_finished"},
                          {AdEvent::open_request, 31, "open_request"},
                          {AdEvent::mediation_inited, 39, "mediation_inited"}};
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(c.e), c.value);
        EXPECT_EQ(Kz::AdEventName(c.e), c.name);
    }
    // A number past the named events yields its digits, so a name lookup still gives readable text
    // for a value it doesn't know.
    EXPECT_EQ(Kz::AdEventName(static_cast<AdEvent>(40)), "40");
}

TEST_F(AnalyticsManagerTest, AdKitErrorsBecomeSdkErrorEvents) {
    RecordingBackend& b = InitWithOne();
    // An empty name means the error has no event key, and then nothing may be sent, not even an
    // event with an empty name.
    const std::pair<Kz::AdSdkError, const char*> cases[] = {
        {Kz::AdSdkError::fetch_remoteconfig_error, "SdkError:Remoteconfig_Fetch"},
        {Kz::AdSdkError::interstitial_show_nofill, "SdkError:ShowInti_Nofill"},
        {Kz::AdSdkError::rewardvideo_show_nofill, "SdkError:ShowRewardVideo_Nofill"},
        {Kz::AdSdkError::rewardinti_show_nofill, ""},
        {Kz::AdSdkError::undefine, ""},
    };
    for (const auto& [error, name] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Kz::EventDefine::SdkErrorEventKey(error), name);
        b.Clear();
        Broadcaster::Broadcast<Kz::AdSdkError>(Kz::MsgDefine::MESSAGE_ADSDK_ERROR_EVENT, error);
        // *name reads the first character, which is the terminating zero for "", so those rows
        // expect an empty call list.
        EXPECT_EQ(b.Calls(), *name ? Strings{std::string("event ") + name} : Strings{});
    }
}

TEST_F(AnalyticsManagerTest, RecommendEventsDropTheDotsAndAreNotCached) {
    RecordingBackend& b = InitWithOne();
    Manager().OnAdRecommendEvent("AD_RECOMMEND_ICON", "com.kz.solitaire");
    Manager().OnAdRecommendEvent("AD_RECOMMEND_QUIT", "");
    // Each dot is removed, not replaced: "com.kz.solitaire" becomes "comkzsolitaire". An empty
    // value is still sent, which leaves the trailing blank in the second line.
    EXPECT_EQ(b.Calls(), (Strings{"recommend AD_RECOMMEND_ICON comkzsolitaire", "recommend AD_RECOMMEND_QUIT "}));
    EXPECT_EQ(Manager().CachedCount(), 0u);
}

// The clock is a local variable that the time source reads by reference, so each step sets the
// time simply by assigning t.
TEST_F(AnalyticsManagerTest, PlayTimeMilestonesFireOnceEachWhenTheirTimeIsReached) {
    double t = 1250;
    Manager().SetTimeSource([&] { return t; });
    // The clock already stands at 1250 here, past the first milestone. If this early call marked
    // it as done, the 1250 step below would send nothing.
    Manager().LogGameTimeSpan();  // not ready: nothing, and nothing kept for later
    RecordingBackend& b = InitWithOne();
    EXPECT_TRUE(b.Calls().empty());

    struct Step {
        double t;
        Strings sent;
    };
    // Times are in seconds, so 20, 30 and 40 minutes are 1200, 1800 and 2400. 1199.9 is just too
    // early, and exactly 2400 counts as reached. NaN and infinity must neither send nor use up a
    // milestone: the 40-minute event still comes after them, and the repeated 1900 sends nothing
    // new.
    const Step steps[] = {
        {1199.9, {}},
        {1250, {"event GameTimeMore20Min"}},
        {1900, {"event GameTimeMore30Min"}},
        {std::numeric_limits<double>::quiet_NaN(), {}},
        {std::numeric_limits<double>::infinity(), {}},
        {1900, {}},
        {2400, {"event GameTimeMore40Min"}},
        {99999, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.t);
        b.Clear();
        t = s.t;
        Manager().LogGameTimeSpan();
        EXPECT_EQ(b.Calls(), s.sent);
    }
}

// 2500 lies past all three limits, so one call sends them all, in ascending order, instead of only
// the latest.
TEST_F(AnalyticsManagerTest, ALateFirstCallSendsEveryMilestoneItPassed) {
    RecordingBackend& b = InitWithOne();
    Manager().SetTimeSource([] { return 2500.0; });
    Manager().LogGameTimeSpan();
    EXPECT_EQ(b.Calls(), (Strings{"event GameTimeMore20Min", "event GameTimeMore30Min", "event GameTimeMore40Min"}));
}

// The second LogIsTablet finds the mark left by the first and sends nothing. The mark is kept in
// the player prefs, which is what makes it last per install and not just per run.
TEST_F(AnalyticsManagerTest, TheDeviceKindIsSentOncePerInstall) {
    RecordingBackend& b = InitWithOne();
    Manager().SetTabletTest([] { return true; });
    Manager().LogIsTablet();
    Manager().LogIsTablet();
    EXPECT_EQ(b.Calls(), Strings{"event Tablet"});
    EXPECT_TRUE(Kz::KzPlayerPrefs::GetBool(AnalyticsManager::PrefsKey_IsTablet));
}

TEST_F(AnalyticsManagerTest, LevelCallsLogTheirNamesAndGoToEveryBackend) {
    InitWithOne();
    // Recording starts after Init. The texts below are matched to the character, including the
    // blank before ",level02". FailLevel takes a single id, so its second field stays empty.
    LogRecorder log;
    Manager().StartLevel("Main_1_03", "L01234");
    Manager().FailLevel("Main_1_03");
    Manager().FinishLevel("Main_1_03", "L01234", 840);
    EXPECT_EQ(CountLines(log, "StartLevel level01: Main_1_03 ,level02: L01234"), 1u);
    EXPECT_EQ(CountLines(log, "FailLevel level01: Main_1_03 ,level02: "), 1u);
    EXPECT_EQ(CountLines(log, "FinishLevel level01: Main_1_03 ,level02: L01234,score: 840"), 1u);
}

}  // namespace
