// The ad configuration's parse (medians are the targets; run with --benchmark_repetitions).
//   BM_ParseAllOptions  every option string of the shipped local defaults into AdConfig's fields,
//                       plus the id and priority strings the adapters read (aim < 0.5 ms)
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "kit/ads/AdConfig.h"
#include "kit/core/KzLog.h"

namespace {

void BM_ParseAllOptions(benchmark::State& state) {
    Eng::Context ctx;
    Kz::KzLog::SetLevels(0);
    auto previousSink = Eng::Log::SetSink([](Eng::Log::Level, const std::string&) {});
    Eng::Single<Eng::Resources>().SetRoot(SOL_ASSETS_DIR);
    Kz::AdConfig& config = Kz::AdConfig::Instance();
    config.Init(std::nullopt);  // the local defaults, ready at once
    if (!config.ready) state.SkipWithError("the local defaults did not load");
    const char* adapterKeys[] = {"admobm_ids", "banner_opts", "full_opts", "video_opts", "rfull_opts", "open_opts"};
    for (auto _ : state) {
        config.ParseConfig();
        for (const char* k : adapterKeys) benchmark::DoNotOptimize(config.GetOpts(k));
        benchmark::DoNotOptimize(config.show_interval);
    }
    Eng::Log::SetSink(std::move(previousSink));
    Kz::KzLog::SetLevels(Kz::KzLog::kAllLevels);
}
BENCHMARK(BM_ParseAllOptions)->Unit(benchmark::kMicrosecond);

}  // namespace
