// Exceptions in tasks: a child's exception reaches the task awaiting it, which may handle it; one
// that nobody handles ends the whole task, is logged, and cleans up every frame of it.
#include <stdexcept>

#include "engine/Task.h"
#include "tests/engine/core_fixture.h"

using namespace core_test;
using Eng::Task;

namespace {

class CoreTaskFailureTest : public CoreTest {};

struct Sentinel {
    bool* flag;
    ~Sentinel() { *flag = true; }
};

Task ThrowAfterFrames(int frames) {
    for (int i = 0; i < frames; ++i) co_await Eng::NextFrame();
    throw std::runtime_error("boom after " + std::to_string(frames));
}

// Two levels down, so the exception crosses a task that does not handle it.
Task Middle(int frames, bool* cleaned) {
    Sentinel s{cleaned};
    co_await ThrowAfterFrames(frames);
    *cleaned = false;  // never reached
}

TEST_F(CoreTaskFailureTest, AChildsExceptionReachesTheAwaitingTask) {
    for (int frames : {0, 2}) {
        SCOPED_TRACE(frames);
        Eng::TaskRunner runner;
        std::string caught;
        bool middleCleaned = false;
        int after = 0;
        auto parent = [&]() -> Task {
            try {
                co_await Middle(frames, &middleCleaned);
            } catch (const std::exception& e) {
                caught = e.what();
            }
            co_await Eng::NextFrame();
            ++after;  // the parent goes on
        };
        const Eng::TaskId id = runner.Start(parent());
        Frames(frames + 2);
        EXPECT_EQ(caught, "boom after " + std::to_string(frames));
        EXPECT_TRUE(middleCleaned);
        EXPECT_EQ(after, 1);
        EXPECT_FALSE(runner.IsRunning(id));
    }
}

TEST_F(CoreTaskFailureTest, AnUnhandledExceptionEndsTheTaskAndIsLogged) {
    Eng::TaskRunner runner;
    bool topCleaned = false, middleCleaned = false;
    auto top = [&]() -> Task {
        Sentinel s{&topCleaned};
        co_await Middle(1, &middleCleaned);
    };
    const Eng::TaskId id = runner.Start(top());
    EXPECT_TRUE(runner.IsRunning(id));
    Frames(3);
    EXPECT_FALSE(runner.IsRunning(id));
    EXPECT_EQ(runner.Count(), 0);
    EXPECT_TRUE(topCleaned);
    EXPECT_TRUE(middleCleaned);
    bool logged = false;
    for (const auto& line : Eng::Log::TakeCaptured())
        logged = logged || line.find("Task ended by an exception: boom after 1") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
