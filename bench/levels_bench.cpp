// The deal library on the shipped level.bytes, including the database read of the card list.
//   BM_Next        a random deal for an experienced player (clock-seeded generator, one row read)
//   BM_NextEasy    an easy deal for a new player (history kept across iterations, as in a run)
//   BM_Daily       the deal of a day, a different day each iteration
//   BM_Open        creating the library: opening the file and reading both code lists
// Target: median of Next and Daily under 1 ms. Run with --benchmark_repetitions=9 for medians.
#include <benchmark/benchmark.h>

#include <chrono>

#include "data/DealHooks.h"
#include "data/LevelManager.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace {

using namespace Quen;

struct Library {
    explicit Library(int gamesStarted) {
        Eng::Single<Eng::Resources>().SetRoot(SOL_ASSETS_DIR);
        Deals().gamesStarted = [gamesStarted] { return gamesStarted; };
        quiet = Eng::Log::SetSink([](Eng::Log::Level, const std::string&) {});
    }
    ~Library() { Eng::Log::SetSink(std::move(quiet)); }

    bool Ready(benchmark::State& state) {
        if (LevelManager::Instance().Cache().at(1).empty()) {
            state.SkipWithError("no draw-1 deals in " SOL_ASSETS_DIR "/level.bytes");
            return false;
        }
        return true;
    }

    Eng::Context ctx;
    Eng::Log::Sink quiet;
};

void BM_Next(benchmark::State& state) {
    Library lib(10);
    if (!lib.Ready(state)) return;
    LevelManager& library = LevelManager::Instance();
    for (auto _ : state) {
        auto level = library.Next(1);
        if (!level) state.SkipWithError("no deal");
        benchmark::DoNotOptimize(level);
    }
}
BENCHMARK(BM_Next)->Unit(benchmark::kMicrosecond);

void BM_NextEasy(benchmark::State& state) {
    Library lib(0);
    if (!lib.Ready(state)) return;
    LevelManager& library = LevelManager::Instance();
    for (auto _ : state) {
        auto level = library.Next(1);
        if (!level) state.SkipWithError("no deal");
        benchmark::DoNotOptimize(level);
    }
}
BENCHMARK(BM_NextEasy)->Unit(benchmark::kMicrosecond);

void BM_Daily(benchmark::State& state) {
    Library lib(10);
    if (!lib.Ready(state)) return;
    LevelManager& library = LevelManager::Instance();
    auto day = std::chrono::system_clock::now();
    for (auto _ : state) {
        day += std::chrono::hours(24);
        auto level = library.Daily(1, day);
        if (!level) state.SkipWithError("no deal");
        benchmark::DoNotOptimize(level);
    }
}
BENCHMARK(BM_Daily)->Unit(benchmark::kMicrosecond);

void BM_Open(benchmark::State& state) {
    for (auto _ : state) {
        Library lib(10);
        benchmark::DoNotOptimize(LevelManager::Instance().Cache().size());
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);

}  // namespace
