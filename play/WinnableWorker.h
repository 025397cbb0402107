#pragma once
// WinnableWorker answers "can this position still be won?" on a thread of its own, so that no frame
// ever waits for the search. Ask() hands it a position; a newer question replaces one still waiting
// and cancels the one being searched (its answer is dropped). Take() hands the main thread the
// answer of the newest question once there is one. The search's budget bounds the time and the
// memory of one answer; an answer that ran out of budget is undecided and claims nothing.
//
// Ask, Take, Busy and WaitIdle are for one thread (the game's main thread); the worker thread only
// searches. Destroying the worker cancels the search and joins the thread.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "klondike/Position.h"
#include "klondike/Solver.h"

namespace Quen {

class WinnableWorker {
public:
    struct Answer {
        uint64_t id = 0;  // the question's id
        Klon::Verdict verdict = Klon::Verdict::Undecided;
        Klon::SolveStats stats;
    };

    // Per question: wall-clock seconds of search and room for the seen-position table.
    explicit WinnableWorker(double seconds = 1.0, size_t tableBytes = size_t(32) << 20);
    ~WinnableWorker();
    WinnableWorker(const WinnableWorker&) = delete;
    WinnableWorker& operator=(const WinnableWorker&) = delete;

    void Ask(uint64_t id, const Klon::Position& pos);
    // Drops the waiting question and cancels the running one; nothing more is answered until Ask.
    void Cancel();
    std::optional<Answer> Take();
    // A question is waiting or being searched.
    bool Busy() const;
    // Blocks the calling thread until the worker is idle or `seconds` of wall clock have passed;
    // true when idle. For scripted runs and tests, which need the answer at a known frame.
    bool WaitIdle(double seconds);

    // Searches started since creation, and those of them a newer question or Cancel stopped.
    uint64_t Started() const;
    uint64_t Cancelled() const;

private:
    void Loop();

    const double seconds_;
    const size_t tableBytes_;
    mutable std::mutex mu_;
    std::condition_variable cv_;      // the worker waits for a question
    std::condition_variable idleCv_;  // WaitIdle waits for the worker
    std::optional<std::pair<uint64_t, Klon::Position>> waiting_;
    std::optional<Answer> answer_;
    uint64_t newest_ = 0;    // id of the newest question; older answers are dropped
    bool searching_ = false;
    bool stop_ = false;
    uint64_t started_ = 0;
    uint64_t cancelled_ = 0;
    std::atomic<bool> cancel_{false};
    std::thread thread_;  // last: started after every other member exists
};

}  // namespace Quen
