#pragma once
// A whole headless game for each test: a fresh context with an engine on a platform that records
// the sounds played, the game's assets, a main scene with the tagged table layers, and the table
// controller and application controller attached the way the app attaches them. Time is passed in
// frame by frame; pointer input goes through Eng::Input, the path a person's touches take.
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

#include "data/EventManager.h"
#include "data/MsgType.h"
#include "data/PrefsKey.h"
#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/NullPlatform.h"
#include "engine/Resources.h"
#include "kit/core/KzPlayerPrefs.h"
#include "play/AutoComplete.h"
#include "play/GameController.h"
#include "play/GameManager.h"
#include "play/GameSetup.h"
#include "table/Card.h"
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

// Keeps the names of the sounds played, in order.
class SoundRecordingPlatform : public Eng::NullPlatform {
public:
    Eng::SoundId LoadSound(const std::string& wavPath) override {
        Eng::SoundId id = Eng::NullPlatform::LoadSound(wavPath);
        std::string name = wavPath.substr(wavPath.find_last_of('/') + 1);
        names_[id] = name.substr(0, name.rfind('.'));
        return id;
    }
    int PlaySound(Eng::SoundId id, float) override {
        played.push_back(names_[id]);
        return -1;
    }
    bool AudioAvailable() const override { return true; }

    std::vector<std::string> played;

private:
    std::unordered_map<Eng::SoundId, std::string> names_;
};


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
    explicit PlayTest(int playTime = 1) {
        auto platform = std::make_unique<SoundRecordingPlatform>();
        platform_ = platform.get();
        engine_ = &ctx_.Put<Eng::Engine>(std::make_unique<Eng::Engine>(std::move(platform)));
        engine_->GetScreen().SetSize(720, 1280);
        Eng::Single<Eng::Resources>().SetRoot(SOL_ASSETS_DIR);
        Kz::KzPlayerPrefs::SetInt(PrefsKey::Player_PlayTime, playTime);
        Kz::KzPlayerPrefs::SetInt(PrefsKey::Setting_Difficulty, 1);
        BuildScene();
    }

    void BuildScene() {
        Eng::Node& root = engine_->Root();
        Eng::Node* canvasNode = Eng::Node::Create("MainCanvas", &root);
        canvas_ = canvasNode->AddComponent<Eng::Canvas>(720.f, 1280.f, 0.5f);
        table_ = Eng::Node::Create("GameTable", canvasNode);
        table_->StretchToParent();
        table_->SetTag("GameTable");
        for (const char* tag : {"GameCardTable", "GameMoveCardParent", "GameHintCardParent"}) {
            Eng::Node* n = Eng::Node::Create(tag, table_);
            n->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            n->SetSize(0, 0);
            n->SetTag(tag);
        }
        host_ = Eng::Node::Create("GameManager", &root);
        manager_ = AttachGame(GameSceneNodes{table_, host_, {canvas_}});
        controller_ = manager_->gameController;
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
        Hooks().fetchDeal = [deck](GameType, int32_t, const DateTime&) {
            return std::optional<DealInfo>(DealInfo{1000, deck, true});
        };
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

    std::vector<std::string> TakeSounds() {
        auto out = platform_->played;
        platform_->played.clear();
        return out;
    }

    Eng::Context ctx_;
    SoundRecordingPlatform* platform_ = nullptr;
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
