// The solver's stored solutions replayed through the game's own rules and the dragged run, move by
// move as a player would make them: every move must be legal when it is made and every deal must
// end won. A sample of each committed deal file keeps the run short.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/LevelOriginal.h"
#include "tests/table/TableFixture.h"

namespace table_test {
namespace {

class SolutionsTest : public TableTest {
protected:
    // Plays one stored solution; the first illegal move or a lost end is a test failure.
    void Replay(const LevelOriginal& level, int draw) {
        SCOPED_TRACE("deal " + std::to_string(level.id) + " draw " + std::to_string(draw));
        std::vector<int32_t> deck = level.cards;
        Hooks().fetchDeal = [deck](GameType, int32_t, const DateTime&) {
            return std::optional<DealInfo>(DealInfo{1, deck, true});
        };
        SetDifficulty(draw);
        logic_->NewGame(GameType::Normal, std::chrono::system_clock::now());
        Settle();

        int step = 0;
        for (const MoveRecord& m : level.GetMoveRecords()) {
            SCOPED_TRACE("move " + std::to_string(step++) + " " + m.ToString());
            if (m.type == MoveRecord::DealCard) {
                ASSERT_EQ(m.fromStackId, Klondike::STOCK);
                ASSERT_NE(game_->OnMainStackTouch(), 0);
            } else {
                ASSERT_EQ(m.type, MoveRecord::MoveCard);
                Stack* from = S(m.fromStackId);
                Stack* to = S(m.toStackId);
                ASSERT_TRUE(from && to && m.toStackId <= Klondike::LAST_FOUNDATION);
                Card* card = from->GetCard(m.fromStackIndex);
                ASSERT_NE(card, nullptr) << DumpAll();
                ASSERT_TRUE(card->isUp) << DumpAll();
                ASSERT_TRUE(game_->AddCardToMovementGameTest(card)) << DumpAll();
                run_->Add(card);
                ASSERT_TRUE(card->Test(to)) << DumpAll();
                run_->MoveToDestination(to, true);
                run_->Reset();
            }
            Settle();
            game_->TestAfterMove();
            Settle();
        }
        EXPECT_TRUE(game_->WinTest()) << DumpAll();
    }
};

TEST_F(SolutionsTest, StoredSolutionsWinOnTheGameTable) {
    int replayed = 0;
    for (int draw : {1, 3}) {
        std::filesystem::path file =
            std::filesystem::path(SOL_SOURCE_DIR) / "tools/deals/data" / ("klondlike_" + std::to_string(draw) + ".txt");
        std::ifstream in(file);
        if (!in) continue;
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto levels = LevelOriginal::ParseList(text.str(), error);
        ASSERT_TRUE(levels.has_value()) << file << ": " << error;
        if (levels->empty()) continue;
        const size_t samples = 8;
        const size_t stride = std::max<size_t>(1, levels->size() / samples);
        for (size_t i = 0; i < levels->size() && i / stride < samples; i += stride) {
            Replay((*levels)[i], draw);
            if (HasFatalFailure()) return;
            ++replayed;
        }
    }
    if (replayed == 0) GTEST_SKIP() << "no deal files yet";
}

}  // namespace
}  // namespace table_test
