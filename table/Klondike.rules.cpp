// Klondike: placement, pick-up, scoring, the win and auto-complete.
#include "table/Card.h"
#include "table/Klondike.h"
#include "table/ShareData.h"
#include "table/Stack.h"
#include "table/TableSeams.h"

namespace Quen {

namespace {

// Only WinTest checks the result for null; the other callers here need the stacks to exist
// already.
Stack* S(int32_t id) { return ShareData::GetStack(id); }

bool IsTableau(int32_t id) { return id >= 0 && id <= Klondike::LAST_TABLEAU; }
bool IsFoundation(int32_t id) { return id >= Klondike::FIRST_FOUNDATION && id <= Klondike::LAST_FOUNDATION; }
// The check is a range, as is the loop in AutoCompletePhaseTwo, so the three waste ids must stay
// consecutive.
bool IsWaste(int32_t id) { return id >= Klondike::W11 && id <= Klondike::W13; }

}  // namespace

// An empty pile is decided by rank alone: 13 on the tableau, 1 on a foundation. A filled pile goes
// through CanCardBePlaced. Stock and waste ids reach the last line, so no card can be placed there
// by this test.
bool Klondike::CardTest(const Stack* stack, const Card* card) {
    if (!stack || !card) return false;
    int32_t id = stack->GetId();
    if (IsTableau(id)) {
        if (stack->IsEmpty()) return card->Rank == 13;
        return CanCardBePlaced(stack, card, PlayMode::ALTERNATING_COLOR, PlayMode3::DESCENDING, false);
    }
    if (IsFoundation(id)) {
        if (stack->IsEmpty()) return card->Rank == 1;
        return CanCardBePlaced(stack, card, PlayMode::SAME_FAMILY, PlayMode3::ASCENDING, false);
    }
    return false;
}

// A foundation takes one card at a time, so a longer run is refused before the common test sees
// it.
bool Klondike::RunTest(const Stack* stack, const Card* first, int32_t size) {
    if (!stack || (size > 1 && IsFoundation(stack->GetId()))) return false;
    return CardGame::RunTest(stack, first, size);
}

// Only the front card of the waste fan may be lifted. With cards on W13 and W12 and none on W11,
// the W12 card passes and the W13 card does not. Cards from other stacks pass.
bool Klondike::AddCardToMovementGameTest(const Card* card) {
    if (!card) return false;
    int32_t id = card->GetStackId();
    if ((id == W12 || id == W13) && !S(W11)->IsEmpty()) return false;
    if (id == W13 && !S(W12)->IsEmpty()) return false;
    return true;
}

// Only the first origin and destination count, so a run scores once however long it is. The undo
// flag does not change the result. Pairs not listed, such as tableau to another tableau pile, give
// 0.
int32_t Klondike::AddPointsToScore(const std::vector<Card*>& cards, const std::vector<int32_t>& originIDs,
                                   const std::vector<int32_t>& destinationIDs, bool isUndoMovement) {
    if (cards.empty() || originIDs.empty() || destinationIDs.empty()) return 0;
    int32_t o = originIDs[0];
    int32_t d = destinationIDs[0];
    if (IsWaste(o) && IsTableau(d)) return 5;
    if (IsWaste(o) && IsFoundation(d)) return 10;
    if (IsTableau(o) && IsFoundation(d)) return 10;
    if (IsFoundation(o) && !IsFoundation(d)) return -10;
    // Reached with equal ids from any stack, since no earlier case matches when origin and
    // destination are the same.
    if (o == d) return 5;
    return 0;
}

// Counting is enough because CardTest lets a foundation grow only from rank 1 upwards.
bool Klondike::WinTest() {
    for (int32_t f = FIRST_FOUNDATION; f <= LAST_FOUNDATION; ++f) {
        Stack* s = S(f);
        if (!s || s->GetSize() != 13) return false;
    }
    return true;
}

bool Klondike::AutoCompleteStartTest() {
    for (int32_t p = 0; p <= LAST_TABLEAU; ++p)
        for (const Card* c : S(p)->GetCards())
            if (!c->isUp) return false;
    // At this difficulty at most two cards may remain outside the tableau and foundations: one in
    // the stock and one on W11. At other settings the stock and waste are not looked at.
    if (GameDifficulty() == ShareData::DIFFICULTY_3) {
        if (S(STOCK)->GetSize() > 1) return false;
        if (!S(W13)->IsEmpty() || !S(W12)->IsEmpty()) return false;
        if (S(W11)->GetSize() > 1) return false;
    }
    return true;
}

// Finds one move per call and moves nothing itself. Tableau tops are tried on all foundations
// before any waste card, and the stock is not searched.
std::optional<CardAndStack> Klondike::AutoCompletePhaseTwo() {
    for (int32_t f = FIRST_FOUNDATION; f <= LAST_FOUNDATION; ++f) {
        Stack* foundation = S(f);
        for (int32_t p = 0; p <= LAST_TABLEAU; ++p) {
            Card* top = S(p)->GetTopCard();
            if (top && top->Test(foundation)) return CardAndStack(top, foundation, 0);
        }
    }
    for (int32_t f = FIRST_FOUNDATION; f <= LAST_FOUNDATION; ++f) {
        Stack* foundation = S(f);
        for (int32_t w = W11; w <= W13; ++w) {
            const auto& cards = S(w)->GetCards();
            // Runs from the top card down and considers covered cards too. The test comes before
            // the decrement, so index 0 is visited and an empty stack is skipped without wrapping.
            for (size_t i = cards.size(); i-- > 0;) {
                Card* c = cards[i];
                if (c->isUp && c->Test(foundation)) return CardAndStack(c, foundation, 0);
            }
        }
    }
    return std::nullopt;
}

// Answers a question only; no card moves. A rank 6 card matches a foundation topped by a rank 5 of
// the same Color. Empty foundations are skipped, so a rank 1 card does not match.
bool Klondike::MoveSimilarColorCardToFoundationStack(const Card* card) const {
    if (!card || !card->isUp) return false;
    for (int32_t f = FIRST_FOUNDATION; f <= LAST_FOUNDATION; ++f) {
        const Card* top = S(f)->GetTopCard();
        if (top && top->Color == card->Color && top->Rank == card->Rank - 1) return true;
    }
    return false;
}

}  // namespace Quen
