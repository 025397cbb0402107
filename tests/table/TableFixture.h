#pragma once
// A fresh headless table for each test: a context with an engine (720 x 1280 portrait), the game's
// assets, the Klondike rule set with its 15 stacks and 52 cards laid out, and the session objects.
//
// Card notation: rank (A 2..10 J Q K) then suit (S H C D = suit numbers 1..4: odd black, even
// red), with a trailing '?' for a face-down card: "KS? QH JS". Stacks are written bottom first.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/PrefsKey.h"
#include "data/SettingManager.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "kit/core/KzPlayerPrefs.h"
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

namespace table_test {

using namespace Quen;
using CardNotation::CardId;
using CardNotation::CardName;
using CardNotation::Tokens;


class TableTest : public ::testing::Test {
protected:
    TableTest() : TableTest(SOL_ASSETS_DIR) {}
    explicit TableTest(const std::string& assetsRoot) {
        engine_ = &Eng::Single<Eng::Engine>();
        engine_->GetScreen().SetSize(720, 1280);
        Eng::Single<Eng::Resources>().SetRoot(assetsRoot);
        table_ = Eng::Node::Create("GameTable", &engine_->Root());
        table_->SetTag("GameTable");

        auto& reg = ShareData::Get();
        game_ = ShareData::Keep(std::make_shared<Klondike>());
        reg.currentGame = game_;
        score_ = ShareData::Keep(std::make_shared<GameScore>());
        reg.gameScore = score_;
        records_ = ShareData::Keep(std::make_shared<RecordList>());
        reg.recordList = records_;
        logic_ = ShareData::Keep(std::make_shared<GameLogic>());
        reg.gameLogic = logic_;
        Eng::Node* dragLayer = Eng::Node::Create("MoveCards", &engine_->Root());
        dragLayer->SetTag("GameMoveCardParent");
        run_ = ShareData::Keep(std::make_shared<MovingCards>(dragLayer));
        reg.movingCards = run_;

        ShareData::SetGameTableSize(0, TableInsets{});
        game_->InitCardAndStack(table_);
        Layout(false);
        SetDifficulty(1);
        Frame();  // the undo history's message handler takes effect
        Eng::Log::TakeCaptured();
    }

    // The table controller's layout steps.
    void Layout(bool landscape) {
        game_->SetStacks(landscape);
        Stack::DefaultSpacing() = Stack::CalculateDownSpacing(Card::Scale());
        Stack::defaultFaceDownSpacing = landscape ? 10.0f : 20.0f;
        for (Stack* s : ShareData::Stacks()) {
            s->ApplyDefaultSpacing();
            s->SetSpacingDirection(s->GetId() <= game_->lastTableauID ? Stack::SpacingDirection::DOWN
                                                                      : Stack::SpacingDirection::NONE);
        }
        game_->ApplyDirectionBorders(landscape);
        ShareData::UpdateStackSpacing();
    }

    // Draw count of the game in progress (the saved key and the session agree).
    void SetDifficulty(int d) {
        SettingManager::Instance().SetDifficulty(d);
        SaveGameDifficulty();
        logic_->diffculty = d;
    }

    void Frame(float dt = 1.0f / 60.0f) { engine_->Frame(dt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    bool Busy() const {
        if (game_->isAutoPlay || game_->isMovingCard) return true;
        for (Card* c : ShareData::Cards())
            if (!c->IsIdel()) return true;
        return false;
    }
    // Lets time pass until nothing moves (at most 10 s of game time).
    void Settle() {
        for (int i = 0; i < 600 && Busy(); ++i) Frame();
        Frame();
        ASSERT_FALSE(Busy()) << "the table did not settle";
    }

    Stack* S(int id) const { return ShareData::GetStack(id); }
    Card* C(const std::string& token) const { return ShareData::GetCard(CardId(token)); }

    // Empties every stack (cards hidden, in no stack), then lays out the given piles.
    void Clear() {
        for (Stack* s : ShareData::Stacks()) s->Reset();
        for (Card* c : ShareData::Cards()) {
            c->stack = nullptr;
            c->SetHidden(true);
        }
        records_->Reset();
        score_->Reset();
    }
    void Put(int stackId, const std::string& cards) {
        for (const std::string& t : Tokens(cards)) {
            Card* c = C(t);
            ASSERT_NE(c, nullptr) << t;
            c->RemoveFromCurrentStack();
            S(stackId)->AddCard(c);
            c->SetHidden(false);
            c->Flip(t.back() != '?', false);
        }
        S(stackId)->UpdateSpacing();
    }
    void SetTable(const std::vector<std::pair<int, std::string>>& piles) {
        Clear();
        for (auto& [id, cards] : piles) Put(id, cards);
    }

    std::string Dump(int stackId) const {
        std::string out;
        for (const Card* c : S(stackId)->GetCards()) {
            if (!out.empty()) out += ' ';
            out += CardName(c);
        }
        return out;
    }
    // Every stack that holds cards, "id: cards" separated by " | ".
    std::string DumpAll() const {
        std::string out;
        for (int id = 0; id < Klondike::NUM_STACKS; ++id) {
            if (S(id)->IsEmpty()) continue;
            if (!out.empty()) out += " | ";
            out += std::to_string(id) + ": " + Dump(id);
        }
        return out;
    }

    // Each card lies in at most one list, and a listed card names its stack.
    void ExpectConsistent() const {
        std::vector<int> seen(52, 0);
        for (Stack* s : ShareData::Stacks())
            for (Card* c : s->GetCards()) {
                ++seen[c->Id];
                EXPECT_EQ(c->stack, s) << CardName(c);
            }
        for (int id = 0; id < 52; ++id) EXPECT_LE(seen[id], 1) << id;
    }

    // Undo as the application controller runs it: the cost is charged when it happened.
    bool Undo() {
        if (!records_->Undo()) return false;
        score_->Undo();
        return true;
    }

    Eng::Context ctx_;
    Eng::Engine* engine_ = nullptr;
    Eng::Node* table_ = nullptr;
    Klondike* game_ = nullptr;
    GameScore* score_ = nullptr;
    RecordList* records_ = nullptr;
    GameLogic* logic_ = nullptr;
    MovingCards* run_ = nullptr;
};

}  // namespace table_test
