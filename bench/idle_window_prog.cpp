// What an idle table costs in the window, and how soon a click shows:
//  1. idle CPU: the game built as the program builds it (screens, bars, a dealt table) in an SDL
//     window, run by the engine's real-time loop; once the deal has landed and the screens are
//     closed, the process CPU time (all threads) over --seconds of wall time, as a share of one
//     core, with the frames run and presented meanwhile. Measured twice: a fresh table (its clock
//     not started) and a table whose clock runs (a move made, the score bar's time ticking).
//     Target: under 2 % of one core.
//  2. click latency: a click on the stock posted into SDL's queue from another thread at a random
//     moment of the idle wait, to the end of the first presented frame that shows it; over
//     --clicks clicks, each from an idle table. Target: within one frame interval (1/60 s).
// The window uses the display when $DISPLAY is set, else SDL's offscreen driver (a real window
// surface and the software renderer, without a window system; the figure then lacks the X
// server's share of the work).
// Usage: bench_idle_window_prog [--seconds S] [--clicks N]   (defaults: 10 s, 20 clicks)
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/GameBuilder.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/sdl/SdlPlatform.h"
#include "play/GameController.h"
#include "play/GameManager.h"
#include "table/ShareData.h"
#include "table/Stack.h"
#include "ui/UIManager.h"

namespace fs = std::filesystem;

namespace {

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

struct Loop {
    Eng::Engine& engine;
    Eng::SdlPlatform& platform;

    void RunFor(double seconds) {
        const double end = platform.NowSeconds() + seconds;
        while (platform.NowSeconds() < end && !engine.QuitRequested()) engine.RealTimeFrame();
    }
    // Runs until the loop has been idle for `quiet` seconds in a row (at most `limit` seconds).
    bool Settle(double quiet, double limit) {
        const double end = platform.NowSeconds() + limit;
        double idleSince = -1;
        while (platform.NowSeconds() < end) {
            engine.RealTimeFrame();
            const double now = platform.NowSeconds();
            if (!engine.IsIdle()) idleSince = -1;
            else if (idleSince < 0) idleSince = now;
            else if (now - idleSince >= quiet) return true;
        }
        return false;
    }
    struct Cost {
        double cpuShare;
        std::uint64_t frames, presents;
    };
    Cost Measure(double seconds) {
        const std::uint64_t f0 = engine.FrameCount(), p0 = engine.PresentCount();
        const double c0 = ProcessCpuSeconds(), w0 = platform.NowSeconds();
        RunFor(seconds);
        const double wall = platform.NowSeconds() - w0;
        return {(ProcessCpuSeconds() - c0) / wall, engine.FrameCount() - f0, engine.PresentCount() - p0};
    }
};

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    int clicks = 20;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
        if (!std::strcmp(argv[i], "--clicks")) clicks = std::atoi(argv[i + 1]);
    }
    const bool display = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
    if (!display) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const fs::path data = fs::temp_directory_path() / ("sol_idle_bench_" + std::to_string(::getpid()));
    fs::create_directories(data);

    Eng::SdlPlatform::Options po;
    po.assetsDir = SOL_ASSETS_DIR;
    po.audio = false;
    std::string error;
    auto owned = Eng::SdlPlatform::Create(po, &error);
    if (!owned) {
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        return 1;
    }
    Eng::SdlPlatform* platform = owned.get();
    std::printf("video driver: %s\n", platform->VideoDriver().c_str());

    App::GameOptions go;
    go.platform = std::move(owned);
    go.assetsDir = SOL_ASSETS_DIR;
    go.dataDir = data.string();
    App::Game game = App::BuildGame(std::move(go));
    Eng::Log::SetSink([](Eng::Log::Level, const std::string&) {});
    Loop loop{*game.engine, *platform};

    // Start-up, the loading screen and the deal; then whatever screen opened on the table closes.
    loop.RunFor(4);
    if (auto* ui = Quen::UIManager::Instance())
        while (ui->Close()) loop.RunFor(1);
    if (!loop.Settle(1, 10)) std::printf("warning: the table never became idle\n");

    const auto fresh = loop.Measure(seconds);
    std::printf("idle table, clock stopped: %.2f %% of one core over %.0f s (%llu frames, %llu presented)\n",
                fresh.cpuShare * 100, seconds, static_cast<unsigned long long>(fresh.frames),
                static_cast<unsigned long long>(fresh.presents));

    // Clicks on the stock, each from an idle table at a random point of the idle wait.
    Quen::Stack* stock = Quen::ShareData::GetStack(14);
    const Eng::RectF r = stock->node().ScreenRect();
    const float x = r.x + r.w / 2, y = r.y + r.h / 2;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pause(0.005, Eng::Engine::kIdleTick * 0.95);
    std::vector<double> latencies, woken, work;
    for (int i = 0; i < clicks; ++i) {
        loop.Settle(0.3, 5);
        std::atomic<double> postedAt{-1};
        const double delay = pause(rng);
        std::thread clicker([&] {
            std::this_thread::sleep_for(std::chrono::duration<double>(delay));
            postedAt = platform->NowSeconds();
            platform->PostClick(x, y);
        });
        // A loop turn is a frame and then the wait for the next: the turn after the click was
        // posted starts when the wait ended.
        const std::uint64_t p0 = game.engine->PresentCount();
        double turnStart = -1;
        while (game.engine->PresentCount() == p0) {
            const double now = platform->NowSeconds();
            if (postedAt >= 0 && turnStart < 0) turnStart = now;
            game.engine->RealTimeFrame();
        }
        clicker.join();
        if (turnStart < 0) turnStart = postedAt;  // taken by a frame that began before the post
        latencies.push_back(game.engine->LastPresentSeconds() - postedAt);
        woken.push_back(turnStart - postedAt);
        work.push_back(game.engine->LastPresentSeconds() - turnStart);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2] * 1e3;
    };
    auto worst = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()) * 1e3; };
    std::printf("click to presented frame: median %.1f ms, worst %.1f ms over %zu clicks (one frame: 16.7 ms); "
                "of it the wait ending: median %.2f ms, worst %.2f ms; the frame's own work (the move, its "
                "save, drawing): median %.1f ms\n",
                median(latencies), worst(latencies), latencies.size(), median(woken), worst(woken), median(work));

    // The clock runs once a move was made: the score bar's time changes every second.
    loop.Settle(1, 10);
    const bool clock = game.manager && game.manager->gameController && game.manager->gameController->IsTimerRunning();
    const auto ticking = loop.Measure(seconds);
    std::printf("idle table, clock %s: %.2f %% of one core over %.0f s (%llu frames, %llu presented)\n",
                clock ? "running" : "not running", ticking.cpuShare * 100, seconds,
                static_cast<unsigned long long>(ticking.frames), static_cast<unsigned long long>(ticking.presents));

    // What one presented frame costs: the table's picture, and an empty one (clear and show).
    // Each timed present follows the other picture, so it redraws the whole frame.
    auto presentCost = [&](const std::vector<Eng::DrawItem>& items, const std::vector<Eng::DrawItem>& before) {
        double cpu = 0, wall = 0;
        for (int i = 0; i < 20; ++i) {
            platform->Present(before, {0, 0, 0, 1});
            const double c0 = ProcessCpuSeconds(), w0 = platform->NowSeconds();
            platform->Present(items, {0, 0, 0, 1});
            cpu += ProcessCpuSeconds() - c0;
            wall += platform->NowSeconds() - w0;
        }
        return std::pair{cpu / 20 * 1e3, wall / 20 * 1e3};
    };
    const std::vector<Eng::DrawItem> table = game.engine->LastDrawItems();
    const auto full = presentCost(table, {});
    const auto empty = presentCost({}, table);
    std::printf("one presented frame: %.1f ms CPU (%.1f ms wall) for the table's %zu quads, %.1f ms CPU "
                "(%.1f ms wall) for an empty frame\n",
                full.first, full.second, table.size(), empty.first, empty.second);

    game = App::Game{};
    std::error_code ec;
    fs::remove_all(data, ec);
    return 0;
}
