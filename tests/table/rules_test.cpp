// The rule base and the Klondike rules: placement, pick-up, scoring, topology and its errors.
#include <stdexcept>

#include "tests/table/TableFixture.h"

namespace table_test {
namespace {

using RulesTest = TableTest;
using PM = CardGame::PlayMode;
using PM3 = CardGame::PlayMode3;

// Each row lays one pile on stack 0 and asks whether a card may go on top. An empty pile takes any
// card, as these generic rules leave "kings only" to the Klondike test below. Otherwise the rank
// must be exactly one step in the given direction and the colour rule must hold. The wrap flag
// joins king and ace: KH on AS descending and AH on KH ascending pass with it and fail without it.
TEST_F(RulesTest, CanCardBePlacedTable) {
    struct Case {
        const char* pile;
        const char* card;
        PM mode;
        PM3 dir;
        bool wrap;
        bool expected;
    } cases[] = {
        {"", "5H", PM::SAME_FAMILY, PM3::ASCENDING, false, true},  // empty takes anything
        {"", "KS", PM::ALTERNATING_COLOR, PM3::DESCENDING, false, true},
        {"7S", "6H", PM::ALTERNATING_COLOR, PM3::DESCENDING, false, true},
        {"7D", "6H", PM::ALTERNATING_COLOR, PM3::DESCENDING, false, false},
        {"6H", "7S", PM::ALTERNATING_COLOR, PM3::DESCENDING, false, false},
        {"7D", "6H", PM::SAME_COLOR, PM3::DESCENDING, false, true},
        {"7C", "6S", PM::DOESNT_MATTER, PM3::DESCENDING, false, true},
        {"AH", "2H", PM::SAME_FAMILY, PM3::ASCENDING, false, true},
        {"AH", "3H", PM::SAME_FAMILY, PM3::ASCENDING, false, false},
        {"AH", "2D", PM::SAME_FAMILY, PM3::ASCENDING, false, false},
        {"AS", "KH", PM::ALTERNATING_COLOR, PM3::DESCENDING, true, true},
        {"AS", "KH", PM::ALTERNATING_COLOR, PM3::DESCENDING, false, false},
        {"KH", "AH", PM::SAME_FAMILY, PM3::ASCENDING, true, true},
        {"KH", "AH", PM::SAME_FAMILY, PM3::ASCENDING, false, false},
        {"7S", "6H", static_cast<PM>(9), PM3::DESCENDING, false, false},  // unknown colour rule
    };
    for (const Case& c : cases) {
        SetTable({{0, c.pile}});
        EXPECT_EQ(CardGame::CanCardBePlaced(S(0), C(c.card), c.mode, c.dir, c.wrap), c.expected)
            << c.card << " on [" << c.pile << "]";
    }
}

// CardTest picks its rule from the stack number. Tableau pile 3 takes a king when empty, else the
// next lower rank in the other colour: on 8C, 7D fits, 7S has the wrong colour and 6D skips a
// rank. Foundation 8 starts with an ace and climbs in suit. Stacks 11, 12 and 14 refuse even when
// empty.
TEST_F(RulesTest, KlondikePlacementTable) {
    struct Case {
        int stack;
        const char* pile;
        const char* card;
        bool expected;
    } cases[] = {
        {3, "", "KD", true},   {3, "", "QD", false},   {3, "8C", "7D", true},  {3, "8C", "7S", false},
        {3, "8C", "6D", false}, {8, "", "AC", true},   {8, "", "2C", false},   {8, "AC", "2C", true},
        {8, "AC", "2S", false}, {8, "2C", "3C", true}, {11, "", "KD", false},  {12, "", "AS", false},
        {14, "", "AS", false},
    };
    for (const Case& c : cases) {
        SetTable({{c.stack, c.pile}});
        EXPECT_EQ(game_->CardTest(S(c.stack), C(c.card)), c.expected)
            << c.card << " on " << c.stack << " [" << c.pile << "]";
    }
}

// The third argument of RunTest is the number of cards in the run. 3H fits on AH 2H by itself, but
// with 2S on top of it the count is 2 and the foundation must refuse, while the black 4C in the
// tableau takes both.
TEST_F(RulesTest, AFoundationTakesOneCardAtATime) {
    SetTable({{2, "3H 2S"}, {7, "AH 2H"}, {4, "4C"}});
    EXPECT_FALSE(game_->RunTest(S(7), C("3H"), 2));  // the run 3H 2S
    EXPECT_TRUE(game_->RunTest(S(4), C("3H"), 2));
    EXPECT_TRUE(game_->RunTest(S(7), C("3H"), 1));
    // Only the held run's own drop is refused: every other question sees the plain rules.
    run_->Add(C("3H"));
    EXPECT_TRUE(game_->CardTest(S(7), C("3H")));
    // Lets go of the card added above, so that the test does not end with a run still held.
    run_->Reset();
}

// Of the waste stacks, only the lowest-numbered one that holds a card gives it up: 5H on 11 blocks
// 12 and 13, and once 11 is empty 6S on 12 becomes free. The answer for tableau cards ignores
// their face, so a caller has to check isUp itself.
TEST_F(RulesTest, WhichCardsMayBePickedUp) {
    struct Case {
        std::vector<std::pair<int, std::string>> table;
        const char* card;
        bool expected;
    } cases[] = {
        {{{11, "5H"}, {12, "6S"}, {13, "9D"}}, "5H", true},
        {{{11, "5H"}, {12, "6S"}, {13, "9D"}}, "6S", false},
        {{{11, "5H"}, {12, "6S"}, {13, "9D"}}, "9D", false},
        {{{12, "6S"}, {13, "9D"}}, "6S", true},
        {{{12, "6S"}, {13, "9D"}}, "9D", false},
        {{{13, "9D"}}, "9D", true},
        {{{0, "KS? 4H"}}, "KS", true},  // which card of a pile drags is the controller's business
        {{{9, "AD"}}, "AD", true},
    };
    for (const Case& c : cases) {
        SetTable(c.table);
        EXPECT_EQ(game_->AddCardToMovementGameTest(C(c.card)), c.expected) << c.card;
    }
}

// Points depend on the kinds of the two stacks. Reaching a foundation from waste or tableau earns
// 10, leaving one costs 10, and waste to tableau earns 5. A move from pile 5 to itself also earns
// 5, while 1 to 2 earns nothing. The two-card call at the end gives 10 for 2 to 9, not 15 with the
// second card's 11 to 3.
TEST_F(RulesTest, ScoringTable) {
    struct Case {
        int from, to, points;
    } cases[] = {
        {11, 3, 5}, {12, 0, 5},  {13, 6, 5},  {11, 7, 10}, {13, 10, 10}, {2, 9, 10}, {8, 4, -10},
        {9, 12, -10}, {7, 14, -10}, {5, 5, 5}, {1, 2, 0},  {14, 11, 0},  {11, 14, 0}, {7, 8, 0},
    };
    std::vector<Card*> cards{C("5H")};
    for (const Case& c : cases) {
        EXPECT_EQ(game_->AddPointsToScore(cards, {c.from}, {c.to}, false), c.points) << c.from << "->" << c.to;
        // The final flag must not change the points, so every row is asked with both values.
        EXPECT_EQ(game_->AddPointsToScore(cards, {c.from}, {c.to}, true), c.points) << c.from << "->" << c.to;
    }
    // Only the first card of a move counts.
    EXPECT_EQ(game_->AddPointsToScore({C("5H"), C("4S")}, {2, 11}, {9, 3}, false), 10);
    EXPECT_EQ(game_->UndoCostScore(), 5);
}

// The checks sit on the edges of the ranges, where an off-by-one would show: tableau up to 6,
// foundations 7 to 10, waste 11 to 13, stock 14. Stack 14 answers both as main stack and as deal
// stack.
TEST_F(RulesTest, StackRangesOfTheKlondikeTable) {
    EXPECT_FALSE(game_->DiscardStacksContain(game_->firstMainStackID));
    EXPECT_FALSE(game_->FoundationStacksContain(game_->lastTableauID));
    EXPECT_TRUE(game_->FoundationStacksContain(7));
    EXPECT_TRUE(game_->FoundationStacksContain(10));
    EXPECT_TRUE(game_->DiscardStacksContain(11));
    EXPECT_TRUE(game_->DiscardStacksContain(13));
    EXPECT_TRUE(game_->MainStacksContain(14));
    EXPECT_FALSE(game_->MainStacksContain(13));
    EXPECT_EQ(game_->GetMainStack(), S(14));
    EXPECT_EQ(game_->GetDealStack(), S(14));
    EXPECT_EQ(game_->GetDiscardStack(), S(11));
    EXPECT_EQ(game_->GetLastTableauStack(), S(6));
    EXPECT_EQ(game_->GetLastFoundationID(), 10);
    for (int id = 0; id < 15; ++id) EXPECT_EQ(S(id)->node().Name(), "UIStack[" + std::to_string(id) + "]");
}

// A rule set that names none of its stacks.
class EmptyRules : public Klondike {
public:
    // The base class is already set up when this body runs, so its numbers are overwritten here.
    // The main list holds a single -1 and is not empty: the getter has to recognise the value, not
    // the size.
    EmptyRules() {
        mainStackIDs = {-1};
        firstDiscardStackID = -1;
        lastTableauID = -1;
    }
};

TEST_F(RulesTest, ProgrammingErrorsRaiseFixedMessages) {
    EmptyRules rules;
    // Turns a call into its error text so that each check fits on one line. An exception not
    // derived from logic_error passes through and fails the test.
    auto message = [](auto fn) {
        try {
            fn();
        } catch (const std::logic_error& e) {
            // The text is copied because the pointer from what() is not valid once the exception
            // is gone.
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { rules.GetMainStack(); }), "No main stack specified");
    EXPECT_EQ(message([&] { rules.GetDiscardStack(); }), "No discard stack specified");
    EXPECT_EQ(message([&] { rules.GetLastTableauStack(); }), "No last tableau stack specified");
    EXPECT_EQ(message([&] { rules.SetCardFamilies(1, 2, 5, 4); }), "Card families can be between 1 and 4");
    // Four values from 1 to 4 are accepted in any order and kept in the order given, so the first
    // entry becomes 4.
    EXPECT_EQ(message([&] { rules.SetCardFamilies(4, 3, 2, 1); }), "no error");
    EXPECT_EQ(rules.cardDrawablesOrder[0], 4);
}

TEST_F(RulesTest, DirectionsFromCodes) {
    // Codes 1 to 4 map to down, up, left and right. Both 0 and the unknown 7 become NONE, and each
    // code still yields an entry, so positions stay aligned with the input.
    game_->SetDirections({1, 2, 3, 4, 0, 7});
    using D = Stack::SpacingDirection;
    EXPECT_EQ(*game_->directions, (std::vector<D>{D::DOWN, D::UP, D::LEFT, D::RIGHT, D::NONE, D::NONE}));
}

TEST_F(RulesTest, RuleBaseHelpers) {
    SetTable({{0, "3S? 9H 8S 7D"}, {1, "9C? 9D"}, {2, "9S"}});
    EXPECT_TRUE(game_->TestCardsUpToTop(S(0), 1, static_cast<int>(PM::ALTERNATING_COLOR)));
    EXPECT_FALSE(game_->TestCardsUpToTop(S(0), 0, static_cast<int>(PM::ALTERNATING_COLOR)));  // face down
    EXPECT_FALSE(game_->TestCardsUpToTop(S(0), 1, static_cast<int>(PM::SAME_COLOR)));
    Put(3, "5S 9D");
    // The colours do alternate here, black then red, so it is the rank that fails: 9 does not
    // follow 5.
    EXPECT_FALSE(game_->TestCardsUpToTop(S(3), 0, static_cast<int>(PM::ALTERNATING_COLOR)));
    EXPECT_TRUE(game_->TestCardsUpToTop(S(3), 0, 7));  // an unknown rule checks the faces only
    // The comparison is between the card under the given one and the top of the other stack. 8S
    // lies on 9H and stack 2 shows 9S: the values match, but red against black fails the stricter
    // mode on the next line.
    EXPECT_TRUE(game_->SameCardOnOtherStack(C("8S"), S(2), CardGame::PlayMode2::SAME_VALUE));
    EXPECT_FALSE(game_->SameCardOnOtherStack(C("8S"), S(2), CardGame::PlayMode2::SAME_VALUE_AND_COLOR));
    EXPECT_FALSE(game_->SameCardOnOtherStack(C("9D"), S(2), CardGame::PlayMode2::SAME_VALUE));  // face-down below
    EXPECT_FALSE(game_->SameCardOnOtherStack(C("9H"), S(2), CardGame::PlayMode2::SAME_VALUE));  // nothing up below
}

}  // namespace
}  // namespace table_test
