// The dead-end check after a move on a table where nothing can move: the rules' dead-end test
// (the hint search, then every card the stock cycle brings up) and the magic-move search that
// decides whether the wand is offered. Two tables: stock and waste empty; and a draw-3 stock and
// waste of 21 cards whose only fitting card is never on top. Target: median under 50 us per check.
// Headless, no drawing.
//
// Run with --benchmark_repetitions=N to get the median among the aggregates.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchGame.h"
#include "kit/core/KzPlayerPrefs.h"
#include "table/CardGame.h"

#include "tests/table/CardNotation.h"

namespace {

using namespace Quen;

using CardNotation::CardId;

// The shared started game, holding one position (stack id -> cards bottom first, '?' face down).
struct DeadEndGame : BenchSupport::BenchGame {
    DeadEndGame(const std::vector<std::pair<int, std::string>>& piles, int difficulty) {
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
        Kz::KzPlayerPrefs::SaveInt(PrefsKey::GameData_Difficulty, difficulty);
        ShareData::Get().gameLogic->diffculty = difficulty;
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

// The same tableau; 8S would fit a red nine but is the middle card of a triple on every pass.
std::vector<std::pair<int, std::string>> WithDraw3Stock() {
    auto piles = kDeadEnd;
    piles.push_back({13, "6S 8S 7S 10C QH JD"});
    piles.push_back({12, "JS"});
    piles.push_back({11, "QC"});
    piles.push_back({14, "KC? KH? KS? QD? JH? 7H? 7C? 6D? 5H? 5C? 4D? 3H? 3C?"});
    return piles;
}

void RunCheck(benchmark::State& state, const std::vector<std::pair<int, std::string>>& piles, int difficulty) {
    DeadEndGame g(piles, difficulty);
    CardGame* game = ShareData::Game();
    if (!game->IsDeadEnd() || !g.controller->FindMagicMove()) {
        state.SkipWithError("the position is not a dead end with a magic move");
        return;
    }
    for (auto _ : state) {
        bool deadEnd = game->IsDeadEnd();
        benchmark::DoNotOptimize(deadEnd);
        auto magic = g.controller->FindMagicMove();
        benchmark::DoNotOptimize(magic);
    }
}

void DeadEndCheck(benchmark::State& state) { RunCheck(state, kDeadEnd, 1); }
BENCHMARK(DeadEndCheck)->Unit(benchmark::kMicrosecond);

void DeadEndCheckDraw3Stock(benchmark::State& state) { RunCheck(state, WithDraw3Stock(), 3); }
BENCHMARK(DeadEndCheckDraw3Stock)->Unit(benchmark::kMicrosecond);

}  // namespace
