#pragma once
// CardGame is the abstract base of a solitaire rule set: which stack ids form the tableau, the
// foundations, the waste piles and the stock; the shared placement test; double tap and hint entry
// points; the card sizing of the layout; and the two busy flags of the table (isAutoPlay while the
// table moves cards by itself, isMovingCard while an animated shared move is under way).
//
// One rule set exists for the life of the table, created by the table controller and published as
// ShareData::Get().currentGame. Asking for a stock, waste pile or last tableau pile the rule set
// does not have is a programming error: it throws std::logic_error with a fixed message.
// Main thread only.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Math.h"
#include "table/CardAndStack.h"
#include "table/Stack.h"

namespace Eng {
class Node;
}

namespace Quen {

class Card;

// A table in the saved game's terms: each stack's card ids, bottom first, in stack id order, and
// each card's face state (Card::GetSaveState) in card id order.
struct TableLayout {
    std::vector<std::vector<int32_t>> stacks;
    std::vector<int32_t> cardState;
};

class CardGame {
public:
    enum class PlayMode : int32_t { SAME_COLOR = 0, ALTERNATING_COLOR = 1, DOESNT_MATTER = 2, SAME_FAMILY = 3 };
    enum class PlayMode2 : int32_t { SAME_VALUE_AND_COLOR = 0, SAME_VALUE_AND_FAMILY = 1, SAME_VALUE = 2 };
    enum class PlayMode3 : int32_t { ASCENDING = 0, DESCENDING = 1 };

    CardGame() = default;
    virtual ~CardGame() = default;
    CardGame(const CardGame&) = delete;
    CardGame& operator=(const CardGame&) = delete;

    int32_t cardDrawablesOrder[4] = {1, 2, 3, 4};
    std::vector<int32_t> mainStackIDs{-1};
    std::vector<int32_t> foundationStackIDs{-1};
    std::vector<int32_t> discardStackIDs{-1};
    int32_t lastTableauID = -1;
    int32_t lastFoundationID = -1;
    int32_t firstDiscardStackID = -1;
    int32_t firstMainStackID = -1;
    int32_t dealFromID = -1;
    bool hasMainStacks = false;
    bool hasFoundationStacks = false;
    bool hasDiscardStacks = false;
    std::optional<std::vector<Stack::SpacingDirection>> directions;
    PlayMode mixCardsPlayMode = PlayMode::DOESNT_MATTER;
    bool isAutoPlay = false;
    bool isMovingCard = false;

    // Topology (called by a rule set's constructor).
    void SetNumberOfDecks(int32_t n);
    void SetNumberOfStacks(int32_t n);
    void SetMainStackIDs(const std::vector<int32_t>& ids);
    void SetFoundationStackIDs(const std::vector<int32_t>& ids);
    void SetTableauStackIDs(const std::vector<int32_t>& ids);
    void SetLastTableauID(int32_t id) { lastTableauID = id; }
    void SetDiscardStackIDs(const std::vector<int32_t>& ids);
    void SetDirections(const std::vector<int32_t>& codes);
    void SetCardFamilies(int32_t p1, int32_t p2, int32_t p3, int32_t p4);
    void SetMixingCardsPlayMode(PlayMode mode) { mixCardsPlayMode = mode; }

    // Topology queries.
    Stack* GetMainStack() const;
    const std::vector<int32_t>& GetMainStackIDs() const { return mainStackIDs; }
    bool HasMainStacks() const { return hasMainStacks; }
    Stack* GetDealStack() const;
    Stack* GetDiscardStack() const;
    bool HasDiscardStacks() const { return hasDiscardStacks; }
    int32_t GetLastTableauId() const;
    Stack* GetLastTableauStack() const;
    const std::vector<int32_t>& GetFoundationStackIDs() const { return foundationStackIDs; }
    bool HasFoundationStacks() const { return hasFoundationStacks; }
    int32_t GetLastFoundationID() const { return lastFoundationID; }
    bool MainStacksContain(int32_t id) const { return hasMainStacks && id >= firstMainStackID; }
    bool DiscardStacksContain(int32_t id) const {
        return hasDiscardStacks && firstDiscardStackID <= id && id < firstMainStackID;
    }
    bool FoundationStacksContain(int32_t id) const {
        return hasFoundationStacks && lastTableauID < id && id <= lastFoundationID;
    }

    // Placement.
    static bool CanCardBePlaced(const Stack* stack, const Card* card, PlayMode mode, PlayMode3 direction,
                                bool wrap = false);

    // Touch and double tap.
    bool TestIfMainStackTouched(const Eng::Vec2& screenPoint) const;
    int32_t MainStackTouch() { return OnMainStackTouch(); }
    std::optional<CardAndStack> DoubleTap(Card* card);
    std::optional<CardAndStack> DoubleTap(Stack* stack);
    bool AddCardToMovementTest(Card* card) { return AddCardToMovementGameTest(card); }

    // Hints.
    std::optional<CardAndStack> HintTest();

    // Flags.
    void SetAutoPlay(bool b) { isAutoPlay = b; }
    bool IsAutoPlay() const { return isAutoPlay; }
    bool IsUpdateGamePlay() const { return isAutoPlay; }
    void SetMovingCard(bool b) { isMovingCard = b; }

    void DealNewGame();

    // Layout.
    int32_t SetUpHorizontalSpacing(bool isLandscape, int32_t numberOfCards, int32_t divider) const;
    void ApplyDirectionBorders(bool isLandscape);

    // Rule-base helpers the Klondike rules do not use.
    bool TestCardsUpToTop(const Stack* stack, int32_t index, int32_t mode) const;
    bool SameCardOnOtherStack(const Card* card, const Stack* otherStack, PlayMode2 mode2) const;
    std::optional<CardAndStack> FindBestSequenceToMoveToEmptyStack(int32_t playMode);
    bool MovementDoneRecently(const Card* card, const Stack* destination) const;

    // Sizes every card and stack outline for a card `width` reference units wide.
    void SetCardWidth(int32_t width);
    static int32_t CardHeightFor(int32_t width);

    // Virtual operations, in slot order.
    virtual void SetUpCardWidth(bool isLandscape, int32_t portraitValue, int32_t landscapeValue, int32_t offset);
    virtual void InitCardAndStack(Eng::Node* parent) = 0;
    virtual void DealCards() = 0;
    virtual void SetStacks(bool isLandscape) = 0;
    virtual void LoadCards() = 0;
    virtual Stack* DoubleTapTest(Card* card) = 0;
    virtual bool CardTest(const Stack* stack, const Card* card) = 0;
    virtual int32_t OnMainStackTouch() = 0;
    virtual bool WinTest() = 0;
    virtual std::optional<CardAndStack> HintTest(std::vector<Card*>& visited) = 0;
    virtual bool AddCardToMovementGameTest(const Card* card) = 0;
    virtual int32_t AddPointsToScore(const std::vector<Card*>& cards, const std::vector<int32_t>& originIDs,
                                     const std::vector<int32_t>& destinationIDs, bool isUndoMovement) = 0;
    virtual void Load() {}
    virtual void Save() {}
    virtual void TestAfterMove() {}
    virtual void AfterUndo() {}
    virtual void OnGameEnd() {}
    virtual int32_t UndoCostScore() { return 0; }
    virtual bool AutoCompleteStartTest() { return false; }
    virtual std::optional<CardAndStack> AutoCompletePhaseTwo() { return std::nullopt; }
    virtual void CheckEmptyDiscardStack() {}
    // The drop test of a held run of `size` cards whose bottom card is `first`.
    virtual bool RunTest(const Stack* stack, const Card* first, int32_t size);
    // Nothing is left to play (the no-more-moves check).
    virtual bool IsDeadEnd() { return !HintTest().has_value(); }
    // The animated deal is still laying out cards; and the table it leaves once done, for a deck in
    // dealing order (a save taken meanwhile stores that, never a half-dealt table).
    virtual bool IsDealing() const { return false; }
    virtual TableLayout DealtTable(const std::vector<int32_t>& deck) const { return {}; }

private:
    std::vector<Card*> visitedScratch_;  // reused by HintTest() so the search allocates nothing
};

}  // namespace Quen
