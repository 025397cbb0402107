// Klondike: the hint search, the dead-end test and double tap. The searches only read the stacks'
// lists and allocate nothing.
#include <algorithm>

#include "table/Card.h"
#include "table/GameLogic.h"
#include "table/Klondike.h"
#include "table/ShareData.h"
#include "table/Stack.h"

namespace Quen {

namespace {

Stack* S(int32_t id) { return ShareData::GetStack(id); }

// The first tableau pile other than `except` that accepts `card`.
Stack* TableauAccepting(const Card* card, int32_t except) {
    for (int32_t k = 0; k <= Klondike::LAST_TABLEAU; ++k) {
        if (k == except) continue;
        Stack* s = S(k);
        if (card->Test(s)) return s;
    }
    return nullptr;
}

}  // namespace

std::optional<CardAndStack> Klondike::HintTest(std::vector<Card*>& visited) {
    (void)visited;
    return HintSearch(true);
}

std::optional<CardAndStack> Klondike::HintSearch(bool withStock) {
    // 1: uncover a face-down card by moving the run above it.
    for (int32_t j = 0; j <= LAST_TABLEAU; ++j) {
        Stack* pile = S(j);
        Card* c = pile->GetFirstUpCard();
        if (!c || c->Rank == 1 || c == pile->GetCard(0)) continue;
        if (Stack* to = TableauAccepting(c, j)) return CardAndStack(c, to, HINT_UNCOVER);
    }

    // 2: move a whole pile onto another one (not a king that already heads its pile).
    for (int32_t j = 0; j <= LAST_TABLEAU; ++j) {
        Stack* pile = S(j);
        Card* c = pile->GetFirstUpCard();
        if (!c || c->Rank == 1) continue;
        bool bottom = c == pile->GetCard(0);
        if (bottom && c->Rank == 13) continue;
        if (Stack* to = TableauAccepting(c, j)) return CardAndStack(c, to, HINT_RUN_TO_PILE);
    }

    // 3: a tableau top card to a foundation; one that frees a face-down card wins at once,
    // otherwise the one whose foundation holds the fewest cards.
    {
        Card* bestCard = nullptr;
        Stack* bestFoundation = nullptr;
        for (int32_t p = 0; p <= LAST_TABLEAU; ++p) {
            Stack* pile = S(p);
            Card* top = pile->GetTopCard();
            if (!top) continue;
            for (int32_t f = FIRST_FOUNDATION; f <= LAST_FOUNDATION; ++f) {
                Stack* foundation = S(f);
                if (!top->Test(foundation)) continue;
                if (pile->GetFirstUpCard() == top) return CardAndStack(top, foundation, HINT_TABLEAU_TO_FOUNDATION);
                if (!bestCard || foundation->GetSize() < bestFoundation->GetSize()) {
                    bestCard = top;
                    bestFoundation = foundation;
                }
            }
        }
        if (bestCard) return CardAndStack(bestCard, bestFoundation, HINT_TABLEAU_TO_FOUNDATION);
    }

    // 4: the playable waste card to the table.
    {
        Card* w = nullptr;
        if (!S(W11)->IsEmpty())
            w = S(W11)->GetTopCard();
        else if (!S(W12)->IsEmpty())
            w = S(W12)->GetTopCard();
        else
            w = S(W13)->GetTopCard();
        if (w) {
            int32_t first = w->Rank == 1 ? FIRST_FOUNDATION : 0;
            for (int32_t id = first; id <= LAST_FOUNDATION; ++id)
                if (w->Test(S(id))) return CardAndStack(w, S(id), HINT_WASTE_TO_TABLE);
        }
    }

    // 5: touch the stock.
    if (Stack* stock = withStock ? MainStackHint() : nullptr; stock && stock->GetId() == STOCK)
        return CardAndStack(-1, STOCK, HINT_TOUCH_STOCK);

    // 6: take a card back from a foundation so that a run can follow onto it.
    for (int32_t j = 0; j <= LAST_TABLEAU; ++j) {
        Stack* pile = S(j);
        Card* c = pile->GetFirstUpCard();
        if (!c || c == pile->GetCard(0) || c->Rank == 1 || c->Rank == 13) continue;
        Card* f = FindTestCardInFoundation(c);
        if (!f) continue;
        if (Stack* to = MoveFoundationTopCardToTableau(f)) return CardAndStack(f, to, HINT_FOUNDATION_BACK);
    }

    // 7: free the next card of a foundation that lies under a blocker.
    for (int32_t fid = FIRST_FOUNDATION; fid <= LAST_FOUNDATION; ++fid) {
        Card* t = S(fid)->GetTopCard();
        if (!t || t->Rank == 13) continue;
        Card* blocker = nullptr;
        for (int32_t p = 0; p <= LAST_TABLEAU; ++p) {
            const auto& cards = S(p)->GetCards();
            for (size_t i = 0; i + 1 < cards.size(); ++i) {
                const Card* c = cards[i];
                if (c->isUp && c->Color == t->Color && c->Rank == t->Rank + 1) {
                    blocker = cards[i + 1];
                    break;
                }
            }
        }
        if (!blocker) continue;
        if (Stack* to = TableauAccepting(blocker, blocker->GetStackId()))
            return CardAndStack(blocker, to, HINT_FREE_FOUNDATION_NEXT);
    }

    return std::nullopt;
}

bool Klondike::IsDeadEnd() {
    if (HintSearch(false)) return false;
    std::array<Card*, NUM_CARDS> tops;
    const int32_t n = StockCycleTops(tops);
    for (int32_t i = 0; i < n; ++i)
        if (CanBePlayed(tops[static_cast<size_t>(i)])) return false;
    return true;
}

int32_t Klondike::StockCycleTops(std::array<Card*, NUM_CARDS>& out) const {
    const Stack* stock = S(STOCK);
    const Stack* w13 = S(W13);
    const Stack* w12 = S(W12);
    const Stack* w11 = S(W11);
    const int32_t n13 = w13->GetSize();
    const int32_t n12 = w12->GetSize();
    const int32_t waste = n13 + n12 + w11->GetSize();
    const int32_t inStock = stock->GetSize();
    const int32_t all = waste + inStock;
    // Card i in the order the next pass after a turn-over deals: the waste oldest first (W13 from
    // its bottom, then W12, then W11), then the stock from its top.
    auto at = [&](int32_t i) -> Card* {
        if (i < n13) return w13->GetCard(i);
        if (i < n13 + n12) return w12->GetCard(i - n13);
        if (i < waste) return w11->GetCard(i - n13 - n12);
        return stock->GetCard(inStock - 1 - (i - waste));
    };
    int32_t count = 0;
    auto add = [&](int32_t i) {
        Card* c = at(i);
        const auto end = out.begin() + count;
        if (c && std::find(out.begin(), end, c) == end) out[static_cast<size_t>(count++)] = c;
    };

    if (GameDifficulty() != ShareData::DIFFICULTY_3) {
        for (int32_t i = 0; i < all; ++i) add(i);
        return count;
    }
    if (waste > 0) add(waste - 1);  // the playable waste card
    // This pass: the triples the stock still deals.
    for (int32_t i = waste + 2; i < all; i += 3) add(i);
    if (inStock % 3 != 0) add(all - 1);
    // Every later pass deals the same triples of the whole order, as long as nothing is played.
    for (int32_t i = 2; i < all; i += 3) add(i);
    if (all % 3 != 0) add(all - 1);
    return count;
}

bool Klondike::CanBePlayed(const Card* card) {
    for (int32_t id = 0; id <= LAST_FOUNDATION; ++id) {
        const Stack* to = S(id);
        const Card* top = to->GetTopCard();
        if (top && !top->isUp) continue;
        if (CardTest(to, card)) return true;
    }
    return false;
}

Card* Klondike::FindTestCardInFoundation(const Card* card) const {
    for (int32_t f = FIRST_FOUNDATION; f <= LAST_FOUNDATION; ++f) {
        Card* top = S(f)->GetTopCard();
        if (top && top->Rank == card->Rank + 1 && !top->SameColor(*card)) return top;
    }
    return nullptr;
}

Stack* Klondike::MoveFoundationTopCardToTableau(const Card* card) const {
    for (int32_t p = 0; p <= LAST_TABLEAU; ++p) {
        Stack* pile = S(p);
        const Card* top = pile->GetTopCard();
        if (top && !top->SameColor(*card) && top->Rank == card->Rank + 1) return pile;
    }
    return nullptr;
}

Stack* Klondike::MainStackHint() {
    Stack* stock = S(STOCK);
    GameLogic* logic = ShareData::Get().gameLogic;
    int32_t difficulty = logic ? logic->GetDiffculty() : ShareData::DIFFICULTY_1;
    if (difficulty != ShareData::DIFFICULTY_1) return stock->IsEmpty() ? nullptr : stock;
    if (!stock->IsEmpty()) return stock;
    if (S(W11)->IsEmpty() && S(W12)->IsEmpty() && S(W13)->IsEmpty()) return nullptr;
    for (int32_t w = W11; w <= W13; ++w)
        for (const Card* c : S(w)->GetCards())
            for (int32_t id = 0; id <= LAST_FOUNDATION; ++id)
                if (CardTest(S(id), c)) return stock;
    return nullptr;
}

Stack* Klondike::DoubleTapTest(Card* card) {
    if (!card) return nullptr;
    // A card on a foundation may only go back to the tableau: across to another foundation it
    // would gain nothing and still cost a step and an undo record.
    const int32_t from = card->GetStackId();
    const bool onFoundation = from >= FIRST_FOUNDATION && from <= LAST_FOUNDATION;
    if (card->IsTopCard() && !onFoundation) {
        for (int32_t f = FIRST_FOUNDATION; f <= LAST_FOUNDATION; ++f)
            if (card->Test(S(f))) return S(f);
    }
    const int32_t lastTarget = onFoundation ? LAST_TABLEAU : LAST_FOUNDATION;
    if (auto hint = CardGame::HintTest(); hint && hint->cardId == card->Id && hint->stackId <= lastTarget)
        return S(hint->stackId);
    for (int32_t p = 0; p <= LAST_TABLEAU; ++p)
        if (card->Test(S(p))) return S(p);
    return nullptr;
}

}  // namespace Quen
