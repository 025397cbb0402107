#pragma once
// Eng::Engine runs the frame loop of one context: it holds the platform, the scene root, the
// screen and the input, and it owns the order of a frame. Frame(dt):
//   1. dt is capped to maxDeltaTime (0.1 s; negative counts as 0); time and frameCount advance;
//   2. platform and injected events: pointer and keys -> Input, the back key -> Screen, pause and
//      resume -> Screen and OnApplicationPause, resize, quit;
//   3. timed tasks (Wait, NextFrame);
//   4. tweens;
//   5. Start/Update of active components (tree order);
//   6. frame hooks (e.g. the message bus applying queued registrations);
//   7. fixed steps at 50 Hz from an accumulator: FixedUpdate of components, then tasks waiting
//      for NextFixedStep;
//   8. deferred destruction (Node::FlushDestroyed);
//   9. flatten the visible tree into DrawItems (canvases under the root by sorting order, then
//      tree order) and present them, unless they are the same as the frame already shown.
// Headless runs call Frame(1/60.f). A windowed run calls RealTimeFrame(): while nothing moves it
// presents nothing and sleeps until input, a due timed task, Wake() or the idle tick. Create it
// with Eng::Single<Engine>() (a NullPlatform) or install one with a real platform through
// Context::Put. Main thread only, but for Wake().
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Screen.h"

namespace Eng {

class TweenManager;
class TaskScheduler;

class Engine {
public:
    static constexpr float kFixedStep = 0.02f;  // 50 Hz

    Engine();  // with a NullPlatform
    explicit Engine(std::unique_ptr<Platform> platform);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Platform& GetPlatform() { return *platform_; }
    Node& Root() { return *root_; }
    Screen& GetScreen() { return screen_; }
    Input& GetInput() { return input_; }

    void Frame(float dt);
    // Flattens the scene and presents it, whether or not it changed (screenshots).
    void Render();

    // One frame of a windowed run on the platform's clock, then the wait for the next one: the
    // rest of a frame interval while anything moves; when idle, until input, Wake(), the next
    // timed task or kIdleTick, whichever comes first.
    void RealTimeFrame();
    // While idle the loop still runs a frame this often, so per-frame work that counts time by
    // itself (frame hooks such as a service pump, components' timers) keeps going. Not above
    // maxDeltaTime, so such a frame's step is never cut.
    static constexpr double kIdleTick = 0.1;
    // The last frame changed nothing: no event came, the picture is the one already shown, no
    // tween runs, no component animates, no task waits for the next frame or fixed step. With
    // renderEachFrame off the picture is not compared, only the rest.
    bool IsIdle() const;
    // Seconds until the earliest timed task (Wait) is due; infinity when none waits.
    double TimeToNextDue() const;
    // Ends the idle wait early (e.g. a service queued a callback for the main thread). Any thread.
    void Wake() { platform_->Wake(); }
    std::uint64_t PresentCount() const { return presentCount_; }
    double LastPresentSeconds() const { return lastPresentAt_; }  // platform clock, after Present

    float Time() const { return static_cast<float>(time_); }  // seconds since start
    double TimeExact() const { return time_; }
    float DeltaTime() const { return delta_; }  // the last frame's (capped) step
    std::uint64_t FrameCount() const { return frameCount_; }
    std::uint64_t FixedStepCount() const { return fixedCount_; }
    float maxDeltaTime = 0.1f;

    // Queues an event as if the platform had sent it; handled in the next Frame, before the
    // platform's own events.
    void InjectEvent(const PlatformEvent& ev);

    using Hook = std::function<void(float dt)>;
    int AddFrameHook(Hook h);
    void RemoveFrameHook(int id);

    bool QuitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }

    Color clearColor{0, 0, 0, 1};
    // Off for headless runs that only need a picture on request (screenshots call Render()).
    bool renderEachFrame = true;
    // The items of the last Render(), in draw order.
    const std::vector<DrawItem>& LastDrawItems() const { return items_; }

private:
    void HandleEvent(const PlatformEvent& ev);
    void CollectComponents(Node* n);
    void RenderNode(Node* n, float canvasScale);
    void SortedRootChildren(std::vector<Node*>& out);
    void Flatten();
    void Show();

    std::unique_ptr<Platform> platform_;
    std::unique_ptr<Node> root_;
    Screen screen_;
    Input input_;
    TweenManager* tweens_ = nullptr;
    TaskScheduler* tasks_ = nullptr;

    double time_ = 0;
    float delta_ = 0;
    double fixedAcc_ = 0;
    std::uint64_t frameCount_ = 0;
    std::uint64_t fixedCount_ = 0;
    bool quit_ = false;

    std::vector<PlatformEvent> injected_;
    std::vector<PlatformEvent> events_;
    struct HookEntry {
        int id;
        std::unique_ptr<Hook> fn;  // stable while a hook adds hooks
    };
    std::vector<HookEntry> hooks_;
    int lastHookId_ = 0;

    std::vector<Component*> scratch_;
    std::vector<Node*> rootOrder_;
    std::vector<DrawItem> items_;
    std::vector<DrawItem> shown_;  // the items of the frame on screen
    bool mustPresent_ = true;      // the screen lost or never had the shown frame
    bool changed_ = true;          // the last frame had events or a new picture
    int shownW_ = 0, shownH_ = 0;
    Color shownClear_;
    std::uint64_t presentCount_ = 0;
    double lastPresentAt_ = 0;
    double lastRealTime_ = -1;
    DrawContext drawCtx_;
    Log::Sink previousSink_;  // restored when the engine ends
};

// The current context's engine, or nullptr when it has none (never creates one).
Engine* CurrentEngine();

}  // namespace Eng
