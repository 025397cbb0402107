#pragma once
// What the play benchmarks share: a started game built as the app builds it, on the null platform,
// with helpers to lay a position out by hand, and a thread CPU clock.
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "app/GameBuilder.h"
#include "data/PrefsKey.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "kit/core/KzPlayerPrefs.h"
#include "play/GameController.h"
#include "play/GameManager.h"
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

// A started game (no screens, no deal library), with a table laid out by hand.
struct BenchGame {
    App::Game game;
    Eng::Engine* engine = nullptr;
    GameController* controller = nullptr;

    // `prepare` runs in the game's context before the scene is built (stored preferences).
    explicit BenchGame(std::function<void()> prepare = {}, std::string dataDir = {}) {
        App::GameOptions o;
        o.assetsDir = SOL_ASSETS_DIR;
        o.dataDir = std::move(dataDir);
        o.screens = false;
        o.dealLibrary = false;
        o.beforeScene = [prepare = std::move(prepare)] {
            Kz::KzPlayerPrefs::SetInt(PrefsKey::Player_PlayTime, 1);
            if (prepare) prepare();
        };
        game = App::BuildGame(std::move(o));
        engine = game.engine;
        Eng::Log::SetSink([](Eng::Log::Level, const std::string&) {});
        controller = game.manager->gameController;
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
