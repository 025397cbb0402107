// CPU cost of one whole move made by a person, headless, without the animation's wall time:
// from the pointer release over the target stack (drop-target choice, the shared move operation
// with its undo record and score) to the cards' arrival (the flights completed at once, the
// stacks laid out, "Game_Card_Move" and the application controller's after-move checks).
// Target: under 0.1 ms. The press and the drag before the release are not timed.
//
//  - DragRunOntoPile: a two-card run dragged back and forth between two piles.
//  - TapCardToFoundation: a tapped ace goes to its foundation (the rules' best-place search and
//    the foundation's arrival effect), then is put back untimed.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

#include "bench/BenchGame.h"
#include "table/RecordList.h"

namespace {

using namespace Quen;
using BenchSupport::BenchGame;
using BenchSupport::CpuSeconds;

void DragRunOntoPile(benchmark::State& state) {
    BenchGame g;
    g.Put(1, BenchGame::C(7, 4));  // 7D
    g.Put(2, BenchGame::C(7, 2));  // 7H
    Card* six = BenchGame::C(6, 1);   // 6S
    Card* five = BenchGame::C(5, 2);  // 5H
    g.Put(1, six);
    g.Put(1, five);
    g.Playing();
    Eng::Input& in = g.engine->GetInput();

    int from = 1;
    for (auto _ : state) {
        int to = 3 - from;
        // Held by the strip of the six above the five, carried until it lies on the target.
        Eng::RectF r = six->node().ScreenRect();
        Eng::Vec2 grip{r.x + r.w / 2, r.y + (five->node().ScreenRect().y - r.y) / 2};
        Eng::Vec2 drop = grip + (g.TargetOf(to) - BenchGame::Center(r));
        in.PointerDown(grip.x, grip.y);
        in.PointerMove(grip.x, grip.y + 40);
        in.PointerMove(drop.x, drop.y);

        double t0 = CpuSeconds();
        in.PointerUp(drop.x, drop.y);
        BenchGame::CompleteFlights({six, five});
        double t1 = CpuSeconds();
        state.SetIterationTime(t1 - t0);

        if (six->stack != BenchGame::S(to)) state.SkipWithError("the run did not land");
        from = to;
        g.engine->Frame(1 / 60.f);
        if (ShareData::Get().recordList->Count() > 200) ShareData::Get().recordList->Reset();
    }
}
BENCHMARK(DragRunOntoPile)->UseManualTime()->Unit(benchmark::kMicrosecond);

void TapCardToFoundation(benchmark::State& state) {
    BenchGame g;
    Card* ace = BenchGame::C(1, 2);  // AH
    g.Put(0, BenchGame::C(9, 1));
    g.Put(0, ace);
    g.Playing();
    Eng::Input& in = g.engine->GetInput();

    for (auto _ : state) {
        Eng::Vec2 p = BenchGame::Center(ace->node().ScreenRect());
        in.PointerDown(p.x, p.y);
        double t0 = CpuSeconds();
        in.PointerUp(p.x, p.y);
        BenchGame::CompleteFlights({ace});
        double t1 = CpuSeconds();
        state.SetIterationTime(t1 - t0);

        if (ace->GetStackId() != 7) state.SkipWithError("the ace did not go up");
        g.Put(0, ace);
        g.Playing();
        if (ShareData::Get().recordList->Count() > 200) ShareData::Get().recordList->Reset();
    }
}
BENCHMARK(TapCardToFoundation)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
