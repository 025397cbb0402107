#pragma once
// Svc::MainLoop brings the stand-ins' work back to the main thread and gives them a time to wait
// in. Post() may be called from any thread; the work runs on the main thread at the next frame, in
// the order posted. Time is the engine's game time (headless: frames x 1/60 s), so waits repeat
// exactly in scripted runs.
//
// Created on first use (on the main thread); it hooks itself to the current engine's frame and
// unhooks when it ends. Work still queued then is dropped, and a post that arrives later from a
// worker is dropped too (workers hold a Poster, never the loop itself). Without an engine (unit
// tests) Tick(now) drives it by hand.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Eng { class Engine; }

namespace Svc {

class Worker;

class MainLoop {
public:
    using Job = std::function<void()>;

    MainLoop();
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    // A handle that stays safe to post through after the loop has ended (the post is dropped).
    class Poster {
    public:
        void Post(Job job) const;
    private:
        friend class MainLoop;
        struct Queue;
        std::shared_ptr<Queue> queue_;
    };

    Poster GetPoster() const;
    void Post(Job job) const { GetPoster().Post(std::move(job)); }

    // Runs `job` on the main thread once `seconds` of game time have passed.
    void After(double seconds, Job job);

    // Game time in seconds.
    double Now() const { return now_; }

    // One frame: workers run what is due by `now` (and the loop waits for them), then the posted
    // work and the timers that are due run here, in that order.
    void Tick(double now);

private:
    friend class Worker;
    void AddWorker(Worker* w);
    void RemoveWorker(Worker* w);

    Poster poster_;
    struct Timer {
        double due;
        std::uint64_t seq;
        Job job;
    };
    std::vector<Timer> timers_;
    std::uint64_t seq_ = 0;
    std::vector<Worker*> workers_;
    double now_ = 0;
    Eng::Engine* engine_ = nullptr;  // whose frame this loop is hooked to
    int hookId_ = 0;
};

// The current context's loop.
MainLoop& Loop();

}  // namespace Svc
