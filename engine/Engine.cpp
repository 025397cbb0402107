/*
 * Drives one frame from events through tasks, tweens, component updates, hooks and fixed steps to
 * destruction and drawing. Component passes first snapshot the active tree into the shared
 * scratch_ list, then recheck each entry, because callbacks may change the tree. Drawing flattens
 * nodes into items_, which is compared with shown_ to decide whether to present. The changed_ flag
 * carries the outcome to IsIdle, from which RealTimeFrame picks between a long wait and a
 * frame-rate sleep.
 */
#include "engine/Engine.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/NullPlatform.h"
#include "engine/Task.h"
#include "engine/Tween.h"

namespace Eng {

namespace {
// The accumulator works in double, so repeated subtraction does not gather float rounding error.
constexpr double kFixedStepD = 0.02;
constexpr int kMaxFixedStepsPerFrame = 10;
}  // namespace

Engine* CurrentEngine() { return Context::HasCurrent() ? Context::Current().Find<Engine>() : nullptr; }

Engine::Engine() : Engine(std::make_unique<NullPlatform>()) {}

Engine::Engine(std::unique_ptr<Platform> platform) : platform_(std::move(platform)) {
    // A null platform is replaced here because the lines below dereference it.
    if (!platform_) platform_ = std::make_unique<NullPlatform>();
    // Registered before the engine itself, so they outlive the scene at shutdown.
    tweens_ = &Context::Current().Get<TweenManager>();
    tasks_ = &Context::Current().Get<TaskScheduler>();
    root_ = Node::MakeRoot("Scene");
    screen_.SetPlatform(platform_.get());
    input_.SetRoot(root_.get());
    Platform* p = platform_.get();
    previousSink_ = Log::SetSink([p](Log::Level, const std::string& line) { p->Log(line); });
    events_.reserve(32);
    items_.reserve(512);
    scratch_.reserve(512);
}

Engine::~Engine() {
    root_.reset();  // OnDestroy of every component while the platform still exists
    // The sink set in the constructor holds a raw platform pointer, so it has to be replaced
    // before the members, platform_ among them, are destroyed.
    Log::SetSink(std::move(previousSink_));
}

void Engine::InjectEvent(const PlatformEvent& ev) {
    injected_.push_back(ev);
    // Ends an idle wait so that the event is handled promptly.
    platform_->Wake();
}

int Engine::AddFrameHook(Hook h) {
    const int id = ++lastHookId_;
    hooks_.push_back({id, std::make_unique<Hook>(std::move(h))});
    return id;
}

void Engine::RemoveFrameHook(int id) {
    for (auto& h : hooks_)
        if (h.id == id) h.id = 0;
}

void Engine::HandleEvent(const PlatformEvent& ev) {
    switch (ev.type) {
        case PlatformEventType::PointerDown:
        case PlatformEventType::PointerMove:
        case PlatformEventType::PointerUp:
            input_.Process(ev);
            break;
        case PlatformEventType::Key:
            input_.Process(ev);
            // Other keys are the app's to map (Input::GetKeyDown / onKey).
            if (ev.key == Key::Back) screen_.NotifyBack();
            break;
        case PlatformEventType::Quit:
            quit_ = true;
            break;
        case PlatformEventType::Pause:
        case PlatformEventType::Resume: {
            const bool paused = ev.type == PlatformEventType::Pause;
            mustPresent_ = true;  // a restored window shows nothing until it is drawn again
            // A repeated pause or resume still forces a present but is not announced to components
            // again.
            if (screen_.IsPaused() == paused) break;
            screen_.NotifyPause(paused);
            scratch_.clear();
            CollectComponents(root_.get());
            for (Component* c : scratch_)
                if (c->awoken_ && !c->destroyed_ && c->IsActiveAndEnabled()) c->OnApplicationPause(paused);
            break;
        }
        case PlatformEventType::Resize:
            screen_.Refresh();
            mustPresent_ = true;
            break;
    }
}

void Engine::CollectComponents(Node* n) {
    // Returning here prunes the whole subtree, so children of an inactive or dying node are not
    // visited.
    if (!n->ActiveInHierarchy() || n->destroyQueued_) return;
    for (auto& c : n->components_)
        if (c->enabled_ && c->awoken_) scratch_.push_back(c.get());
    for (auto& ch : n->children_) CollectComponents(ch.get());
}

void Engine::Frame(float dt) {
    if (!(dt >= 0)) dt = 0;  // negative or NaN
    if (dt > maxDeltaTime) dt = maxDeltaTime;
    delta_ = dt;
    time_ += dt;
    ++frameCount_;

    input_.BeginFrame();
    screen_.BeginFrame();
    screen_.Refresh();
    events_.clear();
    // The swap leaves injected_ empty, so events injected while this batch is handled wait for the
    // next frame.
    events_.swap(injected_);
    platform_->PollEvents(events_);
    for (std::size_t i = 0; i < events_.size(); ++i) HandleEvent(events_[i]);
    changed_ = !events_.empty();

    tasks_->Frame(dt);
    tweens_->Update(dt);

    scratch_.clear();
    CollectComponents(root_.get());
    for (std::size_t i = 0; i < scratch_.size(); ++i) {
        Component* c = scratch_[i];
        // An earlier component in this pass may have destroyed or disabled this one. The pointer
        // itself stays valid, as nodes are freed in FlushDestroyed below.
        if (c->destroyed_ || !c->IsActiveAndEnabled()) continue;
        if (!c->started_) {
            c->started_ = true;
            c->Start();
            // Start may have switched off or destroyed its own component, in which case Update
            // must not follow.
            if (c->destroyed_ || !c->IsActiveAndEnabled()) continue;
        }
        c->Update(dt);
    }

    // The count is taken first, so a hook added by another hook first runs in the next frame.
    const std::size_t hookCount = hooks_.size();
    for (std::size_t i = 0; i < hookCount; ++i)
        if (hooks_[i].id != 0) (*hooks_[i].fn)(dt);
    std::erase_if(hooks_, [](const HookEntry& h) { return h.id == 0; });

    fixedAcc_ += dt;
    // Steps of 1/60 s give no fixed step in the first frame, then one in the second (0.0333 - 0.02
    // leaves 0.0133). The small tolerance stops rounding from delaying a step that is due. Time
    // beyond the step limit stays in the accumulator.
    for (int steps = 0; fixedAcc_ + 1e-7 >= kFixedStepD && steps < kMaxFixedStepsPerFrame; ++steps) {
        fixedAcc_ -= kFixedStepD;
        ++fixedCount_;
        scratch_.clear();
        // Collected again for each step, since the previous step may have added, removed or
        // disabled components.
        CollectComponents(root_.get());
        for (std::size_t i = 0; i < scratch_.size(); ++i) {
            Component* c = scratch_[i];
            if (c->started_ && !c->destroyed_ && c->IsActiveAndEnabled()) c->FixedUpdate(kFixedStep);
        }
        tasks_->FixedStep();
    }
    // The tolerance above can take a step slightly early and leave a tiny negative remainder.
    if (fixedAcc_ < 0) fixedAcc_ = 0;

    // Runs after the component passes, whose raw pointers in scratch_ would otherwise dangle.
    Node::FlushDestroyed();
    if (renderEachFrame) {
        Flatten();
        const bool same = !mustPresent_ && items_ == shown_ && shownW_ == screen_.Width() &&
                          shownH_ == screen_.Height() && shownClear_ == clearColor;
        if (!same) {
            // A new picture counts as activity, so IsIdle stays false until a frame passes without
            // one.
            changed_ = true;
            Show();
        }
    }
}

bool Engine::IsIdle() const {
    if (changed_ || !injected_.empty() || tweens_->Count() > 0 || tasks_->WaitsEveryFrame()) return false;
    std::vector<Node*> stack{root_.get()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (!n->ActiveInHierarchy() || n->destroyQueued_) continue;
        for (auto& c : n->components_)
            if (c->enabled_ && c->awoken_ && !c->destroyed_ && c->Animating()) return false;
        for (auto& ch : n->children_) stack.push_back(ch.get());
    }
    return true;
}

double Engine::TimeToNextDue() const { return tasks_->TimeToNextDeadline(); }

void Engine::RealTimeFrame() {
    const double start = platform_->NowSeconds();
    // The first call measures from itself, giving a step of 0 instead of the platform clock's
    // whole reading.
    if (lastRealTime_ < 0) lastRealTime_ = start;
    Frame(static_cast<float>(start - lastRealTime_));
    lastRealTime_ = start;
    if (quit_) return;
    const double spent = platform_->NowSeconds() - start;
    if (IsIdle()) {
        // With a task due in 0.03 s and 0.002 s spent, the wait is 0.028 s. With no task due, the
        // infinite deadline loses to the idle tick.
        const double rest = std::min(kIdleTick, TimeToNextDue()) - spent;
        if (rest > 0) platform_->WaitEvents(rest);
        return;
    }
    const int fps = screen_.TargetFrameRate();
    if (fps <= 0) return;
    const double spare = 1.0 / fps - spent;
    // At 60 fps with 0.006 s spent, about 0.0107 s is slept. Remainders of a millisecond or less
    // are skipped.
    if (spare > 0.001) platform_->SleepSeconds(spare);
}

void Engine::RenderNode(Node* n, float canvasScale) {
    if (!n->activeSelf_) return;
    // A nested canvas replaces the inherited scale and does not multiply it. The new value also
    // applies to the canvas node's own components.
    if (n->canvas_) canvasScale = n->canvas_->ScaleFactorFor(static_cast<float>(screen_.Width()),
                                                           static_cast<float>(screen_.Height()));
    if (!n->components_.empty()) {
        drawCtx_.world = &n->WorldMatrix();
        drawCtx_.node = n;
        drawCtx_.canvasScale = canvasScale;
        for (auto& c : n->components_)
            if (c->enabled_ && c->awoken_ && !c->destroyed_) c->Draw(drawCtx_);
    }
    for (auto& ch : n->children_) RenderNode(ch.get(), canvasScale);
}

void Engine::Flatten() {
    items_.clear();
    drawCtx_.platform = platform_.get();
    drawCtx_.items = &items_;
    drawCtx_.screenHeight = static_cast<float>(screen_.Height());
    if (root_->activeSelf_) {
        RootDrawOrder(*root_, rootOrder_);
        for (Node* n : rootOrder_) RenderNode(n, 1);
    }
}

void Engine::Show() {
    platform_->Present(items_, clearColor);
    // Copied, not swapped, because LastDrawItems still returns items_ after presenting.
    shown_ = items_;
    shownW_ = screen_.Width();
    shownH_ = screen_.Height();
    shownClear_ = clearColor;
    mustPresent_ = false;
    ++presentCount_;
    lastPresentAt_ = platform_->NowSeconds();
}

void Engine::Render() {
    Flatten();
    Show();
}

// ---- drawing helper ----

DrawItem& DrawContext::AddQuad(const RectF& local, const DrawItem& proto) {
    const Affine& m = *world;
    // The centre is transformed and the size scaled separately, leaving rotation to the item. For
    // example, a 100 x 40 quad at scale 2 centred on world (360, 1000), with a screen height of
    // 1280, gets centre (360, 280) and destination (260, 240, 200, 80).
    const Vec2 c = m.Apply({local.x + local.w * 0.5f, local.y + local.h * 0.5f});
    const float sx = m.ScaleX();
    const float sy = m.ScaleY();
    float rot = m.RotationDegrees();
    items->push_back(proto);
    DrawItem& d = items->back();
    if (sy < 0) {  // mirrored vertically: the same as a half turn of a horizontal mirror
        rot += 180;
        d.flipX = !d.flipX;
    }
    const float w = local.w * sx;
    const float h = local.h * std::fabs(sy);
    const float cx = c.x;
    const float cy = screenHeight - c.y;
    d.dst = {cx - w * 0.5f, cy - h * 0.5f, w, h};
    d.rotation = rot == 0 ? 0 : -rot;  // counter-clockwise (y up) is clockwise on screen
    d.pivotX = cx;
    d.pivotY = cy;
    return d;
}

}  // namespace Eng
