// The kit's typed broadcaster: typed delivery in order, mismatches, removal, changes during a
// broadcast.
#include <gtest/gtest.h>

#include "engine/Context.h"
#include "kit/core/Broadcaster.h"
#include "tests/data/prefs_testutil.h"

using Kz::Broadcaster;
using PrefsTest::LogRecorder;

namespace {
// A plain type of the test's own, passed by pointer, shows that listeners can take types the
// broadcaster knows nothing about.
struct Ad {
    std::string name;
};
// The explicit numbers give the listener something definite to print: interstitial_closed arrives
// as "first admob 5".
enum class AdEvent { banner_loaded = 0, interstitial_closed = 5 };

// Listeners belong to the current context, so each test starts with none and several of them can
// reuse the name "m".
class BroadcasterTest : public ::testing::Test {
protected:
    Eng::Context ctx;
};
}  // namespace

TEST_F(BroadcasterTest, DeliversTypedArgumentsToEveryListenerInOrder) {
    std::vector<std::string> seen;
    Ad admob{"admob"};
    Broadcaster::AddListener<Ad*, AdEvent>("MESSAGE_ADSDK_EVENT", [&](Ad* ad, AdEvent e) {
        seen.push_back("first " + ad->name + " " + std::to_string(static_cast<int>(e)));
    });
    Broadcaster::AddListener<Ad*, AdEvent>("MESSAGE_ADSDK_EVENT", [&](Ad* ad, AdEvent) { seen.push_back("second"); });
    Broadcaster::AddListener<std::string>("MESSAGE_FCM_TOKEN_RECEIVED",
                                          [&](const std::string& token) { seen.push_back("token " + token); });
    Broadcaster::AddListener<>("MESSAGE_ADCONFIG_READY", [&] { seen.push_back("ready"); });

    Broadcaster::Broadcast<Ad*, AdEvent>("MESSAGE_ADSDK_EVENT", &admob, AdEvent::interstitial_closed);
    Broadcaster::Broadcast("MESSAGE_FCM_TOKEN_RECEIVED", "abc");  // a literal is a std::string
    Broadcaster::Broadcast("MESSAGE_ADCONFIG_READY");
    // A message without listeners is simply dropped, whatever its arguments.
    Broadcaster::Broadcast("NOBODY_LISTENS", 1, 2.0);
    EXPECT_EQ(seen, (std::vector<std::string>{"first admob 5", "second", "token abc", "ready"}));
}

TEST_F(BroadcasterTest, ListenerOfOtherArgumentTypesIsSkippedAndLogged) {
    int ints = 0, strings = 0;
    Broadcaster::AddListener<int>("m", [&](int) { ++ints; });
    Broadcaster::AddListener<std::string>("m", [&](std::string) { ++strings; });
    LogRecorder log;
    // The type is deduced as int, so one listener matches. The other is passed over with an error
    // in the log, and its presence doesn't stop delivery to the first.
    Broadcaster::Broadcast("m", 3);
    EXPECT_EQ(ints, 1);
    EXPECT_EQ(strings, 0);
    EXPECT_TRUE(log.Has(Eng::Log::Level::Error, "[Kz.Broadcaster] \"m\": a listener takes"));
    Broadcaster::Broadcast("m", 3L);  // long is not int
    EXPECT_EQ(ints, 1);
}

TEST_F(BroadcasterTest, RemovedListenersAreNotCalled) {
    std::string calls;
    auto a = Broadcaster::AddListener<>("m", [&] { calls += "a"; });
    Broadcaster::AddListener<>("m", [&] { calls += "b"; });
    Broadcaster::RemoveListener("m", a);
    Broadcaster::RemoveListener("m", 12345);  // unknown id: nothing
    Broadcaster::Broadcast("m");
    EXPECT_EQ(calls, "b");
    EXPECT_EQ(Broadcaster::ListenerCount("m"), 1u);
    // Drops the remaining listeners at once, so the broadcast after it leaves calls at "b".
    Broadcaster::Cleanup();
    Broadcaster::Broadcast("m");
    EXPECT_EQ(calls, "b");
}

TEST_F(BroadcasterTest, ChangesDuringABroadcastApplyToLaterListenersAndBroadcasts) {
    std::string calls;
    // Captured by reference, because the first listener has to be registered before the id of the
    // second exists.
    Broadcaster::ListenerId second = 0;
    Broadcaster::AddListener<>("m", [&] {
        calls += "1";
        Broadcaster::RemoveListener("m", second);                  // not called any more, even now
        Broadcaster::AddListener<>("m", [&] { calls += "n"; });  // hears the next broadcast
    });
    second = Broadcaster::AddListener<>("m", [&] { calls += "2"; });
    Broadcaster::Broadcast("m");
    EXPECT_EQ(calls, "1");
    calls.clear();
    Broadcaster::Broadcast("m");
    // The first listener adds another "n" on each run, yet only the one from the previous
    // broadcast is heard: "1n", not "1nn". Removing the second again does nothing.
    EXPECT_EQ(calls, "1n");
}

TEST_F(BroadcasterTest, EachContextHasItsOwnListeners) {
    int outer = 0;
    Broadcaster::AddListener<>("m", [&] { ++outer; });
    {
        // Becomes the current context while it lives, hiding the outer listeners. When the block
        // ends the outer one is current again, and its listener is still registered.
        Eng::Context inner;
        Broadcaster::Broadcast("m");
        EXPECT_EQ(Broadcaster::ListenerCount("m"), 0u);
    }
    Broadcaster::Broadcast("m");
    EXPECT_EQ(outer, 1);
}
