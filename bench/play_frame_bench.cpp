// CPU cost of one headless frame of the running game while a run of 13 cards flies to another
// pile (0.3 s flights of the shared move) and that pile, too long for the screen at the default
// spacing, fits itself on arrival. The frame is the engine's whole frame: input, tasks, tweens,
// components, the message bus, the fixed step and the flattening of the scene for drawing (on the
// null platform). Target: median under 0.3 ms; the median is reported as a counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "bench/BenchGame.h"
#include "table/RecordList.h"

namespace {

using namespace Quen;
using BenchSupport::BenchGame;
using BenchSupport::CpuSeconds;

void FrameWhileRunFlies(benchmark::State& state) {
    BenchGame g;
    // Twelve face-down cards on piles 0 and 1, the rest of the clubs and diamonds in the stock.
    std::vector<Card*> others;
    for (int suit : {3, 4})
        for (int rank = 1; rank <= 13; ++rank) others.push_back(BenchGame::C(rank, suit));
    for (size_t i = 0; i < others.size(); ++i) {
        int stack = i < 12 ? 0 : (i < 24 ? 1 : 14);
        g.Put(stack, others[i]);
        others[i]->Flip(false, false);
    }
    // K to A in alternating colours on pile 1.
    std::vector<Card*> run;
    for (int rank = 13; rank >= 1; --rank) run.push_back(BenchGame::C(rank, rank % 2 ? 1 : 2));
    for (Card* c : run) g.Put(1, c);
    g.Playing();

    auto moving = [&] {
        for (Card* c : run)
            if (!c->IsIdel()) return true;
        return false;
    };
    // One flight first, to show that the pile fits itself (its spacing below the default).
    ShareData::MoveToStack(run, BenchGame::S(0), true, 0.3f);
    for (int i = 0; i < 40; ++i) g.engine->Frame(1 / 60.f);
    state.counters["fitted_spacing"] = BenchGame::S(0)->GetSpacing();
    state.counters["default_spacing"] = Stack::DefaultSpacing();
    int to = 1;
    std::vector<double> times;
    times.reserve(1 << 16);
    for (auto _ : state) {
        if (!moving()) {
            ShareData::MoveToStack(run, BenchGame::S(to), true, 0.3f);
            to = 1 - to;
            if (ShareData::Get().recordList->Count() > 200) ShareData::Get().recordList->Reset();
        }
        double t0 = CpuSeconds();
        g.engine->Frame(1 / 60.f);
        double t1 = CpuSeconds();
        state.SetIterationTime(t1 - t0);
        times.push_back(t1 - t0);
    }
    if (!times.empty()) {
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        state.counters["median_ms"] = times[times.size() / 2] * 1e3;
    }
    state.counters["drawn_quads"] = static_cast<double>(g.engine->LastDrawItems().size());
}
BENCHMARK(FrameWhileRunFlies)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
