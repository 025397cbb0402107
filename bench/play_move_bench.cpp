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

#include "data/PrefsKey.h"
#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Tween.h"
#include "kit/core/KzPlayerPrefs.h"
#include "play/GameController.h"
#include "play/GameManager.h"
#include "play/GameSetup.h"
#include "table/Card.h"
#include "table/GameLogic.h"
#include "table/RecordList.h"
#include "table/ShareData.h"
#include "table/Stack.h"

namespace {

using namespace Quen;

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A started game in a scene like the app's, with a table laid out by hand.
struct BenchGame {
    Eng::Context ctx;
    Eng::Engine* engine = nullptr;
    GameController* controller = nullptr;

    BenchGame() {
        engine = &Eng::Single<Eng::Engine>();
        Eng::Log::SetSink([](Eng::Log::Level, const std::string&) {});
        engine->GetScreen().SetSize(720, 1280);
        Eng::Single<Eng::Resources>().SetRoot(SOL_ASSETS_DIR);
        Kz::KzPlayerPrefs::SetInt(PrefsKey::Player_PlayTime, 1);
        Eng::Node* canvasNode = Eng::Node::Create("MainCanvas", &engine->Root());
        auto* canvas = canvasNode->AddComponent<Eng::Canvas>(720.f, 1280.f, 0.5f);
        Eng::Node* table = Eng::Node::Create("GameTable", canvasNode);
        table->StretchToParent();
        table->SetTag("GameTable");
        for (const char* tag : {"GameCardTable", "GameMoveCardParent", "GameHintCardParent"}) {
            Eng::Node* n = Eng::Node::Create(tag, table);
            n->SetSize(0, 0);
            n->SetTag(tag);
        }
        Eng::Node* host = Eng::Node::Create("GameManager", &engine->Root());
        controller = AttachGame(GameSceneNodes{table, host, {canvas}})->gameController;
        engine->Frame(1 / 60.f);
        engine->Frame(1 / 60.f);
    }
    ~BenchGame() { Eng::Log::SetSink({}); }

    static Card* C(int rank, int suit) { return ShareData::GetCard((suit - 1) * 13 + rank - 1); }
    static Stack* S(int id) { return ShareData::GetStack(id); }

    void Put(int stack, Card* c) {
        c->RemoveFromCurrentStack();
        S(stack)->AddCard(c);
        c->SetHidden(false);
        c->Flip(true, false);
    }
    void Playing() {
        ShareData::UpdateStackSpacing();
        ShareData::Get().gameLogic->SetGameState(GameState::Playing);
        engine->Frame(1 / 60.f);
    }

    static Eng::Vec2 Center(const Eng::RectF& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    Eng::Vec2 TargetOf(int stack) const {
        const Card* top = S(stack)->GetTopCard();
        return Center(top ? top->node().ScreenRect() : S(stack)->node().ScreenRect());
    }

    // Lands every flight now, as the last frame of the animation would.
    static void CompleteFlights(const std::vector<Card*>& cards) {
        for (Card* c : cards) Eng::Tween::Kill(c->GetNode(), true);
    }
};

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
