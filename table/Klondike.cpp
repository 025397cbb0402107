// Klondike: the table, the deal and the stock.
#include "table/Klondike.h"

#include <algorithm>

#include "engine/Node.h"
#include "table/Card.h"
#include "table/GameLogic.h"
#include "table/GameScore.h"
#include "table/RecordList.h"
#include "table/ShareData.h"
#include "table/Stack.h"
#include "table/TableSeams.h"

namespace Quen {

namespace {

Stack* S(int32_t id) { return ShareData::GetStack(id); }

}  // namespace

Klondike::Klondike() {
    SetNumberOfDecks(NUM_CARDS);
    SetNumberOfStacks(NUM_STACKS);
    SetTableauStackIDs({0, 1, 2, 3, 4, 5, 6});
    SetFoundationStackIDs({7, 8, 9, 10});
    SetDiscardStackIDs({W11, W12, W13});
    SetMainStackIDs({STOCK});
    SetMixingCardsPlayMode(PlayMode::ALTERNATING_COLOR);
}

Klondike::~Klondike() { runner_.StopAll(); }

void Klondike::InitCardAndStack(Eng::Node* parent) {
    auto& reg = ShareData::Get();
    // Both lists get their full length first, since entries are stored by index: a stack's id and
    // a card's number are their positions here.
    reg.stacks.assign(NUM_STACKS, nullptr);
    reg.cards.assign(NUM_CARDS, nullptr);
    for (int32_t id = 0; id < NUM_STACKS; ++id) {
        Stack* stack = Stack::Create(parent);
        stack->SetId(id);
        reg.stacks[static_cast<size_t>(id)] = stack;
    }
    for (int32_t i = 0; i < NUM_CARDS; ++i) {
        Card* card = Card::Create(parent);
        card->node().SetName("Card[" + std::to_string(i) + "]");
        card->SetHidden(true);
        // The number alone fixes the card: card 27 gets rank 27 % 13 + 1 = 2 and entry 27 / 13 = 2
        // of cardDrawablesOrder.
        card->Set(i, i % 13 + 1, cardDrawablesOrder[(i % 52) / 13], 0);
        reg.cards[static_cast<size_t>(i)] = card;
    }
    // Cards in the air pass over every stack: they fly in a layer drawn right after the table's
    // (and so still under the dragged run's layer, which comes later).
    if (Eng::Node* above = parent->Parent()) {
        Eng::Node* layer = Eng::Node::Create("GameFlyCardParent", above);
        layer->SetAnchors(parent->AnchorMin(), parent->AnchorMax());
        layer->SetPivot(parent->Pivot());
        layer->SetSizeDelta(parent->SizeDelta());
        layer->SetAnchoredPosition(parent->AnchoredPosition());
        layer->SetSiblingIndex(parent->GetSiblingIndex() + 1);
        reg.flightLayer = layer;
    }
}

int32_t Klondike::GameDifficulty() const { return SavedGameDifficulty(); }

// ---- dealing ----

void Klondike::DealCards() {
    // Both flags stay set until DealSequence reaches its end. An earlier deal is stopped first, so
    // that two sequences never take cards from the stock at once.
    isAutoPlay = true;
    dealing_ = true;
    runner_.StopAll();
    runner_.Start(DealSequence());
}

Eng::Task Klondike::DealSequence() {
    // The last pile brought forward lies in front: pile 6 for the left-handed table, pile 0
    // otherwise.
    if (ShareData::IsLeftHand()) {
        for (int32_t p = 0; p <= LAST_TABLEAU; ++p) S(p)->BringToFront();
    } else {
        for (int32_t p = LAST_TABLEAU; p >= 0; --p) S(p)->BringToFront();
    }

    Stack* stock = GetDealStack();
    for (int32_t r = 0; r <= LAST_TABLEAU; ++r) {
        // Pile p receives p + 1 cards, 28 in all, which leaves 24 of a full deck on the stock.
        for (int32_t p = r; p <= LAST_TABLEAU; ++p) {
            Card* card = stock->GetTopCard();
            if (!card) break;  // a short deck: deal what there is
            card->RemoveFromCurrentStack();
            S(p)->AddCardWithAnim(card, nullptr, 0.2f);
            co_await Eng::Wait(0.01f);
        }
    }

    co_await Eng::Wait(0.1f);
    for (int32_t p = 0; p <= LAST_TABLEAU; ++p)
        if (Card* top = S(p)->GetTopCard()) top->FlipUp(true);

    co_await Eng::Wait(0.3f);
    ShareData::UpdateStackSpacing();
    isAutoPlay = false;
    dealing_ = false;
    // Saving comes last, so that the saved table is the finished deal with its top cards turned
    // up.
    if (GameLogic* logic = ShareData::Get().gameLogic) {
        logic->SetGameState(GameState::Playing);
        logic->Save();
    }
}

// Works out on plain ids what DealSequence does with cards, so the dealing order of the two must
// stay the same. With 52 cards, row 0 takes deck[51] to deck[45], row 1 starts with deck[44] on
// pile 1, and deck[0] to deck[23] remain as the stock.
TableLayout Klondike::DealtLayout(const std::vector<int32_t>& deck) {
    TableLayout t;
    t.stacks.assign(NUM_STACKS, {});
    t.cardState.assign(NUM_CARDS, Card::INVISBLE);
    size_t left = deck.size();  // the top of the stock is deck[left - 1]
    for (int32_t r = 0; r <= LAST_TABLEAU && left > 0; ++r)
        for (int32_t p = r; p <= LAST_TABLEAU && left > 0; ++p) t.stacks[static_cast<size_t>(p)].push_back(deck[--left]);
    t.stacks[STOCK].assign(deck.begin(), deck.begin() + static_cast<std::ptrdiff_t>(left));
    // Gives null for an id outside 0 to 51, which keeps a bad deck entry from writing past
    // cardState.
    auto state = [&t](int32_t id) -> int32_t* {
        return id >= 0 && id < NUM_CARDS ? &t.cardState[static_cast<size_t>(id)] : nullptr;
    };
    for (const auto& stack : t.stacks)
        for (int32_t id : stack)
            if (int32_t* s = state(id)) *s = Card::FACED_DOWN;
    // Must follow the face-down pass above, which would otherwise overwrite these top cards.
    for (int32_t p = 0; p <= LAST_TABLEAU; ++p)
        if (const auto& pile = t.stacks[static_cast<size_t>(p)]; !pile.empty())
            if (int32_t* s = state(pile.back())) *s = Card::FACED_UP;
    return t;
}

// ---- the stock ----

int32_t Klondike::OnMainStackTouch() {
    Stack* stock = S(STOCK);
    if (!stock) return 0;
    if (stock->IsEmpty()) return TurnWasteOver();
    return Draw(GameDifficulty());
}

int32_t Klondike::TurnWasteOver() {
    Stack* stock = S(STOCK);
    Stack* w11 = S(W11);
    Stack* w12 = S(W12);
    Stack* w13 = S(W13);
    if (w11->IsEmpty() && w12->IsEmpty() && w13->IsEmpty()) return 0;

    std::vector<Card*> collected;
    collected.reserve(static_cast<size_t>(w11->GetSize() + w12->GetSize() + w13->GetSize()));
    // Collects from the newest waste card to the oldest: W11, W12, then W13 from its top down.
    for (Stack* w : {w11, w12, w13}) {
        for (int32_t i = w->GetSize() - 1; i >= 0; --i) {
            Card* c = w->GetCard(i);
            c->Flip(false, false);
            collected.push_back(c);
        }
    }
    ShareData::MoveToStack(collected, stock, ShareData::OPTION_REVERSED_RECORD, true, 0.3f);

    // Scoring a move has no lower bound, so a negative score is raised to 0 here; steps and time
    // are kept.
    if (GameScore* score = ShareData::Get().gameScore; score && score->score < 0)
        score->Init(0, score->step, score->time);
    return 2;
}

// Needs a non-empty stock, which OnMainStackTouch checks. The single moves go unrecorded; cards
// and origins, kept in step index by index, become one record entry at the end.
int32_t Klondike::Draw(int32_t difficulty) {
    Stack* stock = S(STOCK);
    Stack* w11 = S(W11);
    Stack* w12 = S(W12);
    Stack* w13 = S(W13);
    std::vector<Card*> cards;
    std::vector<Stack*> origins;
    auto move = [](Card* c, Stack* to) { ShareData::MoveToStack(c, to, ShareData::OPTION_NO_RECORD, true, 0.15f); };

    if (difficulty == ShareData::DIFFICULTY_3) {
        int32_t n = std::min(3, stock->GetSize());
        // W12 is emptied before W11, so that the older card goes onto W13 first.
        while (!w12->IsEmpty()) {
            Card* c = w12->GetTopCard();
            cards.push_back(c);
            origins.push_back(w12);
            move(c, w13);
        }
        while (!w11->IsEmpty()) {
            Card* c = w11->GetTopCard();
            cards.push_back(c);
            origins.push_back(w11);
            // n is still the number of cards to draw. A single new card fills only W11, so the old
            // W11 card can stay in the fan on W12; two or more need W12 as well.
            move(c, n < 2 ? w12 : w13);
        }
        std::reverse(cards.begin(), cards.end());
        std::reverse(origins.begin(), origins.end());
        while (n > 0) {
            Card* c = stock->GetTopCard();
            // Three cards go to W13, W12 and W11 in turn, the last two of a stock to W12 and W11.
            move(c, n > 2 ? w13 : (n == 2 ? w12 : w11));
            if (std::find(cards.begin(), cards.end(), c) == cards.end()) {
                cards.push_back(c);
                origins.push_back(stock);
            }
            --n;
        }
    } else {
        while (!w12->IsEmpty()) {
            Card* c = w12->GetTopCard();
            cards.push_back(c);
            origins.push_back(w12);
            move(c, w13);
        }
        while (!w11->IsEmpty()) {
            Card* c = w11->GetTopCard();
            cards.push_back(c);
            origins.push_back(w11);
            move(c, w12);
        }
        std::reverse(cards.begin(), cards.end());
        std::reverse(origins.begin(), origins.end());
        Card* c = stock->GetTopCard();
        cards.push_back(c);
        origins.push_back(stock);
        move(c, w11);
    }

    // W11 is raised last, so the playable card's pile lies in front.
    w13->BringToFront();
    w12->BringToFront();
    w11->BringToFront();
    // Puts the newest draw first: with b on W12, c on W11 and x, y, z drawn, the entry reads z, y,
    // x, b, c.
    std::reverse(cards.begin(), cards.end());
    std::reverse(origins.begin(), origins.end());
    if (RecordList* records = ShareData::Get().recordList) records->Add(cards, origins);
    return 1;
}

// ---- closing the waste fan ----

void Klondike::TestAfterMove() {
    GameLogic* logic = ShareData::Get().gameLogic;
    if (logic && logic->IsWin()) return;
    CheckEmptyDiscardStack();
}

void Klondike::CheckEmptyDiscardStack() {
    Stack* w11 = S(W11);
    Stack* w12 = S(W12);
    Stack* w13 = S(W13);
    if (!w11 || !w12 || !w13) return;
    // A fan with cards on both W11 and W12 needs no closing.
    if (!w11->IsEmpty() && !w12->IsEmpty()) return;

    std::vector<Card*> cards;
    std::vector<Stack*> origins;
    if (!w12->IsEmpty()) {
        Card* c = w12->GetTopCard();
        ShareData::MoveToStack(c, w11, ShareData::OPTION_NO_RECORD, true, 0.3f);
        cards.push_back(c);
        origins.push_back(w12);
    }
    // W12 has given up its top card by now, so the fan moves up one place: with b on W12 and a on
    // top of W13, b goes to W11 and a to W12.
    if (!w13->IsEmpty()) {
        Card* c = w13->GetTopCard();
        ShareData::MoveToStack(c, w12, ShareData::OPTION_NO_RECORD, true, 0.3f);
        cards.push_back(c);
        origins.push_back(w13);
    }
    std::reverse(cards.begin(), cards.end());
    std::reverse(origins.begin(), origins.end());
    // Joins the entry of the move that opened the gap, so that entry must already be in the list
    // when this runs.
    if (RecordList* records = ShareData::Get().recordList) records->AddToLastEntry(cards, origins);
}

}  // namespace Quen
