/*
 * Runs coroutine tasks cooperatively: a task goes on until it waits, and the scheduler resumes it
 * when its wait falls due. TaskRunner::Start runs a task at once up to its first wait; after that
 * Frame and FixedStep advance a tick and Run walks the runners, resuming due tasks. Each started
 * task has one TaskState, shared by its nested coroutines, which holds the innermost handle to
 * resume. Since a resumed task may start or stop tasks and even destroy its own runner, entries
 * are emptied during a walk and removed once the iteration counts return to zero.
 */
#include "engine/Task.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>

#include "engine/Context.h"
#include "engine/Log.h"

namespace Eng {

enum class WaitKind : std::uint8_t { None, Time, Frame, Fixed };

struct TaskState {
    TaskRunner* runner = nullptr;  // null once the runner is gone (an orphan)
    TaskId id = 0;
    std::coroutine_handle<> top;      // owned
    std::coroutine_handle<> current;  // the innermost coroutine to resume
    WaitKind wait = WaitKind::None;
    double deadline = 0;
    std::uint64_t stamp = 0;  // tick in which the wait began; not resumed in that tick
    bool done = false;
    bool cancelled = false;
    bool running = false;

    // Destroying the outermost frame destroys its locals, and a Task among them destroys its own
    // nested frame in turn.
    ~TaskState() {
        if (top) top.destroy();
    }
    static TaskScheduler* SchedulerOf(TaskState* s) {
        return (s && s->runner) ? s->runner->scheduler_ : nullptr;
    }
};

namespace {
// One counter serves all runners, so an id is not shared between two of them; the first is 1,
// leaving 0 for no task.
TaskId g_nextId = 0;
// Absorbs rounding in the summed frame times: a clock at 2.4999995 still meets a deadline of 2.5.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// ---- Task ----

Task& Task::operator=(Task&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Task::~Task() {
    if (h_) h_.destroy();
}

// Links the awaited task to its parent and the parent's TaskState; returning the handle then
// switches straight into the child without going back through the scheduler.
std::coroutine_handle<> Task::await_suspend(Handle parent) noexcept {
    auto& p = h_.promise();
    p.state = parent.promise().state;
    p.continuation = parent;
    if (p.state) p.state->current = h_;
    return h_;
}

// A finished child hands control to its waiting parent. When the task is cancelled the parent is
// not resumed: the no-op handle gives control back to Resume, which frees the whole task. Only the
// outermost coroutine, having no continuation, sets done.
std::coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.continuation && p.state && !p.state->cancelled) {
        p.state->current = p.continuation;
        return p.continuation;
    }
    if (p.state && !p.continuation) p.state->done = true;
    return std::noop_coroutine();
}

void Task::promise_type::unhandled_exception() {
    if (continuation && state && !state->cancelled) {
        // The awaiting task resumes and meets it at its co_await.
        exception = std::current_exception();
        return;
    }
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Error("Task ended by an exception: " + what);
    if (state) state->cancelled = true;
}

// ---- waits ----

bool Wait::await_suspend(Task::Handle h) const noexcept {
    TaskState* s = h.promise().state;
    TaskScheduler* sch = TaskState::SchedulerOf(s);
    if (!sch) {
        Log::Error("Eng::Wait outside a running task");
        return false;
    }
    s->current = h;
    s->wait = WaitKind::Time;
    s->deadline = sch->now_ + (seconds > 0 ? seconds : 0);
    s->stamp = sch->frameTick_;
    return true;
}

bool NextFrame::await_suspend(Task::Handle h) const noexcept {
    TaskState* s = h.promise().state;
    TaskScheduler* sch = TaskState::SchedulerOf(s);
    if (!sch) {
        Log::Error("Eng::NextFrame outside a running task");
        return false;
    }
    s->current = h;
    s->wait = WaitKind::Frame;
    s->stamp = sch->frameTick_;
    return true;
}

bool NextFixedStep::await_suspend(Task::Handle h) const noexcept {
    TaskState* s = h.promise().state;
    TaskScheduler* sch = TaskState::SchedulerOf(s);
    if (!sch) {
        Log::Error("Eng::NextFixedStep outside a running task");
        return false;
    }
    s->current = h;
    s->wait = WaitKind::Fixed;
    s->stamp = sch->fixedTick_;
    return true;
}

// ---- runner ----

TaskRunner::TaskRunner() : TaskRunner(Single<TaskScheduler>()) {}

TaskRunner::TaskRunner(TaskScheduler& s) : scheduler_(&s) { s.runners_.push_back(this); }

TaskRunner::~TaskRunner() {
    for (auto& slot : tasks_) {
        if (!slot) continue;
        if (slot->running && scheduler_) {
            // Destroying a coroutine frame while it runs is not allowed: the scheduler frees it
            // when it suspends.
            slot->runner = nullptr;
            slot->cancelled = true;
            scheduler_->orphans_.push_back(std::move(slot));
        } else {
            slot.reset();
        }
    }
    tasks_.clear();
    if (scheduler_) {
        auto& rs = scheduler_->runners_;
        auto it = std::find(rs.begin(), rs.end(), this);
        if (it != rs.end()) {
            // Run walks the list by index and detects a destroyed runner by its null entry, so
            // erasing must wait until the walk is over.
            if (scheduler_->iterating_ > 0)
                *it = nullptr;
            else
                rs.erase(it);
        }
    }
}

TaskId TaskRunner::Start(Task t) {
    if (!t.h_ || t.h_.done()) return 0;
    if (!scheduler_) {
        Log::Error("TaskRunner::Start: the scheduler is gone");
        return 0;
    }
    auto st = std::make_unique<TaskState>();
    TaskState* s = st.get();
    s->runner = this;
    s->id = ++g_nextId;
    s->top = t.h_;
    s->current = t.h_;
    t.h_.promise().state = s;
    // The TaskState owns the frame from here; emptying the handle keeps the Task's destructor from
    // destroying it too.
    t.h_ = {};
    tasks_.push_back(std::move(st));
    const std::size_t index = tasks_.size() - 1;
    const TaskId id = s->id;
    TaskScheduler* sch = scheduler_;

    // Holding the count above zero keeps nested Start or Stop calls from compacting the list, so
    // index stays valid.
    ++iterating_;
    sch->Resume(this, index);
    // The runner may be gone now (the task destroyed its owner); Resume tells by the slot.
    if (sch->lastResumeOrphaned_) return 0;
    --iterating_;
    const bool alive = index < tasks_.size() && tasks_[index] && tasks_[index]->id == id;
    if (iterating_ == 0) Compact();
    return alive ? id : 0;
}

void TaskRunner::Stop(TaskId id) {
    for (auto& slot : tasks_) {
        if (!slot || slot->id != id) continue;
        // A running task can only be marked; its code goes on until it next suspends, when Resume
        // frees it.
        if (slot->running)
            slot->cancelled = true;
        else
            slot.reset();
    }
    if (iterating_ == 0) Compact();
}

void TaskRunner::StopAll() {
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        auto& slot = tasks_[i];
        if (!slot) continue;
        if (slot->running) {
            slot->cancelled = true;
        } else {
            // Moving the state out first leaves an empty slot, which Stop, IsRunning and Count
            // skip.
            std::unique_ptr<TaskState> dying = std::move(slot);
            dying.reset();  // the frame's locals may call back into this runner
        }
    }
    if (iterating_ == 0) Compact();
}

bool TaskRunner::IsRunning(TaskId id) const {
    for (auto& slot : tasks_)
        if (slot && slot->id == id) return !slot->done && !slot->cancelled;
    return false;
}

int TaskRunner::Count() const {
    int n = 0;
    for (auto& slot : tasks_)
        if (slot && !slot->done && !slot->cancelled) ++n;
    return n;
}

void TaskRunner::Compact() {
    std::erase_if(tasks_, [](const std::unique_ptr<TaskState>& s) { return !s; });
}

// ---- scheduler ----

TaskScheduler::TaskScheduler() = default;

TaskScheduler::~TaskScheduler() {
    for (TaskRunner* r : runners_) {
        if (!r) continue;
        // Detached first, so a local's destructor that calls Start() on this runner is refused,
        // and the runner's own destructor later leaves the scheduler alone.
        r->scheduler_ = nullptr;
        r->tasks_.clear();
    }
    orphans_.clear();
}

void TaskScheduler::Frame(float dt) {
    // A negative dt does not turn the clock back. The tick advances even when dt is zero, so frame
    // waits still go on.
    if (dt > 0) now_ += dt;
    ++frameTick_;
    Run(Phase::Frame);
}

void TaskScheduler::FixedStep() {
    ++fixedTick_;
    Run(Phase::Fixed);
}

int TaskScheduler::Count() const {
    int n = 0;
    for (TaskRunner* r : runners_)
        if (r) n += r->Count();
    return n;
}

bool TaskScheduler::WaitsEveryFrame() const {
    for (TaskRunner* r : runners_) {
        if (!r) continue;
        for (const auto& s : r->tasks_)
            if (s && !s->done && !s->cancelled && (s->wait == WaitKind::Frame || s->wait == WaitKind::Fixed))
                return true;
    }
    return false;
}

double TaskScheduler::TimeToNextDeadline() const {
    double next = std::numeric_limits<double>::infinity();
    for (TaskRunner* r : runners_) {
        if (!r) continue;
        for (const auto& s : r->tasks_)
            if (s && !s->done && !s->cancelled && s->wait == WaitKind::Time) next = std::min(next, s->deadline);
    }
    // Infinity means no timed wait is pending, and an overdue one gives 0. A deadline of 2.5 at
    // time 2.0 gives 0.5. Frame and fixed waits are not counted here; WaitsEveryFrame reports
    // them.
    return next == std::numeric_limits<double>::infinity() ? next : std::max(0.0, next - now_);
}

void TaskScheduler::Resume(TaskRunner* runner, std::size_t index) {
    TaskState* s = runner->tasks_[index].get();
    s->wait = WaitKind::None;
    s->running = true;
    running_.push_back(s);
    s->current.resume();
    running_.pop_back();
    s->running = false;
    // Set after resume() returns, as nested resumes write the same flag. When it is true, runner
    // points to a destroyed object and must not be touched.
    lastResumeOrphaned_ = (s->runner == nullptr);
    if (lastResumeOrphaned_) {
        std::erase_if(orphans_, [s](const std::unique_ptr<TaskState>& o) { return o.get() == s; });
        return;
    }
    if (s->done || s->cancelled) {
        // Find it again: Start() may have grown the list while it ran.
        for (auto& slot : runner->tasks_)
            if (slot.get() == s) {
                std::unique_ptr<TaskState> dying = std::move(slot);
                dying.reset();
                break;
            }
    }
}

void TaskScheduler::Run(Phase phase) {
    ++iterating_;
    // Sizes are read again on each pass because a task may add runners or tasks while the walk
    // goes on.
    for (std::size_t r = 0; r < runners_.size(); ++r) {
        TaskRunner* runner = runners_[r];
        if (!runner) continue;
        ++runner->iterating_;
        bool gone = false;
        for (std::size_t i = 0; i < runner->tasks_.size(); ++i) {
            TaskState* s = runner->tasks_[i].get();
            // A task still on the call stack is not suspended, so resuming it again would be
            // undefined behaviour.
            if (!s || s->done || s->cancelled || s->running) continue;
            bool due = false;
            switch (s->wait) {
                case WaitKind::Time:
                    due = phase == Phase::Frame && s->stamp != frameTick_ && now_ + kTimeEpsilon >= s->deadline;
                    break;
                case WaitKind::Frame: due = phase == Phase::Frame && s->stamp != frameTick_; break;
                case WaitKind::Fixed: due = phase == Phase::Fixed && s->stamp != fixedTick_; break;
                case WaitKind::None: break;
            }
            if (!due) continue;
            Resume(runner, i);
            if (runners_[r] != runner) {
                gone = true;  // the task destroyed its runner
                break;
            }
        }
        if (!gone && --runner->iterating_ == 0) runner->Compact();
    }
    if (--iterating_ == 0) std::erase(runners_, nullptr);
}

}  // namespace Eng
