// The push messaging stand-in: one token per install, announced at every start and renewed on
// demand, messages and completions from its worker thread, never the token in the log.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "services/Messaging.h"
#include "tests/data/prefs_testutil.h"
#include "tests/services/ServicesFixture.h"

using namespace SvcTest;

// Three runs share one data folder. The first must give the same token to the received callback
// and to GetTokenAsync, the second must announce it again and then a different one after
// RefreshToken, and the third must read back what the second left. Each earlier Env and Messaging
// pair is gone before the next opens, so only what was kept under root can carry over.
TEST(Messaging, TheInstallsTokenIsAnnouncedAtEveryStartAndRenewedOnDemand) {
    const fs::path root = FreshDir("msg-token");
    const std::thread::id main = std::this_thread::get_id();
    std::string firstRun;
    // Declared outside the run scopes so that the two log checks at the end cover all three runs.
    PrefsTest::LogRecorder log;
    {
        Env env(root);
        Svc::Messaging m;
        std::mutex mu;
        std::vector<std::string> tokens;
        // And-ed on each call, so a single call on the main thread turns it false for good. It
        // would also stay true with no call at all, which the size check rules out first.
        bool offMain = true;
        m.SetTokenReceived([&](const std::string& t) {
            std::lock_guard lock(mu);
            tokens.push_back(t);
            offMain = offMain && std::this_thread::get_id() != main;
        });
        std::string given;
        m.GetTokenAsync([&](const std::string& t) {
            std::lock_guard lock(mu);
            given = t;
        });
        env.Seconds(0.6);
        // Taken only after the wait: the callbacks need the same mutex, and holding it through
        // Seconds would keep them from recording anything.
        std::lock_guard lock(mu);
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_GE(tokens[0].size(), 100u);
        EXPECT_EQ(given, tokens[0]);
        EXPECT_TRUE(offMain);
        firstRun = tokens[0];
    }
    {
        Env env(root);
        Svc::Messaging m;
        std::mutex mu;
        std::vector<std::string> tokens;
        m.SetTokenReceived([&](const std::string& t) {
            std::lock_guard lock(mu);
            tokens.push_back(t);
        });
        env.Seconds(0.6);
        m.RefreshToken();
        env.Seconds(0.6);
        std::lock_guard lock(mu);
        ASSERT_EQ(tokens.size(), 2u);
        EXPECT_EQ(tokens[0], firstRun);  // kept for the install
        EXPECT_NE(tokens[1], firstRun);
    }
    Env env(root);
    Svc::Messaging m;
    std::string now;
    m.GetTokenAsync([&](const std::string& t) { now = t; });
    env.Seconds(0.6);
    EXPECT_NE(now, firstRun);  // the refreshed one was kept
    EXPECT_FALSE(log.Has(firstRun));
    EXPECT_FALSE(log.Has(now));
}

TEST(Messaging, MessagesAndCompletionsComeFromTheWorkerAfterTheirDelays) {
    Env env(FreshDir("msg-deliver"), R"({"messaging": {"sender": "4242", "messageDelay": 0.5}})");
    Svc::Messaging m;
    std::mutex mu;
    std::vector<Svc::PushMessage> got;
    int completions = 0;
    m.SetMessageReceived([&](const Svc::PushMessage& msg) {
        std::lock_guard lock(mu);
        got.push_back(msg);
    });
    m.RequestPermissionAsync([&] {
        std::lock_guard lock(mu);
        ++completions;
    });
    m.SubscribeAsync("news", [&] {
        std::lock_guard lock(mu);
        ++completions;
    });
    m.Deliver({{"adjust_purpose", "uninstall detection"}});
    m.Deliver({{"a", "1"}, {"b", "2"}});
    // At 0.4 s both completions are in, but the 0.5 s messageDelay still holds the messages back;
    // the further 0.2 s brings the total to 0.6 s and releases them.
    env.Seconds(0.4);
    {
        std::lock_guard lock(mu);
        EXPECT_EQ(completions, 2);
        EXPECT_TRUE(got.empty());
    }
    env.Seconds(0.2);
    std::lock_guard lock(mu);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].from, "4242");
    EXPECT_EQ(got[0].data.at("adjust_purpose"), "uninstall detection");
    EXPECT_EQ(got[1].data.size(), 2u);
    EXPECT_NE(got[0].messageId, got[1].messageId);
    EXPECT_TRUE(m.PermissionRequested());
    EXPECT_EQ(m.Topics(), std::vector<std::string>{"news"});
}
