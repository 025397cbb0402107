// The hint search (one position per rule), double-tap destinations, the win test and the
// auto-complete step.
#include "tests/table/TableFixture.h"

namespace table_test {
namespace {

using HintsTest = TableTest;

// Used by the take-a-card-back row: with this run on foundation 7 the card on top is 7C, which can
// come down onto the red 8D.
const char* kClubsToSeven = "AC 2C 3C 4C 5C 6C 7C";

// One position and the hint expected for it. The table lists stack ids with their piles, bottom
// card first, and a question mark marks a face-down card.
struct HintCase {
    const char* name;
    int difficulty;
    std::vector<std::pair<int, std::string>> table;
    const char* card;  // nullptr: the stock hint or none
    int stack;         // -1: no hint
    // The rule that must answer, which can differ from the rule named in the row: "1 skips aces"
    // expects 3, since the ace goes up by that rule. Not compared when stack is -1.
    int code;
};

// The two rows for rule 3 show its order of choice. With AH 2H on stack 7 and AC on 8, both 3H and
// 2C could go up, and 2C wins because its foundation is shorter. Adding 2D over a face-down 5C,
// with AD on 9, makes 2D win, since its move frees a card at once.
TEST_F(HintsTest, OnePositionPerRule) {
    const HintCase cases[] = {
        {"1 uncover", 1, {{0, "2S? 7H"}, {1, "8S"}}, "7H", 1, 1},
        {"1 skips aces (they go up instead)", 1, {{0, "2S? AH"}, {1, "2C"}}, "AH", 7, 3},
        {"2 whole pile", 1, {{0, "7H"}, {4, "8S"}}, "7H", 4, 2},
        {"2 not a king heading its pile", 1, {{0, "KH"}}, nullptr, -1, 0},
        {"3 frees a card at once", 1,
         {{0, "9S 3H"}, {3, "8D 2C"}, {4, "5C? 2D"}, {7, "AH 2H"}, {8, "AC"}, {9, "AD"}}, "2D", 9, 3},
        {"3 fewest cards on the foundation", 1, {{0, "9S 3H"}, {3, "8D 2C"}, {7, "AH 2H"}, {8, "AC"}}, "2C", 8, 3},
        {"4 waste to the table", 1, {{12, "6D"}, {13, "AS"}, {2, "7C"}}, "6D", 2, 4},
        {"4 an ace to a foundation", 1, {{11, "AS"}}, "AS", 7, 4},
        {"5 touch the stock", 1, {{14, "2D?"}, {0, "KS"}}, nullptr, 14, 5},
        {"5 turn the waste over in draw 1", 1, {{13, "AS 2S"}, {11, "9H"}}, nullptr, 14, 5},
        {"5 never a turn-over in draw 3", 3, {{13, "AS 2S"}, {11, "9H"}}, nullptr, -1, 0},
        {"5 nothing in the waste fits", 1, {{11, "9H"}, {0, "KS"}}, nullptr, -1, 0},
        {"6 take a card back", 1, {{0, "4S? 6H"}, {3, "8D"}, {7, kClubsToSeven}}, "7C", 3, 6},
        {"7 free the next foundation card", 1, {{8, "AH 2H 3H"}, {1, "4H 9S"}, {5, "10D"}}, "9S", 5, 7},
        {"nothing", 1, {{0, "KS"}, {1, "KH"}}, nullptr, -1, 0},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetTable(c.table);
        SetDifficulty(c.difficulty);
        // The qualified name runs CardGame's own search, even where a derived class overrides it.
        auto hint = game_->CardGame::HintTest();
        if (c.stack < 0) {
            // The streamed text is evaluated only if the check fails, so the empty optional is not
            // read on a pass.
            EXPECT_FALSE(hint.has_value()) << hint->ToString();
            continue;
        }
        ASSERT_TRUE(hint.has_value());
        EXPECT_EQ(hint->cardId, c.card ? CardId(c.card) : -1);
        EXPECT_EQ(hint->stackId, c.stack);
        EXPECT_EQ(hint->hintAction, c.code);
    }
}

// In the last row 9H has no black ten to go on and all seven piles are occupied, so no destination
// is left.
TEST_F(HintsTest, DoubleTapDestinations) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> table;
        const char* card;
        int expected;  // -1: none
    } cases[] = {
        {"a top card to the first foundation that takes it", {{0, "AH"}, {7, "AS"}}, "AH", 8},
        {"the hint's destination for this card", {{0, "3S? 7H"}, {1, "8S"}, {2, "8C"}}, "7H", 1},
        {"else the first pile that takes it", {{3, "KS"}, {5, "QD"}}, "KS", 0},
        {"a covered card does not go to a foundation", {{0, "3C 2H AS"}, {6, "4D"}}, "3C", 6},
        {"nowhere", {{0, "KS"}, {1, "9H"}, {2, "KH"}, {3, "KD"}, {4, "KC"}, {5, "5S"}, {6, "QS"}}, "9H", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetTable(c.table);
        auto result = game_->DoubleTap(C(c.card));
        if (c.expected < 0) {
            EXPECT_FALSE(result.has_value());
            continue;
        }
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, CardAndStack(CardId(c.card), c.expected, 0));
    }
}

// Taking KD off stack 10 leaves twelve cards there and thirteen on the other three foundations,
// which is enough to undo the win.
TEST_F(HintsTest, WinNeedsThirteenOnEveryFoundation) {
    const char* suits = "SHCD";
    std::vector<std::pair<int, std::string>> full;
    for (int f = 0; f < 4; ++f) {
        std::string pile;
        for (const char* r : {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"})
            pile += std::string(r) + suits[f] + " ";
        full.push_back({7 + f, pile});
    }
    SetTable(full);
    EXPECT_TRUE(game_->WinTest());
    C("KD")->RemoveFromCurrentStack();
    S(0)->AddCard(C("KD"));
    EXPECT_FALSE(game_->WinTest());
}

// In the first position AD and AS could go up as well, yet the card from pile 0 is chosen.
TEST_F(HintsTest, AutoCompleteStepPrefersTheTableau) {
    SetTable({{0, "2H"}, {3, "AD"}, {7, "AH"}, {11, "2D"}, {12, "AS"}});
    EXPECT_EQ(game_->AutoCompletePhaseTwo(), CardAndStack(CardId("2H"), 7, 0));
    SetTable({{0, "5H"}, {7, "AH"}, {13, "3S 2H 4C"}});
    EXPECT_EQ(game_->AutoCompletePhaseTwo(), CardAndStack(CardId("2H"), 7, 0));  // under the top of W13
    SetTable({{0, "5H"}, {14, "AS?"}});
    EXPECT_FALSE(game_->AutoCompletePhaseTwo().has_value());  // the stock is not searched
}

}  // namespace
}  // namespace table_test
