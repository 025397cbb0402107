// The extra AdMob placements for new players: the remote record, the stored record, which unit is
// requested on which day since install, and how its interstitial is shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kit/ads/AdConfig.h"
#include "kit/ads/AdSdk.h"
#include "kit/ads/AdmobExtraMgr.h"
#include "kit/ads/MsgDefine.h"
#include "kit/ads/RateController.h"
#include "kit/core/Broadcaster.h"
#include "kit/core/KzPlayerPrefs.h"
#include "services/MobileAds.h"
#include "services/WallClock.h"
#include "tests/kit/ads_fixture.h"
#include "tests/kit/analytics_fixture.h"

namespace {

using Kz::AdmobExtraConfig;
using Kz::AdmobExtraMgr;
using Kz::AdmobExtraSave;
namespace fs = std::filesystem;

// Interstitials load in half a second and can be closed at once.
constexpr const char* kServices =
    R"({"mobileAds": {"interstitial": {"latency": 0.5, "countdown": 0}, "appOpen": {"latency": 2, "countdown": 0}}})";

// A remote configuration that answers string reads (the local defaults never do).
class Remote : public Kz::RemoteConfigProvider {
public:
    // Keyed by configuration name. A key that is not in the map reads as an empty string, and only
    // HasKey tells it from one stored empty.
    std::map<std::string, std::string> values;
    bool Ready() override { return true; }
    std::string GetValue(const std::string& key) override { return StringValue(key); }
    std::string StringValue(const std::string& key) override {
        auto it = values.find(key);
        return it == values.end() ? "" : it->second;
    }
    bool HasKey(const std::string& key) override { return values.count(key) != 0; }
};

// One run of the app: a context on `root`, the remote configuration, a Firebase backend and one of
// another kind, and the manager started with `played` games behind the player.
struct AppRun {
    // Everything the manager reads at start has to be in place before mgr.Init() on the last line:
    // the remote provider, the analytics backends, the stored record and the count of games
    // played. Leaving out `record` keeps whatever an earlier run stored on the same `root`.
    explicit AppRun(const fs::path& root, std::int32_t played = 0, std::optional<std::string> remoteExtra = std::nullopt,
                 std::optional<std::string> record = std::nullopt)
        : env(root, kServices) {
        auto r = std::make_shared<Remote>();
        // With no remoteExtra the key stays absent, so the manager keeps its built-in units.
        if (remoteExtra) r->values["admob_extra_config"] = *remoteExtra;
        Kz::AdConfig& c = Kz::AdConfig::Instance();
        c.remoteConfig = r;
        c.ready = true;
        firebase = std::make_shared<AnalyticsTest::RecordingBackend>(Kz::AnalyticsAbstract::Mode::Firebase);
        other = std::make_shared<AnalyticsTest::RecordingBackend>(Kz::AnalyticsAbstract::Mode::Thinking);
        // Both backends hear the same manager, so a test can prove that the extra events reach the
        // Firebase one and not the other.
        Kz::AnalyticsManager::Instance().Init(Kz::AnalyticsManager::Backends{firebase, other});
        if (record) Kz::KzPlayerPrefs::SaveString(AdmobExtraSave::PrefsKey, *record);
        // `played` is captured by value, because the callback outlives this constructor.
        mgr.playTimeCallback = [played] { return played; };
        mgr.Init();
    }
    // Broadcasts straight to the listeners and not through the AdSdk event queue, so the manager
    // has handled the report by the time this returns. Tests can therefore check requestedUnits
    // without running a frame.
    void MediationInited() {
        Kz::Broadcaster::Broadcast<Kz::AdBase*, Kz::AdEvent>(Kz::MsgDefine::MESSAGE_ADSDK_EVENT, nullptr,
                                                             Kz::AdEvent::mediation_inited);
    }
    // Keeps the recorded calls that begin with "event extra_" and cuts the six characters of
    // "event ", so "event extra_sdk_inited" becomes "extra_sdk_inited". Order is kept, which lets
    // tests compare whole sequences.
    std::vector<std::string> FirebaseEvents() const {
        std::vector<std::string> out;
        for (const std::string& c : firebase->Calls())
            if (c.rfind("event extra_", 0) == 0) out.push_back(c.substr(6));
        return out;
    }

    // Members are built in this order and destroyed in reverse. `env` comes first so that the
    // context exists when the initializer of `mgr` calls Instance(), and it is torn down last.
    SvcTest::Env env;
    PrefsTest::LogRecorder log;
    std::shared_ptr<AnalyticsTest::RecordingBackend> firebase, other;
    AdmobExtraMgr& mgr = AdmobExtraMgr::Instance();
};

// Builds a stored record for a new player whose first login was `days` before the default start of
// the clock: 3 days gives now - 259200. A negative count puts the login in the future. `dayList`
// is raw JSON such as "[1]", and an empty one leaves the member out altogether. SpOnceRequest is
// false, so the first-day request counts as already spent.
std::string RecordInstalledDaysAgo(std::int64_t days, const std::string& dayList = "") {
    const std::int64_t now = Svc::WallClock::kDefaultStart;
    return R"({"NewUser":true,"FirstLogin":)" + std::to_string(now - days * 86400) + R"(,"SpOnceShow":false,)" +
           (dayList.empty() ? "" : R"("ISOnceShowDayList":)" + dayList + ",") + R"("SpOnceRequest":false})";
}

TEST(AdmobExtraConfig, ARemoteRecordCopiesEveryFieldAndAMissingOneIsEmpty) {
    // The unknown member, an array at that, must not make the parse fail.
    const auto full = AdmobExtraConfig::Parse(
        R"({"SpOnce":"sp","ISOnce":"a","ISOnce2":"b","ISOnce3":"c","ISOnce4":"d","ISOnce5":"e","ISOnce6":"f",
            "SpISOnceOn":false,"ISOnceDayOn":true,"LoadingMaxSeconds":12,"Unknown":[1]})");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->DayUnits(), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
    EXPECT_EQ(full->SpOnce, "sp");
    EXPECT_FALSE(full->SpISOnceOn);
    EXPECT_EQ(full->LoadingMaxSeconds, 12);

    const auto partial = AdmobExtraConfig::Parse(R"({"ISOnce4":"d","ISOnceDayOn":true})");
    ASSERT_TRUE(partial);
    // Units sit at the index of their day, so ISOnce4 alone fills index 3 and the gaps before it
    // stay as empty strings instead of closing up.
    EXPECT_EQ(partial->DayUnits(), (std::vector<std::string>{"", "", "", "d", "", ""}));
    EXPECT_FALSE(partial->SpISOnceOn);
    EXPECT_EQ(partial->LoadingMaxSeconds, 0);

    // Covers empty text, broken JSON, values that are not objects, wrong member types, a fraction,
    // and 4294967296, which is 2^32 and would turn into 0 if it were cut to 32 bits.
    for (const char* bad : {"", "{", "[]", "\"text\"", R"({"ISOnce":5})", R"({"SpISOnceOn":"yes"})",
                            R"({"LoadingMaxSeconds":1.5})", R"({"LoadingMaxSeconds":4294967296})"}) {
        // Declared inside the loop so that a reason left by one case cannot satisfy the next.
        std::string why;
        EXPECT_FALSE(AdmobExtraConfig::Parse(bad, &why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }

    // Built in: a unit for days 0 to 4, none for day 5, and no day outside 0 .. 5.
    const AdmobExtraConfig builtIn;
    for (int day : {0, 1, 2, 3, 4}) EXPECT_TRUE(Svc::MobileAds::IsValidUnitId(builtIn.DayUnit(day))) << day;
    for (int day : {-1, 5, 6, 400}) EXPECT_EQ(builtIn.DayUnit(day), "") << day;
    EXPECT_EQ(builtIn.LoadingMaxSeconds, 8);
}

TEST(AdmobExtraSave, MembersInOrderADayListOnlyOnceThereIsOneAnd64BitTimes) {
    AdmobExtraSave s;
    s.NewUser = true;
    s.FirstLogin = 4102444800;  // 2100-01-01, past the int32 range
    // Compared as text, so the order of the members counts as well as their values, and an unset
    // day list must be absent, not written as [].
    EXPECT_EQ(s.ToJson(), R"({"NewUser":true,"FirstLogin":4102444800,"SpOnceShow":false,"SpOnceRequest":false})");
    s.AddDay(3);
    // A repeated day changes nothing: the list below is [3], not [3,3].
    s.AddDay(3);
    EXPECT_EQ(s.ToJson(),
              R"({"NewUser":true,"FirstLogin":4102444800,"SpOnceShow":false,"ISOnceShowDayList":[3],"SpOnceRequest":false})");
    const auto back = AdmobExtraSave::FromJson(s.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->FirstLogin, 4102444800);
    EXPECT_TRUE(back->DayRequested(3));

    // The numbers fail on range: 1e30 does not fit 64 bits, and the day 3000000000 is above the
    // int32 maximum of 2147483647. One bad element rejects the whole record.
    for (const char* bad : {"{", "null", R"({"NewUser":1})", R"({"FirstLogin":"now"})", R"({"FirstLogin":1e30})",
                            R"({"ISOnceShowDayList":{"a":1}})", R"({"ISOnceShowDayList":[1,"2"]})",
                            R"({"ISOnceShowDayList":[3000000000]})"})
        EXPECT_FALSE(AdmobExtraSave::FromJson(bad)) << bad;
}

TEST(AdmobExtraMgr, AFreshInstallRequestsTheDayZeroUnitOnceAndARestartThatDayNothing) {
    // Both runs share this folder. The inner scope ends the first run before the second opens the
    // same stored record.
    const fs::path root = SvcTest::FreshDir("extra-fresh");
    {
        AppRun run(root);
        EXPECT_TRUE(run.mgr.save.NewUser);
        // True means the first-day request is still to be made. It turns false once the mediation
        // report has triggered it.
        EXPECT_TRUE(run.mgr.IsSpOnceRequest());
        EXPECT_EQ(run.mgr.save.FirstLogin, Svc::Clock().NowSeconds());
        EXPECT_EQ(run.mgr.dayFromInstall, 0);
        run.MediationInited();
        run.MediationInited();  // a second adapter's report
        EXPECT_EQ(run.mgr.requestedUnits, std::vector<std::string>{AdmobExtraConfig{}.ISOnce});
        EXPECT_FALSE(run.mgr.IsSpOnceRequest());
        // The built-in splash unit is empty.
        EXPECT_TRUE(run.mgr.IsSplashAdLoadFaild());
        EXPECT_TRUE(run.log.Has("AdmobExtraMgr RequestSplashAd Error. unitId is empty!"));
        // The request is out but the half-second load has not finished, as no game time has passed
        // yet. The one second below is enough for it.
        EXPECT_FALSE(run.mgr.IsInterstitialAdAvailable());
        run.env.Seconds(1);
        EXPECT_TRUE(run.mgr.IsInterstitialAdAvailable());
        // Two reports gave a single extra_sdk_inited. The number in the loaded event is the day
        // plus one, so day 0 reports as extra_inti1.
        EXPECT_EQ(run.FirebaseEvents(), (std::vector<std::string>{"extra_sdk_inited", "extra_inti1_loaded"}));
        for (const std::string& c : run.other->Calls()) EXPECT_EQ(c.find("extra_"), std::string::npos) << c;
        // Reads the stored record, not the one in memory: the spent request must survive a
        // restart, which the second run relies on.
        EXPECT_FALSE(AdmobExtraSave::Load()->SpOnceRequest);
    }
    // A game has been played by now, but the stored record decides, so the player is still a new
    // user.
    AppRun again(root, /*played=*/1);
    again.MediationInited();
    again.env.Seconds(1);
    EXPECT_TRUE(again.mgr.requestedUnits.empty());
    EXPECT_TRUE(again.mgr.save.NewUser);
    // Day 0 is tracked by SpOnceRequest and never enters the day list, so the list is still unset.
    EXPECT_FALSE(again.mgr.save.ISOnceShowDayList);
}

TEST(AdmobExtraMgr, EachLaterDayRequestsItsOwnUnitAtMostOnce) {
    const AdmobExtraConfig builtIn;
    // `recorded` is the stored list after the report. std::nullopt means the member is absent,
    // which differs from an empty list.
    const struct {
        std::int64_t day;
        const char* dayList;
        std::vector<std::string> requested;
        std::optional<std::vector<std::int32_t>> recorded;
    } cases[] = {
        {1, "", {builtIn.ISOnce2}, std::vector<std::int32_t>{1}},
        {3, "", {builtIn.ISOnce4}, std::vector<std::int32_t>{3}},
        {3, "[1]", {builtIn.ISOnce4}, std::vector<std::int32_t>{1, 3}},
        {3, "[3]", {}, std::vector<std::int32_t>{3}},
        {5, "", {}, std::nullopt},  // no built-in unit: nothing loads, the day is not recorded
        {6, "", {}, std::nullopt},
        {-2, "", {}, std::nullopt},  // the clock was set back before the install
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.day) + " " + c.dayList);
        // Seven games played would rule out a player without a record. The stored NewUser
        // overrides that count.
        AppRun run(SvcTest::FreshDir("extra-day"), 7, std::nullopt, RecordInstalledDaysAgo(c.day, c.dayList));
        EXPECT_EQ(run.mgr.dayFromInstall, c.day);
        run.MediationInited();
        EXPECT_EQ(run.mgr.requestedUnits, c.requested);
        EXPECT_EQ(AdmobExtraSave::Load()->ISOnceShowDayList, c.recorded);
        run.env.Seconds(1);
        // Only a requested unit can end the event list with a load. Day 3 reports
        // extra_inti4_loaded.
        if (!c.requested.empty()) {
            EXPECT_EQ(run.FirebaseEvents().back(), "extra_inti" + std::to_string(c.day + 1) + "_loaded");
        }
    }
}

TEST(AdmobExtraMgr, APlayerWhoPlayedBeforeTheRecordNeverGetsThem) {
    const fs::path root = SvcTest::FreshDir("extra-played");
    // The first pass decides from the games played and stores the answer. The second starts on
    // that stored record and must come to the same result.
    for (int runs = 0; runs < 2; ++runs) {
        AppRun run(root, /*played=*/4);
        EXPECT_FALSE(run.mgr.save.NewUser);
        run.MediationInited();
        EXPECT_TRUE(run.mgr.requestedUnits.empty());
        EXPECT_TRUE(run.FirebaseEvents().empty());
        Svc::Clock().Advance(86400);
    }
}

TEST(AdmobExtraMgr, ABadRecordIsLoggedAndReplacedByANewOne) {
    // NewUser has the wrong type, so the record cannot be read. With no games played, the
    // replacement is that of a fresh install.
    AppRun run(SvcTest::FreshDir("extra-bad"), 0, std::nullopt, R"({"NewUser":"maybe"})");
    EXPECT_TRUE(run.log.Has(Eng::Log::Level::Error, "AdmobExtraSave Load Error"));
    EXPECT_TRUE(run.mgr.save.NewUser);
    // The replacement is written to storage at once, with its first-day request still open.
    EXPECT_TRUE(AdmobExtraSave::Load()->SpOnceRequest);
}

TEST(AdmobExtraMgr, TheRemoteRecordReplacesTheBuiltInOneUnlessItIsMalformed) {
    {
        // A splash unit and its own day-0 unit; no LoadingMaxSeconds, so 0.
        AppRun run(SvcTest::FreshDir("extra-remote"), 0,
                R"({"SpOnce":"ca-app-pub-1234567890123456/9999999999","ISOnce":"ca-app-pub-1234567890123456/1111111111",
                    "SpISOnceOn":true,"ISOnceDayOn":true})");
        // Init leaves the built-in record in force, and the remote one is taken up when mediation
        // reports. It replaces the record as a whole, so the missing LoadingMaxSeconds drops from
        // 8 to 0 and does not keep the built-in value.
        EXPECT_EQ(run.mgr.LoadingMaxSeconds(), 8);
        run.MediationInited();
        EXPECT_EQ(run.mgr.LoadingMaxSeconds(), 0);
        // The interstitial is requested before the splash ad, and the list keeps that order.
        EXPECT_EQ(run.mgr.requestedUnits, (std::vector<std::string>{"ca-app-pub-1234567890123456/1111111111",
                                                                    "ca-app-pub-1234567890123456/9999999999"}));
        bool closed = false;
        // With nothing loaded, the close callback runs inside the call, so a caller waiting on it
        // can go on.
        run.mgr.ShowSplashAd(nullptr, [&] { closed = true; });
        EXPECT_TRUE(closed) << "not loaded yet";
        run.env.Seconds(3);
        EXPECT_TRUE(run.mgr.IsSplashAdAvailable());
        // The time the load took, from the configured latency of 2, and not the 3 seconds that
        // have passed here.
        EXPECT_EQ(run.mgr.loadSpSeconds, 2);
        closed = false;
        run.mgr.ShowSplashAd(nullptr, [&] { closed = true; });
        // The show is stored when it starts, before the ad is closed.
        EXPECT_TRUE(AdmobExtraSave::Load()->SpOnceShow);
        // The ad needs frames to come up before there is anything to close, and the close needs
        // frames to reach the callback.
        run.env.Frames(2);
        ASSERT_TRUE(Svc::MobileAds::Instance().CloseCurrent());
        run.env.Frames(3);
        EXPECT_TRUE(closed);
        EXPECT_EQ(run.FirebaseEvents(), (std::vector<std::string>{"extra_sdk_inited", "extra_inti1_loaded",
                                                                  "extra_openad_loaded", "extra_openad_show"}));
    }
    AppRun bad(SvcTest::FreshDir("extra-remote-bad"), 0, R"({"ISOnce":17})");
    bad.MediationInited();
    // A wrong type in one member discards the whole remote record. The error is logged and the
    // built-in day-0 unit is requested.
    EXPECT_TRUE(bad.log.Has(Eng::Log::Level::Error, "AdmobExtraMgr config error"));
    EXPECT_EQ(bad.mgr.requestedUnits, std::vector<std::string>{AdmobExtraConfig{}.ISOnce});
}

TEST(AdmobExtraMgr, TheInterstitialWaitsForAMoveShowsOnceAndKeepsResumeAdsOffWhileUp) {
    AppRun run(SvcTest::FreshDir("extra-show"));
    Kz::AdSdk& sdk = Kz::AdSdk::Instance();
    // Captured by reference below, so changing it alters what the waiting show is told on a later
    // frame.
    bool moving = true;
    sdk.isMoveUnderwayCallback = [&] { return moving; };
    run.MediationInited();
    run.env.Seconds(1);
    // Without a loaded ad the empty screen below would prove nothing about the move.
    ASSERT_TRUE(run.mgr.IsInterstitialAdAvailable());
    int opened = 0, closed = 0;
    run.mgr.ShowInterstitial([&] { ++opened; }, [&] { ++closed; });
    run.env.Frames(10);
    EXPECT_EQ(Svc::MobileAds::Instance().Current(), nullptr) << "shown over a move";
    moving = false;
    run.env.Frames(4);
    ASSERT_NE(Svc::MobileAds::Instance().Current(), nullptr);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(sdk.canShowResumeAd);
    ASSERT_TRUE(Svc::MobileAds::Instance().CloseCurrent());
    run.env.Frames(4);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(sdk.canShowResumeAd);
    EXPECT_EQ(run.FirebaseEvents().back(), "extra_inti1_show");
    // Not loaded again: the next break has nothing here and the open callback says so at once.
    EXPECT_FALSE(run.mgr.IsInterstitialAdAvailable());
    // The open callback runs although no ad opens, taking the count from 1 to 2. A null close
    // callback is accepted.
    run.mgr.ShowInterstitial([&] { ++opened; }, nullptr);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(run.mgr.requestedUnits.size(), 1u);
}

TEST(AdmobExtraMgr, AdAfterRateHoldsTheInterstitialBackUntilARating) {
    AppRun run(SvcTest::FreshDir("extra-rate"));
    // Set after the manager has started, so this works only because the flag is read when an ad is
    // to be shown.
    Kz::AdConfig::Instance().adAfterRate = true;
    run.MediationInited();
    run.env.Seconds(1);
    int opened = 0;
    run.mgr.ShowInterstitial([&] { ++opened; }, nullptr);
    run.env.Frames(4);
    // The caller is told to go on although no ad came up. The loaded ad is not used up: after the
    // rating the second call shows it without another request.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Svc::MobileAds::Instance().Current(), nullptr);
    Kz::RateController::Instance().SetRated(true);
    run.mgr.ShowInterstitial(nullptr, nullptr);
    run.env.Frames(4);
    EXPECT_NE(Svc::MobileAds::Instance().Current(), nullptr);
}

TEST(AdmobExtraMgr, ALoadAnsweringAfterTheRunEndedReachesNothing) {
    // Held by pointer so that the whole run can be destroyed in the middle of the test.
    auto run = std::make_unique<AppRun>(SvcTest::FreshDir("extra-late"));
    run->MediationInited();
    // One frame is far shorter than the half-second load, so the request is still unanswered when
    // the run ends.
    run->env.Frames(1);
    run.reset();  // the load is still out; its answer must find nothing to touch
    SUCCEED();
}

}  // namespace
