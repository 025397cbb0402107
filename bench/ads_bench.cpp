// The orchestrator's hot paths (medians are the targets; run with --benchmark_repetitions).
//   BM_PumpEmpty          one frame's pump with no queued event (aim < 20 ns)
//   BM_Pump100Events      100 events queued, pumped and broadcast (aim < 100 us)
//   BM_ChooseAmongSix     a weighted interstitial choice among six loaded adapters (aim < 1 us)
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/Context.h"
#include "engine/Log.h"
#include "kit/ads/AdSdk.h"
#include "kit/ads/MsgDefine.h"
#include "kit/core/Broadcaster.h"
#include "kit/core/KzLog.h"
#include "bench/BenchQuiet.h"

namespace {

class LoadedAd : public Kz::AdBase {
public:
    explicit LoadedAd(std::string n) : name_(std::move(n)) {}
    std::string ToString() const override { return name_; }
    bool IsInterstitalLoaded() const override { return true; }
private:
    std::string name_;
};

using BenchSupport::Quiet;

void BM_PumpEmpty(benchmark::State& state) {
    Eng::Context ctx;
    Quiet quiet;
    Kz::AdSdk& sdk = Kz::AdSdk::Instance();
    for (auto _ : state) sdk.Update();
}
BENCHMARK(BM_PumpEmpty);

void BM_Pump100Events(benchmark::State& state) {
    Eng::Context ctx;
    Quiet quiet;
    Kz::AdSdk& sdk = Kz::AdSdk::Instance();
    LoadedAd ad("admobm");
    std::int64_t heard = 0;
    Kz::Broadcaster::AddListener<Kz::AdBase*, Kz::AdEvent>(Kz::MsgDefine::MESSAGE_ADSDK_EVENT,
                                                           [&](Kz::AdBase*, Kz::AdEvent) { ++heard; });
    auto handler = sdk.EventHandler();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) handler(&ad, Kz::AdEvent::interstitial_click);
        sdk.Update();
    }
    benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_Pump100Events)->Unit(benchmark::kMicrosecond);

void BM_ChooseAmongSix(benchmark::State& state) {
    Eng::Context ctx;
    Quiet quiet;
    Kz::AdSdk& sdk = Kz::AdSdk::Instance();
    for (int i = 0; i < 6; ++i) {
        auto ad = std::make_shared<LoadedAd>("ad" + std::to_string(i));
        ad->priorityInterstitial = i + 1;
        sdk.adList.emplace_back(ad->ToString(), ad);
    }
    for (auto _ : state) benchmark::DoNotOptimize(sdk.ChooseAd(Kz::AdSdk::Format::Interstitial));
}
BENCHMARK(BM_ChooseAmongSix);

}  // namespace
