// The main loop and the workers: posts from any thread run on the main thread at the next frame,
// timers and worker jobs wait for game time (never the machine's), a worker's jobs run on its own
// thread, and nothing queued outlives its owner.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "services/MainLoop.h"
#include "services/Worker.h"
#include "tests/services/ServicesFixture.h"

using namespace SvcTest;

TEST(MainLoop, PostsFromThreadsRunOnTheMainThreadAtTheNextFrame) {
    Env env(FreshDir("loop"));
    auto& loop = Svc::Loop();
    const auto mainId = std::this_thread::get_id();
    std::vector<int> seen;
    bool offMain = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&, t, poster = loop.GetPoster()] {
            for (int i = 0; i < 100; ++i)
                poster.Post([&, t, i] {
                    offMain |= std::this_thread::get_id() != mainId;
                    seen.push_back(t * 1000 + i);
                });
        });
    for (auto& th : threads) th.join();
    EXPECT_TRUE(seen.empty());  // nothing before the frame
    env.Frames(1);
    ASSERT_EQ(seen.size(), 300u);
    EXPECT_FALSE(offMain);
    std::vector<int> last(3, -1);
    for (int v : seen) {
        EXPECT_GT(v % 1000, last[v / 1000]);  // one thread's posts keep their order
        last[v / 1000] = v % 1000;
    }
}

TEST(MainLoop, TimersRunInDueOrderOnGameTime) {
    Env env(FreshDir("loop-timers"));
    auto& loop = Svc::Loop();
    std::vector<std::string> seen;
    loop.After(1.0, [&] { seen.push_back("b"); });
    loop.After(0.5, [&] { seen.push_back("a"); });
    loop.After(1.0, [&] { seen.push_back("c"); });  // same time: in the order set
    env.Seconds(0.45);
    EXPECT_TRUE(seen.empty());
    env.Seconds(0.1);
    EXPECT_EQ(seen, (std::vector<std::string>{"a"}));
    env.Seconds(0.5);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(Worker, JobsRunOnTheirThreadWhenDueAndAreDoneByTheFrameEnd) {
    Env env(FreshDir("worker"));
    Svc::Worker worker("test");
    std::atomic<int> ran{0};
    std::atomic<bool> offMain{false};
    const auto mainId = std::this_thread::get_id();
    worker.Run(0.5, [&] {
        offMain = std::this_thread::get_id() != mainId;
        ++ran;
    });
    env.Seconds(0.45);
    EXPECT_EQ(ran, 0);
    env.Seconds(0.1);
    EXPECT_EQ(ran, 1);  // the frame waited for it
    EXPECT_TRUE(offMain);
}

TEST(Worker, EndingDropsPendingJobsAndLatePostsAreHarmless) {
    auto root = FreshDir("worker-end");
    auto ran = std::make_shared<std::atomic<int>>(0);
    Svc::MainLoop::Poster poster;
    {
        Env env(root);
        poster = Svc::Loop().GetPoster();
        auto worker = std::make_unique<Svc::Worker>("test");
        worker->Run(1.0, [ran] { ++*ran; });
        env.Seconds(0.2);
        worker.reset();  // joined; its job never runs
        EXPECT_EQ(*ran, 0);
        Svc::Loop().Post([ran] { ++*ran; });
    }  // the loop ends with a post still queued
    poster.Post([ran] { ++*ran; });  // a worker that outlived the loop posts into nothing
    EXPECT_EQ(*ran, 0);
}
