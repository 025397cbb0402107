/*
 * Runs delayed jobs one at a time on a private thread, with time supplied by the main loop. Run
 * queues a job with its due time; Advance moves the time forward, wakes the thread and blocks
 * until no due job is left or the wait runs out. One mutex guards the queue, the time and the
 * flags, and one condition variable signals in both directions.
 */
#include "services/Worker.h"

#include <algorithm>
#include <chrono>

#include "kit/core/KzLog.h"
#include "services/MainLoop.h"

namespace Svc {

namespace {
// How long a frame waits for a worker's due jobs before it goes on without them: only a job that
// hangs ever meets it.
constexpr auto kFrameWait = std::chrono::seconds(5);
}  // namespace

Worker::Worker(const char* name) : name_(name) {
    loop_ = &Svc::Loop();
    now_ = loop_->Now();
    loop_->AddWorker(this);
    thread_ = std::thread([this] { Loop(); });
}

Worker::~Worker() { Stop(); }

void Worker::Stop() {
    {
        std::lock_guard lock(mu_);
        stop_ = true;
        items_.clear();
    }
    cv_.notify_all();
    // Joined without the lock, because a job in progress needs it again to finish its turn. A
    // second call finds nothing to join and no loop to leave.
    if (thread_.joinable()) thread_.join();
    if (loop_) {
        loop_->RemoveWorker(this);
        loop_ = nullptr;
    }
}

void Worker::Run(double delaySeconds, Job job) {
    if (!job) return;
    {
        std::lock_guard lock(mu_);
        if (stop_) return;
        // Due times count from the last Advance: at 10, a delay of 1.5 is due at 11.5. Negative
        // delays count as 0.
        items_.push_back(Item{now_ + std::max(0.0, delaySeconds), ++seq_, std::move(job)});
    }
    cv_.notify_all();
}

std::size_t Worker::Pending() const {
    std::lock_guard lock(mu_);
    return items_.size();
}

void Worker::Advance(double now) {
    std::unique_lock lock(mu_);
    now_ = std::max(now_, now);
    auto settled = [&] {
        // A job leaves the queue before it runs, so an empty queue alone doesn't mean the work is
        // done; running_ covers that gap.
        return stop_ || (!running_ && std::none_of(items_.begin(), items_.end(), [&](const Item& i) { return i.due <= now_; }));
    };
    if (settled()) return;  // most frames: nothing to wake the thread for
    cv_.notify_all();
    if (!cv_.wait_for(lock, kFrameWait, settled))
        Kz::KzLog::Warning("[Svc]", std::string(name_) + " worker is late; the frame goes on");
}

void Worker::Loop() {
    std::unique_lock lock(mu_);
    while (true) {
        auto next = items_.end();
        cv_.wait(lock, [&] {
            if (stop_) return true;
            next = std::min_element(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
                // Jobs due at the same time run in the order they were queued.
                return a.due != b.due ? a.due < b.due : a.seq < b.seq;
            });
            return next != items_.end() && next->due <= now_;
        });
        if (stop_) return;
        Job job = std::move(next->job);
        items_.erase(next);
        running_ = true;
        // Unlocked so that the job can call Run on this worker without deadlocking.
        lock.unlock();
        job();
        job = nullptr;  // its captures end here, off the lock
        lock.lock();
        running_ = false;
        cv_.notify_all();
    }
}

}  // namespace Svc
