// The dead-end check after a move on a table where nothing can move: the hint search with an
// empty visited list (it finds nothing) and the magic-move search that decides whether the wand
// is offered. Target: median under 50 us per check. Headless, no drawing.
//
// Run with --benchmark_repetitions=N to get the median among the aggregates.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchGame.h"
#include "table/CardGame.h"

#include "tests/table/CardNotation.h"

namespace {

using namespace Quen;

using CardNotation::CardId;

// The shared started game, holding one position (stack id -> cards bottom first, '?' face down).
struct DeadEndGame : BenchSupport::BenchGame {
    explicit DeadEndGame(const std::vector<std::pair<int, std::string>>& piles) {
        for (Stack* s : ShareData::Stacks()) s->Reset();
        for (auto& [id, cards] : piles) {
            std::istringstream in(cards);
            std::string t;
            while (in >> t) {
                Card* c = ShareData::GetCard(CardId(t));
                ShareData::GetStack(id)->AddCard(c);
                c->SetHidden(false);
                c->Flip(t.back() != '?', false);
            }
        }
        ShareData::UpdateStackSpacing();
        ShareData::Get().gameLogic->SetGameState(GameState::Playing);
        engine->Frame(1 / 60.f);
    }
};

// Every tableau top a 9 or a card whose neighbours lie face down, the stock and waste empty, the
// foundations empty: no hint. Two face-down aces make the wand worth offering.
const std::vector<std::pair<int, std::string>> kDeadEnd = {
    {0, "AH? 5S? 9D"}, {1, "2C? 9H"},       {2, "3D? 4H? 9S"}, {3, "AC? 9C"},
    {4, "10S? 6H? JC"}, {5, "QS? 7D? 5D"}, {6, "KD? 2H? 6C? 3S"},
};

void DeadEndCheck(benchmark::State& state) {
    DeadEndGame g(kDeadEnd);
    CardGame* game = ShareData::Game();
    std::vector<Card*> visited;
    if (game->HintTest(visited) || !g.controller->FindMagicMove()) {
        state.SkipWithError("the position is not a dead end with a magic move");
        return;
    }
    for (auto _ : state) {
        visited.clear();
        auto hint = game->HintTest(visited);
        benchmark::DoNotOptimize(hint);
        auto magic = g.controller->FindMagicMove();
        benchmark::DoNotOptimize(magic);
    }
}
BENCHMARK(DeadEndCheck)->Unit(benchmark::kMicrosecond);

}  // namespace
