// KzLog from worker threads while the main thread collects the dump's log lines: every line is
// taken exactly once and whole.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/NullPlatform.h"
#include "kit/core/KzLog.h"

TEST(KzLogThreads, LinesFromWorkersReachTheDumpWholeAndOnce) {
    auto previous = Eng::Log::SetSink([](Eng::Log::Level, const std::string&) {});  // quiet
    Eng::Log::TakeCaptured();
    constexpr int kThreads = 4, kLines = 500;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < kLines; ++i)
                Kz::KzLog::Debug("[Kz.Adjust]", "line " + std::to_string(t) + ":" + std::to_string(i) + " end");
        });
    go = true;
    std::vector<std::string> taken;
    std::atomic<int> done{0};
    std::thread joiner([&] {
        for (auto& th : threads) th.join();
        done = 1;
    });
    while (!done) {  // the dump's collection, as the main thread runs it, meanwhile
        for (auto& l : Eng::Log::TakeCaptured()) taken.push_back(std::move(l));
        std::this_thread::yield();
    }
    joiner.join();
    for (auto& l : Eng::Log::TakeCaptured()) taken.push_back(std::move(l));
    std::set<std::string> unique;
    for (const auto& l : taken) {
        const auto at = l.find("[Kz.Adjust] line ");
        ASSERT_NE(at, std::string::npos) << l;
        EXPECT_EQ(l.substr(l.size() - 4), " end");
        unique.insert(l.substr(at));
    }
    EXPECT_EQ(taken.size(), static_cast<size_t>(kThreads * kLines));
    EXPECT_EQ(unique.size(), taken.size());
    Eng::Log::SetSink(std::move(previous));
}

TEST(KzLogThreads, PlatformLinesOfTheMainThreadMeetWorkerLines) {
    // The engine's sink hands worker lines to the platform while the main thread's own platform
    // lines (a missing texture) go to it directly.
    Eng::Context context;
    auto& engine = context.Get<Eng::Engine>();
    auto& platform = static_cast<Eng::NullPlatform&>(engine.GetPlatform());
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        for (int i = 0; i < 200 && !stop; ++i) Kz::KzLog::Info("[Kz.Adjust]", "from the worker");
    });
    for (int i = 0; i < 200; ++i) platform.LoadTexture("/no/such/texture.png");
    stop = true;
    worker.join();
    int mainLines = 0;
    for (const auto& l : platform.LogLines()) mainLines += l.find("cannot open texture") != std::string::npos;
    EXPECT_EQ(mainLines, 200);
}
