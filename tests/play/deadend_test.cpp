// Dead ends with a stock and a waste: what cycling the stock can bring to the top of the waste
// decides, in both draw counts, after a finished move and when a requested hint finds nothing to
// move. A touch of the stock is no move out of a dead end; a card only ever buried mid-triple in
// draw 3 is no way out either.
#include "tests/play/running_fixture.h"

namespace play_test {
namespace {

// No card of this tableau can move and no foundation holds a card. 8S or 8C fit the red nines,
// 8H or 8D the black ones, 4S or 4C the five of diamonds; two aces lie face down.
const std::vector<std::pair<int, std::string>> kStuckTableau = {
    {0, "AH? 5S? 9D"}, {1, "2C? 9H"},       {2, "3D? 4H? 9S"}, {3, "AC? 9C"},
    {4, "10S? 6H? JC"}, {5, "QS? 7D? 5D"}, {6, "KD? 2H? 6C? 3S"},
};

struct DeadEndCase {
    const char* name;
    int draw;
    std::vector<std::pair<int, std::string>> extra;  // waste and stock, bottom first
    bool deadEnd;
};

// Stock cards are listed bottom first: the last one is drawn first.
const DeadEndCase kCases[] = {
    // Draw 3 deals 6S 8S 7S, then 10C QH JD; only 7S and JD ever lie on top.
    {"draw 3, the fitting card buried mid-triple", 3, {{14, "JD? QH? 10C? 7S? 8S? 6S?"}}, true},
    {"draw 3, the fitting card tops a triple", 3, {{14, "JD? QH? 10C? 8S? 7S? 6S?"}}, false},
    // This pass tops 8S; every later pass deals 5H 6S 7S | 8S 10C QH | JD, topping 7S, QH, JD.
    {"draw 3, topping a triple only before the waste is turned", 3, {{11, "5H"}, {14, "JD? QH? 10C? 8S? 7S? 6S?"}},
     false},
    // The stock is out; the waste is dealt again oldest first: 6S 7S 10C | QH 8S JS | JD.
    {"draw 3, stock out, fitting card buried in a full triple", 3,
     {{13, "6S 7S 10C QH 8S"}, {12, "JS"}, {11, "JD"}}, true},
    // 6S 7S 10C | QH JS 8S | JD
    {"draw 3, stock out, fitting card tops a triple of the next pass", 3,
     {{13, "6S 7S 10C QH JS"}, {12, "8S"}, {11, "JD"}}, false},
    // 6S 7S 10C | QH JS JD | 8S
    {"draw 3, stock out, fitting card alone in the short last triple", 3,
     {{13, "6S 7S 10C QH JS"}, {12, "JD"}, {11, "8S"}}, false},
    // 10C 6S 7S | 8S
    {"draw 3, a short last triple of the stock tops the fitting card", 3, {{14, "8S? 7S? 6S? 10C?"}}, false},
    {"draw 1, fitting card deep in the waste", 1, {{13, "8S 6S 7S"}, {12, "10C"}, {11, "QH"}, {14, "JD?"}}, false},
    {"draw 1, fitting card at the bottom of the stock", 1, {{11, "6S"}, {14, "8S? 7S? 10C?"}}, false},
    {"draw 1, a stock that only cycles cards that fit nowhere", 1, {{14, "JD? QH? 10C? 7S? 6S?"}}, true},
    {"draw 1, stock and waste empty", 1, {}, true},
};

class DeadEndTest : public RunningTest {
protected:
    void Position(const DeadEndCase& c) {
        auto piles = kStuckTableau;
        piles.insert(piles.end(), c.extra.begin(), c.extra.end());
        SetTable(piles, c.draw);
        Logic()->showNoMoreMoveCount = 0;
    }
    // Whether the dialog is open; closes it and lets it go.
    bool TakeDialog() {
        UINoMoreMove* dialog = NoMoreMoveDialog();
        if (!dialog) return false;
        EXPECT_TRUE(dialog->DataAs<UDNoMoreMove>()->canUseMagicWand) << "a face-down ace fits a foundation";
        ui_->Close();
        Frames(60);
        return true;
    }
};

TEST_F(DeadEndTest, WhatTheStockCycleBringsUpDecides) {
    Boot();
    for (const DeadEndCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // After a finished move (a landing or a touch of the stock posts the same message).
        Position(c);
        const std::string before = DumpAll();
        Post(MsgType::Game_Card_Move);
        Frames(2);
        EXPECT_EQ(TakeDialog(), c.deadEnd) << "after a move";
        EXPECT_EQ(DumpAll(), before) << "the check moves nothing";

        // A requested hint that has no card to move runs the same check.
        Position(c);
        Post(MsgType::UI_Menu_Hit);
        Frames(2);
        EXPECT_EQ(TakeDialog(), c.deadEnd) << "after a hint";
        controller_->StopAllHint();
    }
}

// A card the hint search would suggest after its stock pointer still counts as a way out.
TEST_F(DeadEndTest, AMoveTheHintListsAfterTheStockIsNoDeadEnd) {
    Boot();
    // 7C goes back from its foundation onto 8D so that 6H can follow; the stock has nothing to give.
    SetTable({{0, "4S? 6H"}, {3, "8D"}, {7, SuitRun('C', 7)}, {14, "JS? JD?"}}, 3);
    Post(MsgType::Game_Card_Move);
    Frames(2);
    EXPECT_EQ(NoMoreMoveDialog(), nullptr);
    EXPECT_EQ(Logic()->showNoMoreMoveCount, 0);
}

// Drawn out in play: in draw 3 the buried card never surfaces, so the first touch of the stock
// already meets the dead end, and the dialog opens that once in the game.
TEST_F(DeadEndTest, Draw3BuriedCardOpensTheDialogOnceWhilePlaying) {
    Boot();
    auto piles = kStuckTableau;
    piles.push_back({14, "JD? QH? 10C? 7S? 8S? 6S?"});
    SetTable(piles, 3);
    int openings = 0;
    for (int touch = 0; touch < 9; ++touch) {  // three passes through the stock
        TapStock();
        Settle();
        Frames(2);
        if (NoMoreMoveDialog()) {
            ++openings;
            ui_->Close();
            Frames(60);
        }
    }
    EXPECT_EQ(openings, 1);
    EXPECT_EQ(Logic()->showNoMoreMoveCount, 1);
    EXPECT_NE(Dump(14).find("8S"), std::string::npos) << DumpAll();
}

}  // namespace
}  // namespace play_test
