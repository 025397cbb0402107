// The engine knows when a frame changed nothing, presents no frame then, and its real-time loop
// sleeps until the next timed task, input or its idle tick instead of running at the frame rate.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "core_fixture.h"
#include "engine/Animator.h"
#include "engine/Image.h"
#include "engine/Task.h"
#include "engine/Tween.h"

namespace core_test {
namespace {

class IdleTest : public CoreTest {
protected:
    IdleTest() {
        canvas_ = MakeCanvas();
        box_ = Box(canvas_, "Box", 0, 0, 100, 100);
        box_->AddComponent<Eng::Image>();
        Frames(2);  // the first picture is shown, the next frame repeats it
    }
    Eng::Node* canvas_ = nullptr;
    Eng::Node* box_ = nullptr;
    Eng::TaskRunner runner_;
};

TEST_F(IdleTest, AStillSceneIsIdleAndPresentsNothingMore) {
    EXPECT_TRUE(engine_->IsIdle());
    EXPECT_EQ(engine_->TimeToNextDue(), std::numeric_limits<double>::infinity());
    const int presents = platform_->PresentCount();
    Frames(5);
    EXPECT_EQ(platform_->PresentCount(), presents);
    // Render() is asked for: it presents whatever the scene looks like.
    engine_->Render();
    EXPECT_EQ(platform_->PresentCount(), presents + 1);
}

TEST_F(IdleTest, AnythingThatMovesOrWaitsForAFrameKeepsTheFrameRate) {
    struct Case {
        const char* what;
        std::function<void()> start;
    };
    Eng::Animator* animator = nullptr;
    const Case cases[] = {
        {"a node moved by code", [&] { box_->SetLocalPosition(5, 0); }},
        {"a tween", [&] { Eng::Tween::MoveLocal(box_, {50, 0, 0}, 1.0f); }},
        {"a task waiting for the next frame",
         [&] { runner_.Start([]() -> Eng::Task { for (;;) co_await Eng::NextFrame(); }()); }},
        {"a task waiting for the fixed step",
         [&] { runner_.Start([]() -> Eng::Task { for (;;) co_await Eng::NextFixedStep(); }()); }},
        {"a playing clip that holds still",
         [&] {
             auto clip = std::make_shared<Eng::AnimationClip>();
             clip->length = 2;
             animator = box_->AddComponent<Eng::Animator>();
             animator->Play(clip);
         }},
        {"a pointer event", [&] { engine_->InjectEvent({Eng::PlatformEventType::PointerDown, 500, 500}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.start();
        engine_->Frame(kFrame);
        EXPECT_FALSE(engine_->IsIdle());
        runner_.StopAll();
        Eng::Single<Eng::TweenManager>().KillAll();
        if (animator) animator->Stop();
        Frames(2);
        EXPECT_TRUE(engine_->IsIdle());
    }
}

TEST_F(IdleTest, TheIdleLoopSleepsUntilATimedTaskIsDueAndRunsItOnTime) {
    double ranAt = -1;
    runner_.Start([](Eng::Platform& p, double& at) -> Eng::Task {
        co_await Eng::Wait(0.35f);
        at = p.NowSeconds();
    }(*platform_, ranAt));
    engine_->Frame(kFrame);
    ASSERT_TRUE(engine_->IsIdle());  // waiting for a time is not moving
    EXPECT_NEAR(engine_->TimeToNextDue(), 0.35 - kFrame, 1e-4);

    // Idle ticks of kIdleTick until the task is due, then a wait for exactly the rest.
    const double start = platform_->NowSeconds();
    int frames = 0;
    while (ranAt < 0 && frames < 100) {
        engine_->RealTimeFrame();
        ++frames;
    }
    EXPECT_EQ(frames, 5);  // waits of 0.1, 0.1, 0.1 and 0.033, then the frame that resumes it
    EXPECT_NEAR(ranAt - start, 0.35 - kFrame, 1e-3);
}

TEST_F(IdleTest, FrameHooksRunOnIdleTicksAndAWakeEndsTheWait) {
    int hookRuns = 0;
    engine_->AddFrameHook([&](float) { ++hookRuns; });
    const double start = platform_->NowSeconds();
    for (int i = 0; i < 10; ++i) engine_->RealTimeFrame();
    EXPECT_EQ(hookRuns, 10);
    // A second of idle table costs ten frames, each waiting a whole tick.
    EXPECT_NEAR(platform_->NowSeconds() - start, 10 * Eng::Engine::kIdleTick, 1e-6);

    // A message for the main thread ends the wait at once.
    engine_->RealTimeFrame();
    const double before = platform_->NowSeconds();
    engine_->Wake();
    engine_->RealTimeFrame();
    EXPECT_EQ(platform_->NowSeconds(), before);
}

TEST_F(IdleTest, WhileSomethingMovesTheLoopKeepsTheFrameRate) {
    Eng::Tween::MoveLocal(box_, {300, 0, 0}, 0.5f);
    const int waits = platform_->WaitCount();
    const int presents = platform_->PresentCount();
    for (int i = 0; i < 10; ++i) engine_->RealTimeFrame();
    EXPECT_EQ(platform_->WaitCount(), waits);  // frame pacing, no idle waits
    EXPECT_EQ(platform_->PresentCount(), presents + 9);  // the loop's first frame has no step yet
}

TEST_F(IdleTest, AResizeOrResumePresentsTheSamePictureAgain) {
    for (auto type : {Eng::PlatformEventType::Resize, Eng::PlatformEventType::Pause, Eng::PlatformEventType::Resume}) {
        const int presents = platform_->PresentCount();
        platform_->PushEvent({type});
        engine_->Frame(kFrame);
        EXPECT_EQ(platform_->PresentCount(), presents + 1) << static_cast<int>(type);
    }
}

}  // namespace
}  // namespace core_test
