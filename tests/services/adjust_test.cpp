// Adjust: start, events, ad revenue and push tokens as lines of attribution.jsonl with the
// library's token checks; the callbacks arrive late from a worker thread; the attribution comes
// once per install; shutting down with callbacks pending reaches no destroyed object.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "services/Adjust.h"
#include "services/ServiceConfig.h"
#include "services/WallClock.h"
#include "tests/services/ServicesFixture.h"

using namespace SvcTest;
using Json = nlohmann::json;

namespace {

// Twelve characters long, a form that InitSdk accepts; the token test passes "short" to get a
// refused start.
constexpr const char* kAppToken = "abcdefghijkl";

// What the callbacks saw, filled from the worker thread.
struct Seen {
    // Add runs on the worker while the test thread reads, so the list is touched only under this
    // lock.
    std::mutex mu;
    std::vector<std::string> calls;
    bool offMain = false;
    // Taken when the object is built, so a Seen has to be created on the test's main thread for
    // offMain to mean anything.
    std::thread::id mainId = std::this_thread::get_id();
    void Add(std::string s) {
        std::lock_guard lock(mu);
        // Sticky: one call from another thread sets it for good. It shows that a callback came
        // from a worker, not that all of them did.
        offMain |= std::this_thread::get_id() != mainId;
        calls.push_back(std::move(s));
    }
    // Hands out a copy, so a test can compare the list without holding the lock while the worker
    // may still append.
    std::vector<std::string> Calls() {
        std::lock_guard lock(mu);
        return calls;
    }
};

// Each callback holds its own shared_ptr, so the Seen lives as long as any copy of the config
// does, whatever order a test's locals are destroyed in.
Svc::AdjustConfig Config(std::shared_ptr<Seen> seen) {
    Svc::AdjustConfig c;
    c.appToken = kAppToken;
    c.sessionSuccess = [seen](const Svc::AdjustSessionSuccess&) { seen->Add("session"); };
    c.sessionFailure = [seen](const Svc::AdjustSessionFailure&) { seen->Add("sessionFailure"); };
    c.eventSuccess = [seen](const Svc::AdjustEventSuccess& e) { seen->Add("event " + e.eventToken); };
    c.eventFailure = [seen](const Svc::AdjustEventFailure& e) { seen->Add("eventFailure " + e.eventToken); };
    c.attributionChanged = [seen](const Svc::AdjustAttribution& a) { seen->Add("attribution " + a.network); };
    return c;
}

// Keeps the file's order, so [0] is the oldest matching line and back() the newest. Every line
// must have a "kind", since operator[] on a const Json may not be asked for a missing key.
std::vector<Json> Kind(const std::vector<Json>& lines, const std::string& kind) {
    std::vector<Json> out;
    for (const auto& l : lines)
        if (l["kind"] == kind) out.push_back(l);
    return out;
}

// At 60 frames a second the event is due after 12 frames, the session after 30 and the attribution
// after 120, so an event tracked right after the start overtakes its session.
const char* kDelays = R"({"adjust": {"sessionDelay": 0.5, "eventDelay": 0.2, "attributionDelay": 2,
                          "attribution": {"network": "Test Network", "campaign": "c1"}}})";

}  // namespace

TEST(Adjust, CallbacksComeLateFromAWorkerAndTheAttributionOncePerInstall) {
    auto root = FreshDir("adjust");
    {
        Env env(root, kDelays);
        auto seen = std::make_shared<Seen>();
        Svc::Adjust adjust;
        adjust.InitSdk(Config(seen));
        adjust.TrackEvent(Svc::AdjustEvent{"abc123"});
        // Six frames, short of the shortest delay of 0.2 s: nothing may be called from within
        // TrackEvent or InitSdk either.
        env.Seconds(0.1);
        EXPECT_TRUE(seen->Calls().empty());
        // Now 0.6 s in: past the event's 0.2 s and the session's 0.5 s, still well before the
        // attribution's 2 s.
        env.Seconds(0.5);
        EXPECT_EQ(seen->Calls(), (std::vector<std::string>{"event abc123", "session"}));
        // 2.1 s in total, just past the attribution's delay.
        env.Seconds(1.5);
        EXPECT_EQ(seen->Calls().back(), "attribution Test Network");
        EXPECT_TRUE(seen->offMain);
        auto lines = env.Lines(Svc::Adjust::kFileName);
        ASSERT_EQ(Kind(lines, "start").size(), 1u);
        EXPECT_EQ(Kind(lines, "start")[0]["install"], true);
        ASSERT_EQ(Kind(lines, "attribution").size(), 1u);
        EXPECT_EQ(Kind(lines, "attribution")[0]["campaign"], "c1");
        EXPECT_EQ(Kind(lines, "session").size(), 1u);
    }
    Env env(root, kDelays);  // the next run of the same install
    auto seen = std::make_shared<Seen>();
    Svc::Adjust adjust;
    adjust.InitSdk(Config(seen));
    // Far beyond the 2 s delay, so a missing attribution callback means that none is coming, not
    // that it is late.
    env.Seconds(5);
    EXPECT_EQ(seen->Calls(), (std::vector<std::string>{"session"}));
    auto lines = env.Lines(Svc::Adjust::kFileName);
    // The file carries over from the first run, so this one line is the first run's and the second
    // run has added none.
    EXPECT_EQ(Kind(lines, "attribution").size(), 1u);
    EXPECT_EQ(Kind(lines, "start").back()["install"], false);
}

TEST(Adjust, AReturnAfterHalfAnHourOfWallClockIsANewSession) {
    Env env(FreshDir("adjust-resume"), kDelays);
    auto seen = std::make_shared<Seen>();
    Svc::Adjust adjust;
    adjust.InitSdk(Config(seen));
    env.Seconds(3);
    // Only the wall clock jumps during the pause; no frame runs until the return. The second of
    // frames afterwards outlasts the session delay of 0.5 s, so a session that was begun has its
    // line by then.
    auto pauseFor = [&](std::int64_t seconds) {
        env.engine->GetScreen().NotifyPause(true);
        Svc::Clock().Advance(seconds);  // `clock` while the phone lies untouched
        env.engine->GetScreen().NotifyPause(false);
        env.Seconds(1);
    };
    // 1740 s stays under the limit and 1800 s reaches it, so exactly half an hour already counts
    // as a new session.
    pauseFor(29 * 60);
    pauseFor(30 * 60);
    auto sessions = Kind(env.Lines(Svc::Adjust::kFileName), "session");
    EXPECT_EQ(sessions.size(), 2u);  // the start's and the one after 30 minutes
}

TEST(Adjust, TokensAreCheckedAndBadOnesTrackNothing) {
    Env env(FreshDir("adjust-tokens"));
    auto seen = std::make_shared<Seen>();
    Svc::Adjust adjust;
    adjust.TrackEvent(Svc::AdjustEvent{"abc123"});  // before start
    auto bad = Config(seen);
    bad.appToken = "short";
    // A refused start leaves the object unstarted but usable: the next InitSdk with a good token
    // succeeds.
    adjust.InitSdk(bad);
    EXPECT_FALSE(adjust.Started());
    adjust.InitSdk(Config(seen));
    ASSERT_TRUE(adjust.Started());
    adjust.InitSdk(Config(seen));  // twice
    // Empty, too short, too long, and six characters with a blank among them; the accepted
    // "abc123" has six without one.
    for (const char* token : {"", "abc12", "abc1234", "abc 12"}) adjust.TrackEvent(Svc::AdjustEvent{token});
    adjust.TrackAdRevenue(Svc::AdjustAdRevenue{"", 1.0, "USD", "admob"});
    env.Seconds(1);
    auto lines = env.Lines(Svc::Adjust::kFileName);
    int errors = 0;
    for (const auto& l : lines) errors += l.contains("error");
    // In order: the event before the start, the short app token, the second InitSdk, the four
    // event tokens and the ad revenue with an empty source, 8 in all.
    EXPECT_EQ(errors, 1 + 1 + 1 + 4 + 1);
    EXPECT_EQ(seen->Calls(), (std::vector<std::string>{"session"}));  // no event callback at all
}

TEST(Adjust, RevenueEventsAndPushTokenDigest) {
    Env env(FreshDir("adjust-lines"));
    Svc::Adjust adjust;
    adjust.InitSdk(Config(std::make_shared<Seen>()));
    Svc::AdjustEvent e{"abc123"};
    e.revenue = 0.5;
    e.currency = "EUR";
    e.callbackParams["k"] = "v";
    adjust.TrackEvent(e);
    adjust.TrackAdRevenue(Svc::AdjustAdRevenue{"admob_sdk", 0.0015, "USD", "AppLovin"});
    // Empties the log captured so far, so the check below sees only what the SetPushToken calls
    // write.
    Eng::Log::TakeCaptured();
    const std::string token = "fcm-token-SECRET-123";
    adjust.SetPushToken(token);
    adjust.SetPushToken(token);
    // An empty token leaves no line: three calls, two pushToken lines below.
    adjust.SetPushToken("");
    EXPECT_FALSE(Logged(Eng::Log::TakeCaptured(), "SECRET"));
    auto lines = env.Lines(Svc::Adjust::kFileName);
    auto ev = Kind(lines, "event");
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0]["revenue"], 0.5);
    EXPECT_EQ(ev[0]["callbackParams"]["k"], "v");
    auto rev = Kind(lines, "adRevenue");
    ASSERT_EQ(rev.size(), 1u);
    EXPECT_EQ(rev[0]["source"], "admob_sdk");
    EXPECT_DOUBLE_EQ(rev[0]["revenue"].get<double>(), 0.0015);
    EXPECT_EQ(rev[0]["network"], "AppLovin");
    auto push = Kind(lines, "pushToken");
    ASSERT_EQ(push.size(), 2u);  // the same token twice is handed on twice
    // A SHA-256 digest is 32 bytes, hence 64 hex digits.
    EXPECT_EQ(push[0]["sha256"].get<std::string>().size(), 64u);
    // Searches the raw text, so the token can't hide in a field or line kind that the checks above
    // don't look at.
    EXPECT_EQ(ReadFile(env.data / Svc::Adjust::kFileName).find("SECRET"), std::string::npos);
}

TEST(Adjust, FailureAndUnavailableAreConfigured) {
    Env env(FreshDir("adjust-fail"), R"({"adjust": {"fail": true}})");
    auto seen = std::make_shared<Seen>();
    Svc::Adjust adjust;
    adjust.InitSdk(Config(seen));
    adjust.TrackEvent(Svc::AdjustEvent{"abc123"});
    env.Seconds(5);
    EXPECT_EQ(seen->Calls(), (std::vector<std::string>{"eventFailure abc123", "sessionFailure"}));  // no attribution

    // Set while the first Adjust is already running; the new object below meets it in its own
    // InitSdk and stays unstarted.
    Svc::Config().Set("adjust.available", false);
    Svc::Adjust off;
    off.InitSdk(Config(seen));
    EXPECT_FALSE(off.Started());
}

// Ends the run before any callback is due (0 frames), at the frame the session falls due (30), and
// shortly after (31 and 45). None gets as far as the attribution at 120 frames.
TEST(Adjust, ShutdownWithCallbacksPendingReachesNoDestroyedObject) {
    // The callbacks hold a plain pointer to an object that dies with the run; ASan and TSan see any
    // call that arrives after it.
    for (int endAfterFrames : {0, 30, 31, 45}) {
        Env env(FreshDir("adjust-end"), kDelays);
        auto seen = std::make_unique<Seen>();
        Seen* raw = seen.get();
        Svc::AdjustConfig c;
        c.appToken = kAppToken;
        c.sessionSuccess = [raw](const Svc::AdjustSessionSuccess&) { raw->Add("session"); };
        c.eventSuccess = [raw](const Svc::AdjustEventSuccess&) { raw->Add("event"); };
        c.attributionChanged = [raw](const Svc::AdjustAttribution&) { raw->Add("attribution"); };
        auto adjust = std::make_unique<Svc::Adjust>();
        adjust->InitSdk(c);
        for (int i = 0; i < 20; ++i) adjust->TrackEvent(Svc::AdjustEvent{"abc123"});
        env.Frames(endAfterFrames);
        // Must come before seen.reset(), because the callbacks hold only the raw pointer. After
        // the join the count can no longer change.
        adjust.reset();  // joins its worker: nothing runs after this line
        const auto count = raw->Calls().size();
        seen.reset();
        // Runs past every configured delay, the attribution's 2 s included, so a callback left
        // behind would fire now and touch the freed Seen.
        env.Seconds(3);
        // Twenty events and one session make 21 from frame 30 on; with no frame run, nothing has
        // been delivered.
        EXPECT_EQ(count, endAfterFrames >= 30 ? 21u : 0u) << endAfterFrames;
    }
}
