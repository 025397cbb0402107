/*
 * Collects work from other threads and from timers and runs it on the thread that calls Tick,
 * either from the engine's frame hook or by hand. Posted jobs wait in a queue that is shared with
 * the Poster copies, so its mutex and closed flag outlive the loop. Timers and the worker list
 * have no lock and belong to the main thread.
 */
#include "services/MainLoop.h"

#include <algorithm>
#include <mutex>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "services/Worker.h"

namespace Svc {

struct MainLoop::Poster::Queue {
    std::mutex mu;
    std::vector<Job> jobs;
    bool closed = false;
};

void MainLoop::Poster::Post(Job job) const {
    if (!queue_ || !job) return;
    std::lock_guard lock(queue_->mu);
    // The destructor sets closed under this same lock, so no job can slip in after the queue is
    // cleared.
    if (!queue_->closed) queue_->jobs.push_back(std::move(job));
}

MainLoop::MainLoop() {
    poster_.queue_ = std::make_shared<Poster::Queue>();
    engine_ = Eng::CurrentEngine();
    if (engine_) {
        now_ = engine_->TimeExact();
        hookId_ = engine_->AddFrameHook([this](float) { Tick(engine_->TimeExact()); });
    }
}

MainLoop::~MainLoop() {
    // The engine was made before this loop, so it is still there.
    if (engine_) engine_->RemoveFrameHook(hookId_);
    std::lock_guard lock(poster_.queue_->mu);
    poster_.queue_->closed = true;
    poster_.queue_->jobs.clear();
}

MainLoop::Poster MainLoop::GetPoster() const { return poster_; }

void MainLoop::After(double seconds, Job job) {
    if (!job) return;
    // Counts from the last Tick's time; a negative wait is due at the next timer pass.
    timers_.push_back(Timer{now_ + std::max(0.0, seconds), ++seq_, std::move(job)});
}

void MainLoop::Tick(double now) {
    now_ = std::max(now_, now);
    // A worker that ends while another runs removes itself; walk a copy.
    const std::vector<Worker*> workers = workers_;
    // An earlier worker's turn may have removed this one, so the copied pointer is checked against
    // the live list before use.
    for (Worker* w : workers)
        if (std::find(workers_.begin(), workers_.end(), w) != workers_.end()) w->Advance(now_);

    std::vector<Job> jobs;
    {
        std::lock_guard lock(poster_.queue_->mu);
        // Swapped out so jobs run without the lock; a job that posts again is served next Tick.
        jobs.swap(poster_.queue_->jobs);
    }
    for (auto& job : jobs) job();

    // Timers due now, in the order of their due time, then of their setting.
    std::vector<Timer> due;
    auto split = std::stable_partition(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.due > now_; });
    std::move(split, timers_.end(), std::back_inserter(due));
    // Due timers leave the list before they run, since a job may call After and grow it. A zero
    // wait set by a timer job therefore runs next Tick.
    timers_.erase(split, timers_.end());
    std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& t : due) t.job();
}

void MainLoop::AddWorker(Worker* w) { workers_.push_back(w); }

void MainLoop::RemoveWorker(Worker* w) { workers_.erase(std::remove(workers_.begin(), workers_.end(), w), workers_.end()); }

MainLoop& Loop() { return Eng::Single<MainLoop>(); }

}  // namespace Svc
