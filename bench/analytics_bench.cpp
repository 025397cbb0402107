// The analytics dispatcher's costs (medians are the targets; run with --benchmark_repetitions).
//   BM_OnEventToDisk    OnEvent after Init, through the Firebase backend to its line in
//                       analytics.jsonl (aim < 20 us)
//   BM_OnEventCached    OnEvent before Init, kept in the cache (aim < 1 us)
//   BM_FrameWork        one frame's analytics work, the play-time check (aim < 50 ns)
// The data folder is a fresh one under $ANALYTICS_BENCH_DIR, else the system's temporary folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Resources.h"
#include "kit/analytics/AnalyticsManager.h"
#include "kit/analytics/FirebaseAnalytics.h"
#include "kit/core/KzLog.h"

namespace {

namespace fs = std::filesystem;

struct Fixture {
    Fixture() {
        const char* base = std::getenv("ANALYTICS_BENCH_DIR");
        std::string templ = ((base && *base) ? fs::path(base) : fs::temp_directory_path()) / "analyticsbench-XXXXXX";
        if (!::mkdtemp(templ.data())) std::abort();
        dir = templ;
        // The lines the dispatcher logs are not what is measured.
        Kz::KzLog::SetLevels(0);
        previousSink = Eng::Log::SetSink([](Eng::Log::Level, const std::string&) {});
        Eng::Single<Eng::Resources>().SetRoot(SOL_ASSETS_DIR);
        Eng::PrefStore::Instance().Load(dir);
    }
    ~Fixture() {
        Eng::Log::SetSink(std::move(previousSink));
        Kz::KzLog::SetLevels(Kz::KzLog::kAllLevels);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    Eng::Context ctx;
    std::string dir;
    Eng::Log::Sink previousSink;
};

void BM_OnEventToDisk(benchmark::State& state) {
    Fixture f;
    auto& manager = Kz::AnalyticsManager::Instance();
    manager.Init(Kz::AnalyticsManager::Backends{std::make_shared<Kz::FirebaseAnalytics>(true)});
    const std::string name = "Level_Start";
    for (auto _ : state) manager.OnEvent(name);
    state.counters["bytes"] = static_cast<double>(fs::file_size(fs::path(f.dir) / "analytics.jsonl"));
}
BENCHMARK(BM_OnEventToDisk);

void BM_OnEventCached(benchmark::State& state) {
    Fixture f;
    auto& manager = Kz::AnalyticsManager::Instance();
    const std::string name = "Level_Start";
    for (auto _ : state) manager.OnEvent(name);
    benchmark::DoNotOptimize(manager.CachedCount());
}
BENCHMARK(BM_OnEventCached);

void BM_FrameWork(benchmark::State& state) {
    Fixture f;
    auto& manager = Kz::AnalyticsManager::Instance();
    manager.Init(Kz::AnalyticsManager::Backends{});
    double t = 100;
    manager.SetTimeSource([&t] { return t; });
    for (auto _ : state) {
        manager.LogGameTimeSpan();
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_FrameWork);

}  // namespace
