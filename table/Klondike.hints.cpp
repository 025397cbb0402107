// Klondike: the hint search, the dead-end test and double tap. The searches read a snapshot of the
// table taken into a plain position and allocate nothing.
#include <algorithm>

#include "table/Card.h"
#include "table/GameLogic.h"
#include "table/Klondike.h"
#include "table/ShareData.h"
#include "table/Stack.h"

namespace Quen {

namespace {

using Klon::bit;
using Klon::cardOf;
using Klon::hosts;
using Klon::rankOf;
using Klon::suitOf;

Stack* S(int32_t id) { return ShareData::GetStack(id); }

// The position's id of a table card: suits in the game's Color order.
int PositionId(const Card* c) {
    if (!c || c->Color < 1 || c->Color > 4 || c->Rank < 1 || c->Rank > 13) return -1;
    return (c->Color - 1) * 13 + c->Rank - 1;
}

// Tableau pile `k` takes `card` as the table's placement rule has it: an empty pile a king, else a
// face-up top card one rank higher of the other colour.
bool PileTakes(const Klon::Position& pos, int k, int card) {
    const int top = pos.pile[k].top();
    return top < 0 ? rankOf(card) == 13 : !pos.faceDown(top) && hosts(top, card);
}

// The first tableau pile other than `except` that takes the face-up `card`, or -1.
int TableauAccepting(const Klon::Position& pos, int card, int except) {
    for (int k = 0; k <= Klondike::LAST_TABLEAU; ++k)
        if (k != except && PileTakes(pos, k, card)) return k;
    return -1;
}

int FoundationSize(const Klon::Position& pos, int k) { return pos.slot[k] < 0 ? 0 : pos.found[pos.slot[k]]; }

// The first foundation pile that takes `card`, as a stack id, or -1.
int32_t FoundationTaking(const Klon::Position& pos, int card) {
    const int k = pos.foundationFor(card);
    return k < 0 ? -1 : Klondike::FIRST_FOUNDATION + k;
}

}  // namespace

bool Klondike::TakeSnapshot(Snapshot& out) const {
    Klon::Position& pos = out.pos;
    pos = Klon::Position{};
    out.cards.fill(nullptr);
    out.faceUp = 0;
    pos.draw = GameDifficulty() == ShareData::DIFFICULTY_3 ? 3 : 1;
    auto note = [&](Card* c) -> int {
        const int id = PositionId(c);
        if (id < 0 || out.cards[static_cast<size_t>(id)]) return -1;
        out.cards[static_cast<size_t>(id)] = c;
        if (c->isUp) out.faceUp |= bit(id);
        return id;
    };
    for (int32_t p = 0; p <= LAST_TABLEAU; ++p) {
        const Stack* st = S(p);
        if (!st) return false;
        const auto& cards = st->GetCards();
        if (cards.size() > static_cast<size_t>(Klon::MAX_PILE)) return false;
        Klon::Pile& pl = pos.pile[p];
        pl.n = static_cast<uint8_t>(cards.size());
        pl.down = pl.n;
        for (size_t i = 0; i < cards.size(); ++i) {
            const int id = note(cards[i]);
            if (id < 0) return false;
            pl.c[i] = static_cast<uint8_t>(id);
            if (!cards[i]->isUp)
                pos.downMask |= bit(id);
            else if (pl.down == pl.n)
                pl.down = static_cast<uint8_t>(i);
        }
    }
    for (int32_t k = 0; k < 4; ++k) {
        const Stack* st = S(FIRST_FOUNDATION + k);
        if (!st) return false;
        const auto& cards = st->GetCards();
        if (cards.empty()) continue;
        const int suit = suitOf(std::max(PositionId(cards[0]), 0));
        if (pos.found[suit] || cards.size() > 13) return false;
        for (size_t i = 0; i < cards.size(); ++i)
            if (note(cards[i]) != cardOf(suit, static_cast<int>(i) + 1)) return false;
        pos.slot[k] = static_cast<int8_t>(suit);
        pos.found[suit] = static_cast<uint8_t>(cards.size());
    }
    // The talon in drawing order: the waste oldest first (W13 from its bottom, then W12, then W11),
    // then the stock from its top.
    const Stack* stock = S(STOCK);
    const Stack* w11 = S(W11);
    const Stack* w12 = S(W12);
    const Stack* w13 = S(W13);
    if (!stock || !w11 || !w12 || !w13) return false;
    if (w13->GetSize() + w12->GetSize() + w11->GetSize() + stock->GetSize() > Klon::MAX_TALON) return false;
    auto toTalon = [&](Card* c) {
        const int id = note(c);
        if (id < 0) return false;
        pos.talon[pos.n++] = static_cast<uint8_t>(id);
        pos.talonMask |= bit(id);
        return true;
    };
    for (const Stack* w : {w13, w12, w11})
        for (Card* c : w->GetCards())
            if (!toTalon(c)) return false;
    pos.p = pos.n;
    pos.fan11 = static_cast<uint8_t>(w11->GetSize());
    pos.fan12 = static_cast<uint8_t>(w12->GetSize());
    const auto& inStock = stock->GetCards();
    for (auto it = inStock.rbegin(); it != inStock.rend(); ++it)
        if (!toTalon(*it)) return false;
    pos.rehash();
    return true;
}

std::optional<CardAndStack> Klondike::HintTest(std::vector<Card*>& visited) {
    (void)visited;
    Snapshot snap;
    if (!TakeSnapshot(snap)) return std::nullopt;
    return HintSearch(snap, true);
}

std::optional<CardAndStack> Klondike::HintSearch(const Snapshot& snap, bool withStock) const {
    const Klon::Position& pos = snap.pos;
    auto hint = [&](int card, int32_t stack, int32_t code) {
        return CardAndStack(snap.cards[static_cast<size_t>(card)], S(stack), code);
    };

    // 1: uncover a face-down card by moving the run above it.
    for (int j = 0; j <= LAST_TABLEAU; ++j) {
        const Klon::Pile& pile = pos.pile[j];
        if (pile.down >= pile.n || pile.down == 0) continue;
        const int c = pile.c[pile.down];
        if (rankOf(c) == 1) continue;
        if (int to = TableauAccepting(pos, c, j); to >= 0) return hint(c, to, HINT_UNCOVER);
    }

    // 2: move a whole pile onto another one (not a king that already heads its pile).
    for (int j = 0; j <= LAST_TABLEAU; ++j) {
        const Klon::Pile& pile = pos.pile[j];
        if (pile.down >= pile.n) continue;
        const int c = pile.c[pile.down];
        if (rankOf(c) == 1 || (pile.down == 0 && rankOf(c) == 13)) continue;
        if (int to = TableauAccepting(pos, c, j); to >= 0) return hint(c, to, HINT_RUN_TO_PILE);
    }

    // 3: a tableau top card to a foundation; one that frees a face-down card wins at once,
    // otherwise the one whose foundation holds the fewest cards.
    {
        int bestCard = -1;
        int32_t bestFoundation = -1;
        for (int p = 0; p <= LAST_TABLEAU; ++p) {
            const Klon::Pile& pile = pos.pile[p];
            const int top = pile.top();
            if (top < 0 || pos.faceDown(top)) continue;
            const int32_t f = FoundationTaking(pos, top);
            if (f < 0) continue;
            if (pile.down == pile.n - 1) return hint(top, f, HINT_TABLEAU_TO_FOUNDATION);
            if (bestCard < 0 || FoundationSize(pos, f - FIRST_FOUNDATION) <
                                    FoundationSize(pos, bestFoundation - FIRST_FOUNDATION)) {
                bestCard = top;
                bestFoundation = f;
            }
        }
        if (bestCard >= 0) return hint(bestCard, bestFoundation, HINT_TABLEAU_TO_FOUNDATION);
    }

    // 4: the playable waste card to the table.
    if (const int w = pos.wasteTop(); w >= 0 && (snap.faceUp & bit(w))) {
        if (rankOf(w) != 1)
            for (int k = 0; k <= LAST_TABLEAU; ++k)
                if (PileTakes(pos, k, w)) return hint(w, k, HINT_WASTE_TO_TABLE);
        if (int32_t f = FoundationTaking(pos, w); f >= 0) return hint(w, f, HINT_WASTE_TO_TABLE);
    }

    // 5: touch the stock.
    if (withStock && StockHint(snap)) return CardAndStack(-1, STOCK, HINT_TOUCH_STOCK);

    // 6: take a card back from a foundation so that a run can follow onto it: the top card of the
    // first foundation that takes the run's first card, to the first pile whose top takes it.
    for (int j = 0; j <= LAST_TABLEAU; ++j) {
        const Klon::Pile& pile = pos.pile[j];
        if (pile.down >= pile.n || pile.down == 0) continue;
        const int c = pile.c[pile.down];
        if (rankOf(c) == 1 || rankOf(c) == 13) continue;
        int f = -1;
        for (int k = 0; k < 4 && f < 0; ++k) {
            if (pos.slot[k] < 0) continue;
            const int top = cardOf(pos.slot[k], pos.found[pos.slot[k]]);
            if (hosts(top, c)) f = top;
        }
        if (f < 0) continue;
        for (int p = 0; p <= LAST_TABLEAU; ++p) {
            const int top = pos.pile[p].top();
            if (top >= 0 && hosts(top, f)) return hint(f, p, HINT_FOUNDATION_BACK);
        }
    }

    // 7: free the next card of a foundation that lies under a blocker.
    for (int k = 0; k < 4; ++k) {
        const int suit = pos.slot[k];
        if (suit < 0 || pos.found[suit] == 13) continue;
        const int next = cardOf(suit, pos.found[suit] + 1);
        if (pos.inTalon(next) || pos.faceDown(next)) continue;
        for (int p = 0; p <= LAST_TABLEAU; ++p) {
            const Klon::Pile& pile = pos.pile[p];
            for (int i = 0; i + 1 < pile.n; ++i) {
                if (pile.c[i] != next) continue;
                const int blocker = pile.c[i + 1];
                if (pos.faceDown(blocker)) break;
                if (int to = TableauAccepting(pos, blocker, p); to >= 0)
                    return hint(blocker, to, HINT_FREE_FOUNDATION_NEXT);
                break;
            }
        }
    }

    return std::nullopt;
}

bool Klondike::IsDeadEnd() {
    Snapshot snap;
    if (!TakeSnapshot(snap)) return false;
    if (HintSearch(snap, false)) return false;
    const Klon::Position& pos = snap.pos;
    uint8_t tops[NUM_CARDS];
    const int n = pos.cycleTops(tops);
    // Some tableau pile or foundation takes a card that cycling the stock brings up.
    for (int i = 0; i < n; ++i) {
        const int c = tops[i];
        if (pos.foundationFor(c) >= 0) return false;
        for (int k = 0; k <= LAST_TABLEAU; ++k)
            if (PileTakes(pos, k, c)) return false;
    }
    return true;
}

int32_t Klondike::StockCycleTops(std::array<Card*, NUM_CARDS>& out) const {
    Snapshot snap;
    if (!TakeSnapshot(snap)) return 0;
    uint8_t tops[NUM_CARDS];
    const int n = snap.pos.cycleTops(tops);
    for (int i = 0; i < n; ++i) out[static_cast<size_t>(i)] = snap.cards[tops[i]];
    return n;
}

bool Klondike::StockHint(const Snapshot& snap) const {
    const Klon::Position& pos = snap.pos;
    GameLogic* logic = ShareData::Get().gameLogic;
    int32_t difficulty = logic ? logic->GetDiffculty() : ShareData::DIFFICULTY_1;
    if (pos.stockSize() > 0) return true;
    if (difficulty != ShareData::DIFFICULTY_1 || pos.p == 0) return false;
    // Draw 1 with an empty stock: turning the waste over is worth it when some waste card could be
    // placed (the table's placement rule, which looks at the top card's rank and colour only).
    for (int i = 0; i < pos.p; ++i) {
        const int c = pos.talon[i];
        if (pos.foundationFor(c) >= 0) return true;
        for (int k = 0; k <= LAST_TABLEAU; ++k) {
            const int top = pos.pile[k].top();
            if (top < 0 ? rankOf(c) == 13 : hosts(top, c)) return true;
        }
    }
    return false;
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
