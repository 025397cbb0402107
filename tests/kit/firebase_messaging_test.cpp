// Push messaging: nothing without Firebase; with it the token is kept and broadcast on the main
// loop (a refresh broadcasts again), never logged; uninstall probes are told apart; bursts of
// notices from other threads are broadcast in order, and none once the kit has ended.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "kit/ads/AdLogicManager.h"
#include "kit/ads/MsgDefine.h"
#include "kit/core/Broadcaster.h"
#include "kit/notify/KzFirebaseMessaging.h"
#include "services/Messaging.h"
#include "tests/data/prefs_testutil.h"
#include "tests/services/ServicesFixture.h"

namespace {

using Kz::KzFirebaseMessaging;

// FirebaseReady is not set here, so the init call must stop early: the messaging service is not
// even created, and Token stays without a value.
TEST(KzFirebaseMessaging, WithoutFirebaseNothingIsRequested) {
    SvcTest::Env env(SvcTest::FreshDir("fcm-off"));
    KzFirebaseMessaging::InitFirebaseMessage("news");
    env.Seconds(1);
    EXPECT_EQ(Eng::Context::Current().Find<Svc::Messaging>(), nullptr);
    EXPECT_FALSE(KzFirebaseMessaging::Instance().Token);
}

TEST(KzFirebaseMessaging, TheTokenIsKeptAndBroadcastOnTheMainLoopAndNeverLogged) {
    SvcTest::Env env(SvcTest::FreshDir("fcm-on"));
    PrefsTest::LogRecorder log;
    // Must be set before InitFirebaseMessage, which otherwise requests nothing, as the test above
    // shows.
    Kz::AdLogicManager::Instance().FirebaseReady = true;
    std::vector<std::string> heard;
    const std::thread::id main = std::this_thread::get_id();
    // Combined with && on each call, so a single broadcast from another thread leaves it false for
    // good.
    bool onMain = true;
    Kz::Broadcaster::AddListener<std::string>(Kz::MsgDefine::MESSAGE_FCM_TOKEN_RECEIVED, [&](const std::string& t) {
        heard.push_back(t);
        onMain = onMain && std::this_thread::get_id() == main;
    });
    KzFirebaseMessaging::InitFirebaseMessage("news");
    KzFirebaseMessaging::InitFirebaseMessage("news");  // once only
    // Runs the main loop, where waiting notices are handled; without it heard would still be
    // empty.
    env.Seconds(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(KzFirebaseMessaging::Instance().Token, heard[0]);
    Svc::Messaging& service = Eng::Single<Svc::Messaging>();
    // Init was called twice with the same topic, and one subscription is the result.
    EXPECT_EQ(service.Topics(), std::vector<std::string>{"news"});
    service.RefreshToken();
    env.Seconds(1);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_NE(heard[1], heard[0]);
    EXPECT_EQ(KzFirebaseMessaging::Instance().Token, heard[1]);
    for (const char* line : {"KzFirebaseMessaging SetNotification RequestPermissionAsync",
                             "KzFirebaseMessaging SetNotification SubscribeAsync topic: news",
                             "KzFirebaseMessaging token:", "KzFirebaseMessaging Received Registration Token: "})
        EXPECT_TRUE(log.Has(line)) << line;
    // The lines checked above announce a token but must not contain it. Both the first token and
    // the refreshed one are searched for in the whole log.
    for (const auto& t : heard) EXPECT_FALSE(log.Has(t));
}

TEST(KzFirebaseMessaging, OnlyTheSingleAdjustEntryIsAnUninstallProbe) {
    using Data = KzFirebaseMessaging::Data;
    // A probe has exactly one entry, with key and value matching to the letter. An extra entry, a
    // capital "U" or another key each make it an ordinary message, as does an empty payload.
    struct Case {
        Data data;
        bool probe;
    } cases[] = {
        {{{"adjust_purpose", "uninstall detection"}}, true},
        {{{"adjust_purpose", "uninstall detection"}, {"x", "1"}}, false},
        {{{"adjust_purpose", "Uninstall detection"}}, false},
        {{{"purpose", "uninstall detection"}}, false},
        {{}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(KzFirebaseMessaging::IsAdjustUninstallDetectionPayload(c.data), c.probe);

    // Incoming messages are logged entry by entry; the probe alone is recognised.
    SvcTest::Env env(SvcTest::FreshDir("fcm-msg"));
    PrefsTest::LogRecorder log;
    Kz::AdLogicManager::Instance().FirebaseReady = true;
    KzFirebaseMessaging::InitFirebaseMessage("");
    Svc::Messaging& service = Eng::Single<Svc::Messaging>();
    service.Deliver({{"adjust_purpose", "uninstall detection"}, {"x", "1"}});
    env.Seconds(1);
    EXPECT_TRUE(log.Has("KzFirebaseMessaging Received key: x ,value:1"));
    // Has to be checked before the second Deliver: the recorder keeps old lines, and the real
    // probe will add this text.
    EXPECT_FALSE(log.Has("IsUninstallDetectionPayload!"));
    service.Deliver({{"adjust_purpose", "uninstall detection"}});
    env.Seconds(1);
    EXPECT_TRUE(log.Has("KzFirebaseMessaging Received a new message from: "));
    EXPECT_TRUE(log.Has("KzFirebaseMessaging IsUninstallDetectionPayload!"));
}

// First checks that no notice is lost or reordered under load, then ends the kit while threads are
// still sending. The environment is held by pointer so that it can be destroyed in the middle of
// the test.
TEST(KzFirebaseMessaging, BurstsFromOtherThreadsAreBroadcastInOrderAndNoneAfterTheEnd) {
    constexpr int kThreads = 4, kEach = 400;
    auto context = std::make_unique<SvcTest::Env>(SvcTest::FreshDir("fcm-burst"));
    // One list per sending thread, filled from tokens such as "2-17", which puts 17 into list 2.
    // It needs no lock because only the listener writes to it, and that runs on the main loop.
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> broadcasts{0};
    Kz::Broadcaster::AddListener<std::string>(Kz::MsgDefine::MESSAGE_FCM_TOKEN_RECEIVED, [&](const std::string& t) {
        const auto dash = t.find('-');
        seen[static_cast<std::size_t>(std::stoi(t.substr(0, dash)))].push_back(std::stoi(t.substr(dash + 1)));
        ++broadcasts;
    });
    // The sinks are taken on the main thread and used by the others through these local copies,
    // which outlive the environment they came from.
    KzFirebaseMessaging::TokenSink sink = KzFirebaseMessaging::Instance().TokenNotices();
    KzFirebaseMessaging::MessageSink messages = KzFirebaseMessaging::Instance().MessageNotices();
    // Holds the threads back until all have been started, so that their bursts overlap.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < kEach; ++i) {
                sink(std::to_string(t) + "-" + std::to_string(i));
                // Mixes messages into the token stream, 40 per thread (i = 0, 10, up to 390), so
                // both kinds of notice are under way together.
                if (i % 10 == 0) messages(Svc::PushMessage{"s", "m", {{"k", "v"}}});
            }
        });
    go = true;
    // The frame limit keeps a lost notice from hanging the test: the loop ends and the size check
    // below reports it.
    for (int f = 0; broadcasts < kThreads * kEach && f < 100000; ++f) context->Frames(1);
    for (auto& th : threads) th.join();
    for (const auto& list : seen) {
        ASSERT_EQ(list.size(), static_cast<std::size_t>(kEach));
        // Order is promised within each sending thread only; how the threads interleave is left
        // open.
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    }

    // Shutdown while the threads still send: what was queued and not yet handled is dropped, and
    // later notices reach nothing.
    std::atomic<bool> stop{false};
    threads.clear();
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Numbers go on from kEach, so these tokens continue the first round's lists instead
            // of repeating them.
            for (int i = 0; !stop; ++i) sink(std::to_string(t) + "-" + std::to_string(kEach + i));
        });
    context->Frames(3);
    // Destroys the environment with the senders still running. The sinks must cope with being
    // called during and after this.
    context.reset();
    // Read once the environment is gone, so a broadcast from then on would make the final count
    // differ.
    const int atEnd = broadcasts;
    // Gives the threads time to keep sending into the ended kit before they are stopped; stopping
    // at once would test little.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop = true;
    for (auto& th : threads) th.join();
    EXPECT_EQ(broadcasts, atEnd);
}

}  // namespace
