/*
 * Runs position searches on one background thread through a single question slot and a single
 * answer slot. Ask fills the question slot, Loop empties it, searches without holding mu_, then
 * stores the result for Take to move out. The cancel flag only makes a running search end sooner;
 * whether its result counts is decided by comparing its id with newest_ under the lock.
 */
#include "play/WinnableWorker.h"

#include <chrono>

namespace Quen {

WinnableWorker::WinnableWorker(double seconds, size_t tableBytes)
    : seconds_(seconds), tableBytes_(tableBytes), thread_([this] { Loop(); }) {}

WinnableWorker::~WinnableWorker() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        stop_ = true;
        waiting_.reset();
        // Lets join return without waiting out the search budget. Loop tests stop_ before it takes
        // a question, so it cannot clear this flag again.
        cancel_.store(true, std::memory_order_relaxed);
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void WinnableWorker::Ask(uint64_t id, const Klon::Position& pos) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        newest_ = id;
        waiting_.emplace(id, pos);
        answer_.reset();
        if (searching_) cancel_.store(true, std::memory_order_relaxed);
    }
    cv_.notify_one();
}

void WinnableWorker::Cancel() {
    std::lock_guard<std::mutex> lock(mu_);
    ++newest_;  // whatever is being searched now answers nobody
    waiting_.reset();
    answer_.reset();
    if (searching_) cancel_.store(true, std::memory_order_relaxed);
}

std::optional<WinnableWorker::Answer> WinnableWorker::Take() {
    std::lock_guard<std::mutex> lock(mu_);
    std::optional<Answer> a;
    a.swap(answer_);
    return a;
}

bool WinnableWorker::Busy() const {
    std::lock_guard<std::mutex> lock(mu_);
    return searching_ || waiting_.has_value();
}

bool WinnableWorker::WaitIdle(double seconds) {
    std::unique_lock<std::mutex> lock(mu_);
    return idleCv_.wait_for(lock, std::chrono::duration<double>(seconds),
                            [this] { return !searching_ && !waiting_.has_value(); });
}

uint64_t WinnableWorker::Started() const {
    std::lock_guard<std::mutex> lock(mu_);
    return started_;
}

uint64_t WinnableWorker::Cancelled() const {
    std::lock_guard<std::mutex> lock(mu_);
    return cancelled_;
}

void WinnableWorker::Loop() {
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
        cv_.wait(lock, [this] { return stop_ || waiting_.has_value(); });
        if (stop_) return;
        auto [id, pos] = *waiting_;
        waiting_.reset();
        searching_ = true;
        ++started_;
        // Cleared under the same lock that sets searching_, so a cancel from Ask or Cancel cannot
        // fall between the two and be lost.
        cancel_.store(false, std::memory_order_relaxed);
        lock.unlock();

        Klon::Budget budget;
        budget.seconds = seconds_;
        budget.maxTableBytes = tableBytes_;
        budget.cancel = &cancel_;
        Klon::SearchResult r = Klon::Search(pos, budget);

        lock.lock();
        searching_ = false;
        if (r.stats.cancelled) ++cancelled_;
        // The id test catches a search that finished just before its cancel: if 4 completes after
        // Ask(5), its result is dropped.
        if (id == newest_ && !r.stats.cancelled) answer_ = Answer{id, r.verdict, r.stats};
        if (!waiting_) idleCv_.notify_all();
    }
}

}  // namespace Quen
