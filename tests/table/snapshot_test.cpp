// The table taken into a plain position for the searches: the whole position for one table with
// every kind of stack, and a table it refuses.
#include "tests/table/TableFixture.h"

namespace table_test {
namespace {

using SnapshotTest = TableTest;

std::vector<int> Ids(const std::string& cards) {
    std::vector<int> out;
    for (const std::string& t : Tokens(cards)) out.push_back(CardId(t));
    return out;
}

TEST_F(SnapshotTest, TheWholeTable) {
    SetTable({{0, "KS? 5D? QH JC"}, {3, "9C"}, {8, "AH 2H"}, {10, "AC"},
              {13, "4S 8D"}, {12, "6C"}, {11, "3D 10S"}, {14, "7H? 2S? JD?"}});
    SetDifficulty(3);
    Klondike::Snapshot snap;
    ASSERT_TRUE(game_->TakeSnapshot(snap));
    const Klon::Position& pos = snap.pos;
    EXPECT_EQ(pos.draw, 3);

    EXPECT_EQ(std::vector<int>(pos.pile[0].c, pos.pile[0].c + pos.pile[0].n), Ids("KS 5D QH JC"));
    EXPECT_EQ(pos.pile[0].down, 2);
    EXPECT_EQ(std::vector<int>(pos.pile[3].c, pos.pile[3].c + pos.pile[3].n), Ids("9C"));
    EXPECT_EQ(pos.pile[3].down, 0);
    EXPECT_EQ(pos.pile[1].n, 0);
    EXPECT_EQ(pos.downMask, Klon::bit(CardId("KS")) | Klon::bit(CardId("5D")));

    // Hearts on the second foundation pile, clubs on the fourth.
    const int hearts = Klon::suitOf(CardId("AH")), clubs = Klon::suitOf(CardId("AC"));
    EXPECT_EQ(pos.slot[0], -1);
    EXPECT_EQ(pos.slot[1], hearts);
    EXPECT_EQ(pos.slot[2], -1);
    EXPECT_EQ(pos.slot[3], clubs);
    EXPECT_EQ(pos.found[hearts], 2);
    EXPECT_EQ(pos.found[clubs], 1);

    // The waste oldest first (W13, W12, W11), then the stock from its top.
    EXPECT_EQ(std::vector<int>(pos.talon, pos.talon + pos.n), Ids("4S 8D 6C 3D 10S JD 2S 7H"));
    EXPECT_EQ(pos.p, 5);
    EXPECT_EQ(pos.fan11, 2);
    EXPECT_EQ(pos.fan12, 1);
    EXPECT_EQ(pos.wasteTop(), CardId("10S"));
    EXPECT_EQ(pos.talonMask, Klon::bit(CardId("4S")) | Klon::bit(CardId("8D")) | Klon::bit(CardId("6C")) |
                                 Klon::bit(CardId("3D")) | Klon::bit(CardId("10S")) | Klon::bit(CardId("JD")) |
                                 Klon::bit(CardId("2S")) | Klon::bit(CardId("7H")));

    for (const char* name : {"KS", "QH", "AH", "10S", "7H"}) EXPECT_EQ(snap.cards[CardId(name)], C(name)) << name;
    EXPECT_EQ(snap.cards[CardId("9H")], nullptr);  // on no stack
    EXPECT_TRUE(snap.faceUp & Klon::bit(CardId("QH")));
    EXPECT_FALSE(snap.faceUp & Klon::bit(CardId("7H")));

    Klon::Position fresh = pos;
    fresh.rehash();
    EXPECT_EQ(fresh.key(), pos.key());
}

// A foundation that does not run from the ace up is no position: the searches find nothing rather
// than a wrong move.
TEST_F(SnapshotTest, RefusesAFoundationThatIsNotARunFromTheAce) {
    SetTable({{7, "2H"}, {0, "2S? 7H"}, {1, "8S"}});
    Klondike::Snapshot snap;
    EXPECT_FALSE(game_->TakeSnapshot(snap));
    EXPECT_FALSE(game_->CardGame::HintTest().has_value());
    EXPECT_FALSE(game_->IsDeadEnd());
}

}  // namespace
}  // namespace table_test
