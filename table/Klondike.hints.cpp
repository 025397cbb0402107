// Klondike: the hint search and double tap. The search only reads the stacks' lists and
// allocates nothing.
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
    if (Stack* stock = MainStackHint(); stock && stock->GetId() == STOCK)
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
