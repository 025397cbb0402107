#pragma once
// A whole headless game for each test, built the way the app builds it (app/GameBuilder.h) on a
// platform that records the sounds played: the game's assets, the main scene (without the screens
// unless asked), the table controller and application controller attached; no deal library, so a
// test deals what it wants. Time is passed in frame by frame; pointer input goes through
// Eng::Input, the path a person's touches take.
//
// Card notation: rank (A 2..10 J Q K) then suit (S H C D = suit numbers 1..4: odd black, even
// red), with a trailing '?' for a face-down card: "KS? QH JS". Stacks are written bottom first.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/GameBuilder.h"
#include "data/EventManager.h"
#include "data/MsgType.h"
#include "data/PrefsKey.h"
#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "kit/core/KzPlayerPrefs.h"
#include "play/AutoComplete.h"
#include "play/GameController.h"
#include "play/GameManager.h"
#include "play/GameSetup.h"
#include "table/Card.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/table/CardNotation.h"
#include "table/GameLogic.h"
#include "table/GameScore.h"
#include "table/Klondike.h"
#include "table/MovingCards.h"
#include "table/RecordList.h"
#include "table/ShareData.h"
#include "table/Stack.h"
#include "table/TableSeams.h"
#include "tests/table/CardNotation.h"

namespace play_test {

using namespace Quen;
using CardNotation::CardId;
using CardNotation::CardName;
using CardNotation::Tokens;

// "A..Q" of one suit, bottom first: SuitRun('S', 12) = "AS 2S ... QS".
inline std::string SuitRun(char suit, int upTo) {
    static const char* ranks[] = {"?", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    std::string out;
    for (int r = 1; r <= upTo; ++r) out += std::string(out.empty() ? "" : " ") + ranks[r] + suit;
    return out;
}

class PlayTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    // `playTime` is the stored games-started count; 0 makes the start-up deal a first game.
    // `screens` adds the view manager and its layers (the running game with its screens).
    explicit PlayTest(int playTime = 1, bool screens = false) {
        auto platform = std::make_unique<TestSupport::RecordingPlatform>();
        platform->freeChannels = true;
        platform_ = platform.get();
        App::GameOptions o;
        o.platform = std::move(platform);
        o.assetsDir = SOL_ASSETS_DIR;
        o.screens = screens;
        o.dealLibrary = false;
        o.beforeScene = [playTime, screens] {
            Kz::KzPlayerPrefs::SetInt(PrefsKey::Player_PlayTime, playTime);
            Kz::KzPlayerPrefs::SetInt(PrefsKey::Setting_Difficulty, 1);
            if (screens) Kz::KzPlayerPrefs::SetString(PrefsKey::Setting_Language, "English");
        };
        game_ = App::BuildGame(std::move(o));
        engine_ = game_.engine;
        manager_ = game_.manager;
        controller_ = manager_->gameController;
        canvas_ = game_.scene.mainCanvas->GetComponent<Eng::Canvas>();
        table_ = game_.scene.table;
        host_ = game_.scene.persistent;
    }

    // Runs the start-up (the first frame) and lets the bus take the handlers.
    void StartGame() {
        Frame();
        Frame();
        ASSERT_TRUE(controller_->IsReady());
        Eng::Log::TakeCaptured();
    }

    // Deals `deck` (52 ids in dealing order) as a new game and lets the deal finish.
    void DealDeck(const std::vector<int32_t>& deck) {
        App::DealAlways(deck);
        Post(MsgType::UI_Menu_NewGame);
        Settle();
    }

    void Frame(float dt = kFrame) { engine_->Frame(dt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Post(const char* msg) { EventManager::Instance().PostMessage(msg); }

    bool Busy() const {
        CardGame* g = ShareData::Game();
        if (!g || g->isAutoPlay || g->isMovingCard) return true;
        if (const AutoCompleteControl* ac = ShareData::Get().autoComplete; ac && ac->IsRunning()) return true;
        return controller_->IsCardMoving();
    }
    // Lets time pass until nothing moves (at most 20 s of game time).
    void Settle() {
        for (int i = 0; i < 1200 && Busy(); ++i) Frame();
        Frame();
        ASSERT_FALSE(Busy()) << "the table did not settle";
    }

    // ---- the table ----

    Stack* S(int id) const { return ShareData::GetStack(id); }
    Card* C(const std::string& token) const { return ShareData::GetCard(CardId(token)); }
    GameLogic* Logic() const { return ShareData::Get().gameLogic; }
    GameScore* Score() const { return ShareData::Get().gameScore; }
    Klondike* Game() const { return static_cast<Klondike*>(ShareData::Game()); }

    // A position to play: every stack emptied, then the given piles laid out, the game Playing
    // with draw count `difficulty`, score and undo history empty.
    void SetTable(const std::vector<std::pair<int, std::string>>& piles, int difficulty = 1) {
        for (Stack* s : ShareData::Stacks()) s->Reset();
        for (Card* c : ShareData::Cards()) {
            c->StopMotion();
            c->stack = nullptr;
            c->SetHidden(true);
        }
        for (auto& [id, cards] : piles) {
            for (const std::string& t : Tokens(cards)) {
                Card* c = C(t);
                ASSERT_NE(c, nullptr) << t;
                S(id)->AddCard(c);
                c->SetHidden(false);
                c->Flip(t.back() != '?', false);
            }
        }
        ShareData::UpdateStackSpacing();
        Kz::KzPlayerPrefs::SaveInt(PrefsKey::GameData_Difficulty, difficulty);
        Logic()->diffculty = difficulty;
        Logic()->isWin = false;
        Logic()->SetGameState(GameState::Playing);
        ShareData::Get().recordList->Reset();
        Score()->Reset();
        Frame();
    }

    std::string Dump(int stackId) const {
        std::string out;
        for (const Card* c : S(stackId)->GetCards()) out += (out.empty() ? "" : " ") + CardName(c);
        return out;
    }
    // Every stack that holds cards, "id: cards" separated by " | ".
    std::string DumpAll() const {
        std::string out;
        for (int id = 0; id < Klondike::NUM_STACKS; ++id) {
            if (S(id)->IsEmpty()) continue;
            out += (out.empty() ? "" : " | ") + std::to_string(id) + ": " + Dump(id);
        }
        return out;
    }

    // ---- pointer input, in screen pixels ----

    static Eng::Vec2 Center(const Eng::RectF& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    static Eng::RectF Rect(const Card* c) { return c->node().ScreenRect(); }
    static Eng::RectF Rect(const Stack* s) { return s->node().ScreenRect(); }
    // Where a stack takes a drop: its top card, or the stack itself when empty.
    Eng::RectF TargetRect(int stackId) const {
        const Card* top = S(stackId)->GetTopCard();
        return top ? Rect(top) : Rect(S(stackId));
    }

    // A point of the card that no card above it covers.
    Eng::Vec2 Grip(const Card* c) const {
        const Stack* s = c->stack;
        int i = s->GetIndexOfCard(c);
        Eng::RectF r = Rect(c);
        if (i + 1 == s->GetSize()) return Center(r);
        Eng::RectF next = Rect(s->GetCard(i + 1));
        return {r.x + r.w / 2, r.y + std::min((next.y - r.y) / 2, r.h / 2)};
    }

    void Press(Eng::Vec2 p) { engine_->GetInput().PointerDown(p.x, p.y); }
    void MoveTo(Eng::Vec2 p) { engine_->GetInput().PointerMove(p.x, p.y); }
    void Release(Eng::Vec2 p) { engine_->GetInput().PointerUp(p.x, p.y); }

    void Tap(const Card* c) {
        Eng::Vec2 p = Grip(c);
        Press(p);
        Frame();
        Release(p);
    }
    void TapStock() {
        Eng::Vec2 p = Center(Rect(S(Klondike::STOCK)));
        Press(p);
        Frame();
        Release(p);
    }

    // Picks up `c` and drags until its centre lies on `goal`, then holds (no release).
    void DragCardTo(const Card* c, Eng::Vec2 goal) {
        Eng::Vec2 grip = Grip(c);
        Eng::Vec2 delta = goal - Center(Rect(c));
        Press(grip);
        Frame();
        for (int i = 1; i <= 8; ++i) {
            MoveTo(grip + delta * (static_cast<float>(i) / 8));
            Frame();
        }
    }
    // Drags `c` over the drop target of stack `to` (centres matched) and releases there.
    void Drag(const Card* c, int to) {
        Eng::Vec2 goal = Center(TargetRect(to));
        DragCardTo(c, goal);
        Release(engine_->GetInput().PointerPosition());
    }

    // Counts posts of one message from the next frame on.
    struct Counter {
        int count = 0;
        std::vector<bool> payloads;
    };
    std::shared_ptr<Counter> Listen(const char* msg) {
        auto counter = std::make_shared<Counter>();
        EventManager::Instance().AddListener(msg, [counter](const Message& m) {
            ++counter->count;
            if (const bool* b = m.Data<bool>()) counter->payloads.push_back(*b);
        });
        Frame();
        return counter;
    }

    std::vector<std::string> TakeSounds() { return platform_->TakePlayedNames(); }

    App::Game game_;
    TestSupport::RecordingPlatform* platform_ = nullptr;
    Eng::Engine* engine_ = nullptr;
    Eng::Canvas* canvas_ = nullptr;
    Eng::Node* table_ = nullptr;
    Eng::Node* host_ = nullptr;
    GameManager* manager_ = nullptr;
    GameController* controller_ = nullptr;
};

// A started game on an empty table (no deal): positions come from SetTable.
class TableTest : public PlayTest {
protected:
    void SetUp() override { StartGame(); }
};

}  // namespace play_test
