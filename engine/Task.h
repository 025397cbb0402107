#pragma once
// Timed sequences as C++20 coroutines.
//
//   Eng::Task SlideIn(Node* n) {
//       co_await Eng::Wait(0.2f);      // resumes in the first frame at or after the deadline
//       co_await Eng::NextFrame();     // resumes in the next frame
//       co_await Eng::NextFixedStep(); // resumes after the next 50 Hz fixed step
//       co_await OtherTask();          // runs a child task to its end
//   }
//   runner.Start(SlideIn(node));
//
// A Task is inert until a TaskRunner starts it; Start runs it at once up to its first wait.
// The runner owns its tasks: StopAll() or destroying the runner destroys their coroutine frames
// (their locals' destructors run), so a runner held by the object whose members the task uses
// guarantees nothing dangles. An exception that leaves a child task is thrown again at the
// co_await of the task awaiting it; one that leaves the top task is logged and ends the task. A task may stop or destroy its own runner; it then ends at its
// next wait. Waits are measured in the scheduler's time, which the engine advances by the
// (capped) frame time; nothing reads a wall clock. Main thread only.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

namespace Eng {

class TaskRunner;
class TaskScheduler;
struct TaskState;

class [[nodiscard]] Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };
    struct promise_type {
        TaskState* state = nullptr;             // the top-level record it runs under
        std::coroutine_handle<> continuation;   // the task awaiting this one, if any
        std::exception_ptr exception;           // what ended a child task, for its awaiter
        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Task() = default;
    Task(Task&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Task& operator=(Task&& o) noexcept;
    ~Task();
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    bool Valid() const { return static_cast<bool>(h_); }

    // co_await on a Task runs it as a child of the awaiting task.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const {
        if (h_ && h_.promise().exception) std::rethrow_exception(h_.promise().exception);
    }

private:
    friend class TaskRunner;
    explicit Task(Handle h) : h_(h) {}
    Handle h_;
};

// The wait primitives. Only valid inside a Task started by a runner.
struct Wait {
    explicit Wait(float seconds) : seconds(seconds) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct NextFixedStep {
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

using TaskId = std::uint64_t;  // 0 = none

class TaskRunner {
public:
    TaskRunner();  // uses the current context's scheduler
    explicit TaskRunner(TaskScheduler& s);
    ~TaskRunner();
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;

    // Runs the task up to its first wait; returns its id, or 0 when it already ended (or the
    // task was empty).
    TaskId Start(Task t);
    void Stop(TaskId id);
    void StopAll();
    bool IsRunning(TaskId id) const;
    int Count() const;  // tasks not yet ended

private:
    friend class TaskScheduler;
    friend struct TaskState;
    void Compact();
    TaskScheduler* scheduler_ = nullptr;
    std::vector<std::unique_ptr<TaskState>> tasks_;  // null slots between compactions
    int iterating_ = 0;
};

// Resumes waiting tasks of every runner in its context (Eng::Single<TaskScheduler>()).
class TaskScheduler {
public:
    TaskScheduler();
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Advances time by dt and resumes tasks whose deadline has come and those waiting for the
    // next frame. The engine calls it once per frame.
    void Frame(float dt);
    // Resumes tasks waiting for the next fixed step. The engine calls it once per fixed step.
    void FixedStep();
    double Now() const { return now_; }
    int Count() const;  // running tasks of all runners
    // True while a task waits for the next frame or fixed step: the loop must keep its frame rate.
    bool WaitsEveryFrame() const;
    // Seconds from Now() until the earliest timed wait is due; infinity when none waits.
    double TimeToNextDeadline() const;

private:
    friend class TaskRunner;
    friend struct Wait;
    friend struct NextFrame;
    friend struct NextFixedStep;
    friend struct TaskState;
    enum class Phase : std::uint8_t { Frame, Fixed };
    void Run(Phase phase);
    void Resume(TaskRunner* runner, std::size_t index);

    std::vector<TaskRunner*> runners_;  // null slots between compactions
    int iterating_ = 0;
    double now_ = 0;
    std::uint64_t frameTick_ = 1;
    std::uint64_t fixedTick_ = 1;
    std::vector<TaskState*> running_;  // stack of tasks being resumed
    bool lastResumeOrphaned_ = false;
    std::vector<std::unique_ptr<TaskState>> orphans_;  // running tasks whose runner went away
};

}  // namespace Eng
