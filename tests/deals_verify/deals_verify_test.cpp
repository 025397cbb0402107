// Replays the known solution of every deal in the library's source files on the game's own table:
// the real Klondike rules, the session's deal, the shared move operation and the waste fan closing
// after each move, headless, with the moves themselves made without animation. Every deal must end
// with four full foundations; the shipped level.bytes must hold the same deals, easiest first.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "data/LevelHelper.h"
#include "data/LevelManager.h"
#include "data/LevelOriginal.h"
#include "data/MoveRecord.h"
#include "data/PrefsKey.h"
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
#include "table/RecordList.h"
#include "table/ShareData.h"
#include "table/Stack.h"
#include "table/TableSeams.h"

namespace {

using namespace Quen;

// The difficulty is also the file suffix, so 3 gives klondlike_3.txt.
std::string SourcePath(int difficulty) {
    return std::string(SOL_SOURCE_DIR) + "/tools/deals/data/klondlike_" + std::to_string(difficulty) + ".txt";
}

// A headless table built the way the table controller builds it, reused for every deal.
class Table {
public:
    // Sets up the engine, then registers the game, score, record list and logic in ShareData
    // before the cards and stacks are created. The deal hook goes in last, and nothing is dealt
    // until Play runs.
    explicit Table(int difficulty) {
        engine_ = &Eng::Single<Eng::Engine>();
        engine_->renderEachFrame = false;
        engine_->GetScreen().SetSize(720, 1280);
        Eng::Single<Eng::Resources>().SetRoot(SOL_ASSETS_DIR);
        Eng::Node* table = Eng::Node::Create("GameTable", &engine_->Root());
        table->SetTag("GameTable");

        auto& reg = ShareData::Get();
        game_ = ShareData::Keep(std::make_shared<Klondike>());
        reg.currentGame = game_;
        reg.gameScore = ShareData::Keep(std::make_shared<GameScore>());
        reg.recordList = ShareData::Keep(std::make_shared<RecordList>());
        logic_ = ShareData::Keep(std::make_shared<GameLogic>());
        reg.gameLogic = logic_;
        ShareData::SetGameTableSize(0, TableInsets{});
        game_->InitCardAndStack(table);
        game_->SetStacks(false);
        Stack::DefaultSpacing() = Stack::CalculateDownSpacing(Card::Scale());
        Stack::defaultFaceDownSpacing = 20.0f;
        for (Stack* s : ShareData::Stacks()) {
            s->ApplyDefaultSpacing();
            s->SetSpacingDirection(s->GetId() <= game_->lastTableauID ? Stack::SpacingDirection::DOWN
                                                                      : Stack::SpacingDirection::NONE);
        }
        game_->ApplyDirectionBorders(false);
        ShareData::UpdateStackSpacing();

        // Play passes no draw count to NewGame, so the one under test is stored as the player's
        // setting here.
        Kz::KzPlayerPrefs::SaveInt(PrefsKey::Setting_Difficulty, difficulty);
        // Ignores the requested type, number and date and hands over whatever deal_ points to at
        // the time of the call, which is how one hook serves every deal.
        Hooks().fetchDeal = [this](GameType, int32_t, const DateTime&) {
            return std::optional<DealInfo>(DealInfo{deal_->id, deal_->cards, true});
        };
        engine_->Frame(1.0f / 60.0f);  // queued message registrations take effect
    }

    // Empty when the solution wins the deal, else what went wrong and where.
    std::string Play(const LevelOriginal& deal, int& movesPlayed) {
        // Must come before NewGame: the deal hook dereferences this pointer, which is null until
        // the first Play.
        deal_ = &deal;
        logic_->NewGame(GameType::Normal, std::chrono::system_clock::now());
        if (logic_->GetLevelCode() != deal.id) return "the session did not deal the library deal";
        // The deal is a timed sequence; the engine caps each frame at 0.1 s.
        for (int i = 0; i < 200 && game_->isAutoPlay; ++i) engine_->Frame(0.1f);
        // The loop above gives up after 200 frames of 0.1 s, or 20 s of game time. A deal still
        // running then, or a session not in the Playing state, is reported before any move is
        // tried.
        if (game_->isAutoPlay || logic_->GetGameState() != GameState::Playing) return "the deal did not finish";

        if (deal.steps != static_cast<int32_t>(deal.moves.size()))
            return "steps " + std::to_string(deal.steps) + " but " + std::to_string(deal.moves.size()) + " moves";
        // The first refused move ends the deal, because later moves assume the table it would have
        // left. Its number in the message counts from 0, while "won after" counts moves from 1.
        for (size_t n = 0; n < deal.moves.size(); ++n) {
            std::optional<MoveRecord> move = MoveRecord::Parse(deal.moves[n]);
            std::string why = move ? Apply(*move) : "does not parse";
            if (!why.empty()) return "move " + std::to_string(n) + " \"" + deal.moves[n] + "\": " + why + Where();
            ++movesPlayed;
            // A win is allowed only on the last move. With 120 moves, a win at n = 118 gives 119 <
            // 120 and fails; at n = 119 it passes.
            if (logic_->IsWin() && n + 1 < deal.moves.size())
                return "won after " + std::to_string(n + 1) + " of " + std::to_string(deal.moves.size()) + " moves";
        }
        // The table and the session are checked separately: 13 cards on each foundation first,
        // then the session's own win flag, so a win the session missed is told apart from an
        // unfinished deal.
        for (int id = Klondike::FIRST_FOUNDATION; id <= Klondike::LAST_FOUNDATION; ++id)
            if (ShareData::GetStack(id)->GetSize() != 13) return "not won at the end:" + Where();
        if (!logic_->IsWin()) return "four full foundations but the session did not see the win";
        return {};
    }

private:
    // One move as the table controller and the application controller make it.
    std::string Apply(const MoveRecord& m) {
        // A stock touch names only the stock and has no target. A touch that changes nothing
        // counts as a failure, so a solution cannot contain idle moves.
        if (m.type == MoveRecord::DealCard) {
            if (m.fromStackId != Klondike::STOCK) return "touches stack " + std::to_string(m.fromStackId);
            if (game_->OnMainStackTouch() == 0) return "the stock touch changed nothing";
            AfterMove();
            return {};
        }
        if (m.type != MoveRecord::MoveCard) return "not a move";
        Stack* from = ShareData::GetStack(m.fromStackId);
        Stack* to = ShareData::GetStack(m.toStackId);
        // Card moves take from the tableau, foundations or waste; the stock is reached only
        // through the DealCard branch above.
        if (!from || m.fromStackId > Klondike::W13) return "no stack to take from";
        if (!to || m.toStackId > Klondike::LAST_FOUNDATION) return "no stack to put on";
        // The run below is cut at this same index, so it relies on a card having been found here.
        Card* card = from->GetCard(m.fromStackIndex);
        if (!card) return "stack holds " + std::to_string(from->GetSize()) + " cards";
        // Outside the tableau only the top card may leave a stack. In the tableau a move may start
        // lower down and take all the cards above along.
        if (m.fromStackId > Klondike::LAST_TABLEAU && card != from->GetTopCard()) return "not the top card";
        if (!card->isUp) return "the card lies face down";
        if (!game_->AddCardToMovementGameTest(card)) return "the rules do not let the card be picked up";
        // Copied before the move, while the source still holds the cards. From index 3 of a
        // six-card pile this takes cards 3, 4 and 5.
        std::vector<Card*> run(from->GetCards().begin() + m.fromStackIndex, from->GetCards().end());
        if (to == from) return "moves onto its own stack";
        if (m.toStackId >= Klondike::FIRST_FOUNDATION && run.size() > 1) return "a run onto a foundation";
        if (!card->Test(to)) return "the rules refuse the card there";

        ShareData::MoveToStack(run, to, false, 0.3f);
        // Looked at after the move, when the top card is the one just uncovered. A pile that was
        // emptied has nothing to turn, and the other stacks are left alone.
        if (m.fromStackId <= Klondike::LAST_TABLEAU && !from->IsEmpty() && !from->GetTopCard()->isUp)
            from->GetTopCard()->FlipWithAnim();
        AfterMove();
        return {};
    }

    // Both kinds of move end here. The table is settled first and the win tested after it, before
    // Play reads IsWin.
    void AfterMove() {
        game_->TestAfterMove();
        logic_->TestIfWon();
    }

    // Lists every stack as id:size for failure messages; an empty stack 0 and three cards on stack
    // 1 begin the list as "0:0 1:3".
    static std::string Where() {
        std::string out;
        for (int id = 0; id < Klondike::NUM_STACKS; ++id) out += " " + std::to_string(id) + ":" +
                                                          std::to_string(ShareData::GetStack(id)->GetSize());
        return " (cards per stack" + out + ")";
    }

    // Declared first, so it exists before the constructor body asks for the engine singletons and
    // is destroyed after the other members.
    Eng::Context ctx_;
    Eng::Engine* engine_ = nullptr;
    // Table does not own the game or the logic; both were handed to ShareData::Keep.
    Klondike* game_ = nullptr;
    GameLogic* logic_ = nullptr;
    // Borrowed from the caller's list, which has to stay alive and unmoved while Play runs.
    const LevelOriginal* deal_ = nullptr;
};

// The parameter is the draw count, used as the difficulty and to choose the source file.
class DealsVerify : public ::testing::TestWithParam<int> {};

TEST_P(DealsVerify, EverySolutionWinsOnTheGameTable) {
    const int difficulty = GetParam();
    const std::string path = SourcePath(difficulty);
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: the library would ship without these deals";
    std::string error;
    auto deals = LevelHelper::LoadSource(path, difficulty, error);
    ASSERT_TRUE(deals) << error;
    ASSERT_FALSE(deals->empty());

    // The plain build replays every deal; the sanitizer build, many times slower, a spread sample
    // (SOL_VERIFY_STRIDE=n replays every n-th deal).
    size_t stride = 1;
    // Text that is not a number reads as 0, and the lower bound of 1 lifts it, as it does negative
    // values, so the loop below always advances. A stride of 10 plays deals 0, 10, 20 and so on.
    if (const char* v = std::getenv("SOL_VERIFY_STRIDE")) stride = std::max<long>(1, std::strtol(v, nullptr, 10));

    auto start = std::chrono::steady_clock::now();
    int moves = 0;
    size_t played = 0;
    // Failures are collected instead of asserted, so one bad deal does not keep the rest from
    // being replayed.
    std::vector<std::string> failures;
    {
        Table table(difficulty);
        // The rules log every draw and score change; thousands of deals would only bury a failure.
        Eng::Log::Sink previous = Eng::Log::SetSink([](Eng::Log::Level level, const std::string& line) {
            if (level == Eng::Log::Level::Error) std::cerr << line << "\n";
        });
        // One table serves all the deals; each Play starts a new game on it.
        for (size_t i = 0; i < deals->size(); i += stride) {
            const LevelOriginal& deal = (*deals)[i];
            ++played;
            std::string why = table.Play(deal, moves);
            if (!why.empty()) failures.push_back("deal " + std::to_string(deal.id) + ": " + why);
            Eng::Log::TakeCaptured();
        }
        // Puts the earlier sink back before the table is torn down at the end of this block, so
        // later tests log as before.
        Eng::Log::SetSink(std::move(previous));
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::cout << "[deals] draw " << difficulty << ": " << played << " of " << deals->size() << " deals, " << moves
              << " moves replayed, "
              << failures.size() << " failed, " << seconds << " s\n";
    // Prints at most 20 reasons; the check below still reports the full count.
    for (size_t i = 0; i < failures.size() && i < 20; ++i) std::cout << "[deals]   " << failures[i] << "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << played << " solutions do not win";
}

// The shipped library holds the source deals, easiest first, all active.
TEST_P(DealsVerify, ShippedLibraryHoldsTheSortedSources) {
    const int difficulty = GetParam();
    const std::string path = SourcePath(difficulty);
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: the library would ship without these deals";
    std::string error;
    auto deals = LevelHelper::LoadSource(path, difficulty, error);
    ASSERT_TRUE(deals) << error;

    Eng::Context ctx;
    Eng::Single<Eng::Resources>().SetRoot(SOL_ASSETS_DIR);
    LevelManager& library = LevelManager::Instance();
    std::vector<int32_t> expected;
    for (const LevelOriginal& d : *deals) expected.push_back(d.id);
    // Compares whole lists, so a missing, extra or misplaced code fails, not just an unknown one.
    EXPECT_EQ(library.Cache().at(difficulty), expected);

    auto first = library.GetGuideLevel(difficulty);
    ASSERT_TRUE(first);
    // The list above compares codes only; the card layout is compared here for the first deal
    // alone.
    EXPECT_EQ(first->Cards, deals->front().GetLevelTable().Cards);
}

// The values match the two source files, and each runs both tests above, named with the suffix
// Draw1 or Draw3.
INSTANTIATE_TEST_SUITE_P(Library, DealsVerify, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return "Draw" + std::to_string(info.param); });

}  // namespace
