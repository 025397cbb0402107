// The hint search on mid-game tables: CPU time per search and heap allocations per search (the
// search must allocate nothing). Headless, no drawing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "table/Card.h"
#include "table/GameLogic.h"
#include "table/GameScore.h"
#include "table/Klondike.h"
#include "table/RecordList.h"
#include "table/ShareData.h"
#include "table/Stack.h"
#include "tests/table/CardNotation.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// GCC pairs the free() below with the new-expression at each inlined call site and reports a
// mismatch; the replaced operator new above allocates with malloc, so the pair is right.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace Quen;

using CardNotation::CardId;

// A headless table holding one position (stack id -> cards bottom first, '?' face down).
class Table {
public:
    explicit Table(const std::vector<std::pair<int, std::string>>& piles) {
        engine_ = &Eng::Single<Eng::Engine>();
        Eng::Single<Eng::Resources>().SetRoot(SOL_ASSETS_DIR);
        Eng::Node* table = Eng::Node::Create("GameTable", &engine_->Root());
        auto& reg = ShareData::Get();
        game_ = ShareData::Keep(std::make_shared<Klondike>());
        reg.currentGame = game_;
        reg.gameScore = ShareData::Keep(std::make_shared<GameScore>());
        reg.recordList = ShareData::Keep(std::make_shared<RecordList>());
        reg.gameLogic = ShareData::Keep(std::make_shared<GameLogic>());
        ShareData::SetGameTableSize(0, TableInsets{});
        game_->InitCardAndStack(table);
        game_->SetStacks(false);
        for (auto& [id, cards] : piles) {
            std::istringstream in(cards);
            std::string t;
            while (in >> t) {
                Card* c = ShareData::GetCard(CardId(t));
                ShareData::GetStack(id)->AddCard(c);
                c->Flip(t.back() != '?', false);
            }
        }
    }
    Klondike& Game() { return *game_; }

private:
    Eng::Context ctx_;
    Eng::Engine* engine_ = nullptr;
    Klondike* game_ = nullptr;
};

// A mid-game table where no rule before "touch the stock" finds a move: every pile and rule is
// scanned, the usual case while the player works through the stock.
const std::vector<std::pair<int, std::string>> kPiles = {
    {0, "4D? 9C? KH QC"},
    {1, "7S? 2D? 8H 7C"},
    {2, "5C? JC? 3S? 10S 9H"},
    {3, "6D? QS? 4H? 2S? KC QD JS 10H"},
    {4, "9D? 6C? 8C? 5S? 3H? 7H"},
    {5, "JD? 10C? 6S? 8D? 4S? 6H? 5H"},
    {6, "KD? 3D? 8S? 9S? JH? QH? 10D? KS"},
    {7, "AS"},
    {8, "AH 2H"},
    {9, "AC 2C 3C"},
};

std::vector<std::pair<int, std::string>> With(std::vector<std::pair<int, std::string>> more) {
    std::vector<std::pair<int, std::string>> all = kPiles;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

// A mid-game table where no rule before "touch the stock" finds a move, so every pile is tried
// against every other and every foundation: the usual case while the player works the stock.
const auto kStockHint = With({{11, "5D"}, {12, "7D"}, {14, "4C? AD?"}});
// The same table with the stock and waste used up: every rule runs and none finds a move.
const auto kNoMove = kPiles;

void RunHint(benchmark::State& state, const std::vector<std::pair<int, std::string>>& position,
             int expectedCode) {
    Table table(position);
    auto first = table.Game().CardGame::HintTest();
    int code = first ? first->hintAction : 0;
    if (code != expectedCode) {
        state.SkipWithError(("unexpected hint code " + std::to_string(code)).c_str());
        return;
    }
    long before = g_allocations.load();
    for (auto _ : state) {
        auto hint = table.Game().CardGame::HintTest();
        benchmark::DoNotOptimize(hint);
    }
    state.counters["allocs_per_search"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}

void BM_HintStock(benchmark::State& state) { RunHint(state, kStockHint, Klondike::HINT_TOUCH_STOCK); }
void BM_HintNone(benchmark::State& state) { RunHint(state, kNoMove, 0); }

BENCHMARK(BM_HintStock)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HintNone)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
