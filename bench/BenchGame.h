#pragma once
// What the play benchmarks share: a started game in a scene like the app's, on the null platform,
// with helpers to lay a position out by hand, and a thread CPU clock.
#include <ctime>
#include <string>
#include <vector>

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
#include "table/ShareData.h"
#include "table/Stack.h"

namespace BenchSupport {

using namespace Quen;

inline double CpuSeconds() {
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

}  // namespace BenchSupport
