// CPU and wall time of one headless frame of the running game while the winnability worker
// searches a hard position (a deal two solvers could not decide in 10 s, so the question runs its
// whole 1 s budget), against the same frame with the question switched off. The main thread never
// waits for the worker, so the two should agree within noise. Reported as counters: the medians,
// and the share of measured frames during which the worker was searching.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchGame.h"
#include "data/SettingManager.h"
#include "play/WinnableWatch.h"
#include "table/Klondike.h"

namespace {

using namespace Quen;
using BenchSupport::BenchGame;
using BenchSupport::CpuSeconds;

const char* kHardDeal =
    "27,0,47,37,33,24,15,29,22,25,20,23,10,19,41,2,21,28,31,6,4,26,5,12,17,7,48,35,1,36,39,42,43,34,9,46,50,51,"
    "18,30,49,8,40,11,38,45,44,3,16,13,14,32";

void LayDeal(BenchGame& g, const std::string& text) {
    std::vector<int> deck;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) deck.push_back(std::stoi(part));
    int next = 51;
    std::vector<std::vector<Card*>> piles(7);
    for (int row = 0; row < 7; ++row)
        for (int p = row; p < 7; ++p) piles[size_t(p)].push_back(ShareData::GetCard(deck[size_t(next--)]));
    for (int p = 0; p < 7; ++p)
        for (size_t i = 0; i < piles[size_t(p)].size(); ++i) {
            Card* c = piles[size_t(p)][i];
            g.Put(p, c);
            if (i + 1 < piles[size_t(p)].size()) c->Flip(false, false);
        }
    for (int i = 0; i < 24; ++i) {
        Card* c = ShareData::GetCard(deck[size_t(i)]);
        g.Put(Klondike::STOCK, c);
        c->Flip(false, false);
    }
    g.Playing();
}

void Frames(benchmark::State& state, bool asking) {
    BenchGame g([asking] { SettingManager::Instance().SetWinnableNotice(asking); });
    LayDeal(g, kHardDeal);
    WinnableWatch* watch = WinnableWatch::Instance();
    std::vector<double> cpu, wall;
    int busy = 0;
    for (auto _ : state) {
        const auto w0 = std::chrono::steady_clock::now();
        const double t0 = CpuSeconds();
        g.engine->Frame(1 / 60.f);
        const double t1 = CpuSeconds();
        const auto w1 = std::chrono::steady_clock::now();
        cpu.push_back(t1 - t0);
        wall.push_back(std::chrono::duration<double>(w1 - w0).count());
        if (watch && watch->Busy()) ++busy;
    }
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["cpu_median_us"] = median(cpu) * 1e6;
    state.counters["wall_median_us"] = median(wall) * 1e6;
    state.counters["worker_busy_share"] = cpu.empty() ? 0.0 : double(busy) / double(cpu.size());
}

void FrameIdle(benchmark::State& state) { Frames(state, false); }
void FrameWhileTheWorkerSearches(benchmark::State& state) { Frames(state, true); }

// 2,000 frames take well under the question's 1 s, so the worker searches through all of them.
BENCHMARK(FrameIdle)->Iterations(2000);
BENCHMARK(FrameWhileTheWorkerSearches)->Iterations(2000);

}  // namespace
