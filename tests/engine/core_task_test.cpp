// Coroutine tasks: waits on both sides of a deadline, next frame, 50 Hz fixed steps, child
// tasks, and runners that end their tasks (also from inside them).
#include <memory>

#include "engine/Task.h"
#include "tests/engine/core_fixture.h"

using namespace core_test;
using Eng::Node;
using Eng::Task;

namespace {

class CoreTaskTest : public CoreTest {};

// Sets a flag when destroyed, to see that a stopped task's locals are cleaned up.
struct Sentinel {
    bool* flag;
    ~Sentinel() { *flag = true; }
};

Task WaitThenMark(float seconds, int* marks, bool* cleaned) {
    Sentinel s{cleaned};
    co_await Eng::Wait(seconds);
    ++*marks;
    co_await Eng::Wait(seconds);
    ++*marks;
}

TEST_F(CoreTaskTest, WaitResumesInTheFirstFrameAtOrAfterItsDeadline) {
    // Paired frames on both sides of each deadline: 18 x 1/60 = 0.3 s, 720 x 1/60 = 12 s.
    struct Case {
        float seconds;
        int framesBefore;
    } cases[] = {{0.3f, 17}, {0.25f, 14}, {12.0f, 719}, {0.0f, 0}};
    for (auto& c : cases) {
        Eng::TaskRunner runner;
        int marks = 0;
        bool cleaned = false;
        ASSERT_NE(runner.Start(WaitThenMark(c.seconds, &marks, &cleaned)), 0u);
        Frames(c.framesBefore);
        EXPECT_EQ(marks, 0) << c.seconds;
        Frames(1);
        EXPECT_EQ(marks, 1) << c.seconds;  // Wait(0) still waits for the next frame
        Frames(c.framesBefore);
        EXPECT_EQ(marks, 1) << c.seconds;
        Frames(1);
        EXPECT_EQ(marks, 2) << c.seconds;
        EXPECT_TRUE(cleaned);
        EXPECT_EQ(runner.Count(), 0);
    }
}

TEST_F(CoreTaskTest, NextFrameAndNextFixedStepFollowTheirClocks) {
    Eng::TaskRunner runner;
    int frames = 0, steps = 0;
    runner.Start([](int* n) -> Task {
        for (;;) {
            co_await Eng::NextFrame();
            ++*n;
        }
    }(&frames));
    runner.Start([](int* n) -> Task {
        for (;;) {
            co_await Eng::NextFixedStep();
            ++*n;
        }
    }(&steps));
    Frames(60);
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(steps, 50);
    EXPECT_EQ(engine_->FixedStepCount(), 50u);
    // A long stall is capped at 0.1 s: five steps, not a replay of the whole stall.
    engine_->Frame(3.0f);
    EXPECT_EQ(steps, 55);
    EXPECT_NEAR(engine_->Time(), 1.1f, 1e-4f);
}

TEST_F(CoreTaskTest, ChildTasksRunToTheirEndInsideTheParent) {
    Eng::TaskRunner runner;
    std::vector<std::string> log;
    auto child = [](std::vector<std::string>* l, const char* name) -> Task {
        l->push_back(std::string(name) + "+");
        co_await Eng::Wait(0.1f);
        l->push_back(std::string(name) + "-");
    };
    auto parent = [&](std::vector<std::string>* l) -> Task {
        co_await child(l, "a");
        co_await child(l, "b");
        l->push_back("done");
    };
    const Eng::TaskId id = runner.Start(parent(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"a+"}));  // ran up to the first wait
    Frames(6);
    EXPECT_EQ(log, (std::vector<std::string>{"a+", "a-", "b+"}));
    EXPECT_TRUE(runner.IsRunning(id));
    Frames(6);
    EXPECT_EQ(log.back(), "done");
    EXPECT_FALSE(runner.IsRunning(id));
}

// A component that owns a runner, like a view with its slide animation.
struct Owner : Eng::Component {
    Eng::TaskRunner runner;
    int* ticks = nullptr;
    bool* cleaned = nullptr;
    void Start() override {
        runner.Start([](Owner* self) -> Task {
            Sentinel s{self->cleaned};
            for (;;) {
                co_await Eng::NextFrame();
                ++*self->ticks;  // uses the owner: must never run after it is gone
            }
        }(this));
    }
};

TEST_F(CoreTaskTest, DestroyingTheOwnerEndsItsTasks) {
    int ticks = 0;
    bool cleaned = false;
    Node* n = Node::Create("View", nullptr);
    auto* o = n->AddComponent<Owner>();
    o->ticks = &ticks;
    o->cleaned = &cleaned;
    Frames(3);
    EXPECT_EQ(ticks, 2);  // started in frame 1's Update
    n->Destroy();
    Frames(1);
    EXPECT_TRUE(cleaned);
    const int seen = ticks;
    Frames(5);
    EXPECT_EQ(ticks, seen);
    EXPECT_EQ(Eng::Single<Eng::TaskScheduler>().Count(), 0);
}

TEST_F(CoreTaskTest, ATaskMayStopOrDestroyItsOwnRunner) {
    int after = 0;
    bool cleanedA = false, cleanedB = false;
    // Stops its own runner: ends at its next wait, its locals cleaned up.
    Eng::TaskRunner self;
    self.Start([](Eng::TaskRunner* r, int* after, bool* cleaned) -> Task {
        Sentinel s{cleaned};
        co_await Eng::NextFrame();
        r->StopAll();
        ++*after;
        co_await Eng::NextFrame();
        ++*after;  // never reached
    }(&self, &after, &cleanedA));
    // Frees the runner that owns it while running.
    auto owned = std::make_unique<Eng::TaskRunner>();
    owned->Start([](std::unique_ptr<Eng::TaskRunner>* r, bool* cleaned) -> Task {
        Sentinel s{cleaned};
        co_await Eng::Wait(0.05f);
        r->reset();
        co_await Eng::NextFrame();
    }(&owned, &cleanedB));
    Frames(5);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(cleanedA);
    EXPECT_TRUE(cleanedB);
    EXPECT_FALSE(owned);
    EXPECT_EQ(self.Count(), 0);
    // A task started from inside another runs at once, and the runner keeps working.
    int started = 0;
    self.Start([](Eng::TaskRunner* r, int* n) -> Task {
        r->Start([](int* n) -> Task {
            ++*n;
            co_await Eng::NextFrame();
            ++*n;
        }(n));
        co_return;
    }(&self, &started));
    EXPECT_EQ(started, 1);
    Frames(1);
    EXPECT_EQ(started, 2);
}

}  // namespace
