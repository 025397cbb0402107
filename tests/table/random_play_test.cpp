// Random legal play on seeded deals, made the way the table controller makes moves, with undos
// mixed in: after every step each card lies in one list, and every undo puts the whole table back
// exactly as it was before the move it reverses (faces and the waste fan included).
#include <numeric>
#include <random>

#include "tests/table/TableFixture.h"

namespace table_test {
namespace {

class RandomPlayTest : public TableTest {
protected:
    struct Move {
        Card* card;
        Stack* to;
    };

    // Every run that may be picked up and every stack that would take it.
    std::vector<Move> LegalMoves() {
        std::vector<Move> moves;
        for (int from = 0; from <= 13; ++from) {
            Stack* s = S(from);
            if (s->IsEmpty()) continue;
            int first = from <= 6 ? s->GetFirstUpCardPos() : s->GetSize() - 1;
            if (first < 0) continue;
            for (int i = first; i < s->GetSize(); ++i) {
                Card* c = s->GetCard(i);
                if (!game_->AddCardToMovementGameTest(c)) continue;
                bool single = i == s->GetSize() - 1;
                for (int to = 0; to <= 10; ++to) {
                    if (to == from || (to >= 7 && !single)) continue;
                    if (c->Test(S(to))) moves.push_back({c, S(to)});
                }
            }
        }
        return moves;
    }

    void PlayMove(const Move& m) {
        Stack* source = m.card->stack;
        std::vector<Card*> run;
        for (int i = m.card->GetIndexOnStack(); i < source->GetSize(); ++i) run.push_back(source->GetCard(i));
        ShareData::MoveToStack(run, m.to, true, 0.3f);
        if (source->GetId() <= 6 && !source->IsEmpty() && !source->GetTopCard()->isUp)
            source->GetTopCard()->FlipWithAnim();
        Frame();
        game_->CheckEmptyDiscardStack();
        Settle();
        game_->TestAfterMove();
        Settle();
    }
};

TEST_F(RandomPlayTest, UndoRestoresTheTableExactly) {
    int undone = 0, moved = 0, drawn = 0;
    for (int seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        std::vector<int32_t> deck(52);
        std::iota(deck.begin(), deck.end(), 0);
        std::shuffle(deck.begin(), deck.end(), rng);
        Hooks().fetchDeal = [deck](GameType, int32_t, const DateTime&) {
            return std::optional<DealInfo>(DealInfo{1000, deck, true});
        };
        SetDifficulty(seed % 2 ? 1 : 3);
        logic_->NewGame(GameType::Normal, std::chrono::system_clock::now());
        Settle();

        std::vector<std::string> before;  // the table before each recorded move still undoable
        for (int step = 0; step < 150; ++step) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
            std::uniform_int_distribution<int> pick(0, 9);
            int action = pick(rng);
            if (action < 2 && !before.empty()) {
                ASSERT_EQ(static_cast<size_t>(records_->Count()), before.size());
                ASSERT_TRUE(Undo());
                Settle();
                ASSERT_EQ(DumpAll(), before.back());
                before.pop_back();
                ++undone;
            } else {
                std::vector<Move> moves = LegalMoves();
                std::string snapshot = DumpAll();
                if (action < 5 || moves.empty()) {
                    int r = game_->OnMainStackTouch();
                    Settle();
                    game_->TestAfterMove();
                    Settle();
                    if (r == 0) continue;
                    ++drawn;
                } else {
                    PlayMove(moves[std::uniform_int_distribution<size_t>(0, moves.size() - 1)(rng)]);
                    ++moved;
                }
                before.push_back(snapshot);
            }
            ExpectConsistent();
            int total = 0;
            for (Stack* s : ShareData::Stacks()) total += s->GetSize();
            ASSERT_EQ(total, 52);
        }
    }
    EXPECT_GT(undone, 100);
    EXPECT_GT(moved, 100);
    EXPECT_GT(drawn, 100);
}

}  // namespace
}  // namespace table_test
