#pragma once
// Svc::Worker is one stand-in's own thread, for callbacks that the real SDK makes from a thread of
// its own. Run(delay, job) runs `job` on that thread once `delay` seconds of the main loop's game
// time have passed; the main loop waits at each frame until the jobs due by then have run, so a
// scripted run sees them at the same frame every time.
//
// A stand-in holds its Worker as its LAST member: destroying it stops the thread and joins it
// before any other member dies, and jobs not yet run are dropped. So a job may use its stand-in's
// members, and nothing it touches is destroyed while it runs.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Svc {

class MainLoop;

class Worker {
public:
    using Job = std::function<void()>;

    explicit Worker(const char* name);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void Run(double delaySeconds, Job job);
    // Drops the jobs not yet run and joins the thread (the destructor does this too).
    void Stop();
    // Jobs waiting to run.
    std::size_t Pending() const;

private:
    friend class MainLoop;
    void Advance(double now);  // main thread, from MainLoop::Tick
    void Loop();

    struct Item {
        double due;
        std::uint64_t seq;
        Job job;
    };
    const char* name_;
    MainLoop* loop_ = nullptr;
    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::vector<Item> items_;
    std::uint64_t seq_ = 0;
    double now_ = 0;
    bool running_ = false;  // a job is running
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace Svc
