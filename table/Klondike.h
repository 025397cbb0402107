#pragma once
// Klondike is the game's rule set: 7 tableau piles (ids 0-6), 4 foundations (7-10), the three-pile
// waste fan (11 playable top, 12 under it, 13 every older waste card) and the stock (14). It builds
// the cards, deals with a timed animation, draws one or three cards into the fan and turns the
// waste over, closes the fan after moves, decides placement and pick-up, scores, finds hints,
// answers double taps, tests for a win and feeds auto-complete.
//
// Split by concern: Klondike.cpp (table, deal, stock), Klondike.rules.cpp (placement, scoring, win,
// auto-complete), Klondike.hints.cpp (hint search, double tap), Klondike.layout.cpp (stack places).
// The rule set keeps no game state of its own; the table is the state. Its timed sequences run on
// its own task runner and end when it is destroyed. Main thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Task.h"
#include "klondike/Position.h"
#include "table/CardGame.h"

namespace Quen {

class Klondike : public CardGame {
public:
    static constexpr int32_t NUM_CARDS = 52;
    static constexpr int32_t NUM_STACKS = 15;
    static constexpr int32_t FIRST_FOUNDATION = 7;
    static constexpr int32_t LAST_FOUNDATION = 10;
    static constexpr int32_t W11 = 11;
    static constexpr int32_t W12 = 12;
    static constexpr int32_t W13 = 13;
    static constexpr int32_t STOCK = 14;
    static constexpr int32_t LAST_TABLEAU = 6;

    // Hint action codes.
    static constexpr int32_t HINT_UNCOVER = 1;
    static constexpr int32_t HINT_RUN_TO_PILE = 2;
    static constexpr int32_t HINT_TABLEAU_TO_FOUNDATION = 3;
    static constexpr int32_t HINT_WASTE_TO_TABLE = 4;
    static constexpr int32_t HINT_TOUCH_STOCK = 5;
    static constexpr int32_t HINT_FOUNDATION_BACK = 6;
    static constexpr int32_t HINT_FREE_FOUNDATION_NEXT = 7;

    Klondike();
    ~Klondike() override;

    void InitCardAndStack(Eng::Node* parent) override;
    void SetStacks(bool isLandscape) override;
    void LoadCards() override {}
    void Load() override {}
    void Save() override {}
    void AfterUndo() override {}
    void OnGameEnd() override {}
    void DealCards() override;
    bool IsDealing() const override { return dealing_; }
    TableLayout DealtTable(const std::vector<int32_t>& deck) const override { return DealtLayout(deck); }
    // Row r lays the next card from the top of the stock on piles r to 6, then each pile's top is
    // turned up; the rest stays face down on the stock. Cards missing from `deck` are hidden.
    static TableLayout DealtLayout(const std::vector<int32_t>& deck);
    // 0 nothing happened, 1 drew, 2 turned the waste over.
    int32_t OnMainStackTouch() override;
    bool CardTest(const Stack* stack, const Card* card) override;
    // A foundation takes one card at a time: a run of several goes to the tableau only.
    bool RunTest(const Stack* stack, const Card* first, int32_t size) override;
    bool AddCardToMovementGameTest(const Card* card) override;
    Stack* DoubleTapTest(Card* card) override;
    std::optional<CardAndStack> HintTest(std::vector<Card*>& visited) override;
    // No move is left: the hint search finds no card to move (a touch of the stock is no way out
    // by itself) and no card that cycling the stock brings to the top of the waste can be played.
    bool IsDeadEnd() override;
    int32_t AddPointsToScore(const std::vector<Card*>& cards, const std::vector<int32_t>& originIDs,
                             const std::vector<int32_t>& destinationIDs, bool isUndoMovement) override;
    int32_t UndoCostScore() override { return 5; }
    bool WinTest() override;
    void TestAfterMove() override;
    void CheckEmptyDiscardStack() override;
    bool AutoCompleteStartTest() override;
    std::optional<CardAndStack> AutoCompletePhaseTwo() override;

    bool MoveSimilarColorCardToFoundationStack(const Card* card) const;

    // The table as a plain position, for the searches: the tableau with each card's face, the waste
    // and stock as the talon (waste fan sizes kept), foundations, the draw count of the game in
    // progress; `cards` maps a position card id back to the table's card, `faceUp` has every card
    // lying face up. Cards on no stack are simply absent. False when the table does not fit a
    // position (a card that is no card or lies twice, a pile longer than any Klondike pile, a
    // foundation that is not one suit from the ace up); the searches then find nothing.
    struct Snapshot {
        Klon::Position pos;
        std::array<Card*, NUM_CARDS> cards{};
        uint64_t faceUp = 0;
    };
    bool TakeSnapshot(Snapshot& out) const;

    // The cards that cycling the stock can bring to the top of the waste while nothing is played,
    // given the current stock and waste order. Draw 1: every stock and waste card. Draw 3: the
    // playable waste card, the last card of each triple the stock still deals, and the last card of
    // each triple that every later pass deals once the waste is turned over (a short last triple
    // too); the other cards of a triple never come up. Fills `out` without repeats, returns the count.
    int32_t StockCycleTops(std::array<Card*, NUM_CARDS>& out) const;

private:
    // The hint search; `withStock` false leaves out the stock hint, so that every card move is found.
    std::optional<CardAndStack> HintSearch(const Snapshot& snap, bool withStock) const;
    // The stock hint of code 5: touching the stock is worth it.
    bool StockHint(const Snapshot& snap) const;
    Eng::Task DealSequence();
    int32_t TurnWasteOver();
    int32_t Draw(int32_t difficulty);
    // The draw count of the game in progress.
    int32_t GameDifficulty() const;

    Eng::TaskRunner runner_;
    bool dealing_ = false;
};

}  // namespace Quen
