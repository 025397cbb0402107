/*
 * Drags a run by hanging its cards on one layer and then moving only that layer. Add notes the run
 * and its place in the source stack, SetMoveStarted lifts it, and Move follows the pointer. The
 * run ends through MoveToDestination, ReturnBack, Abandon or Reset, which empty the list and clear
 * the source together. The started flag is separate: playing or returning a run leaves it set
 * until Reset or SetMoveStarted(false).
 */
#include "table/MovingCards.h"

#include <algorithm>

#include "engine/Node.h"
#include "table/Card.h"
#include "table/CardGame.h"
#include "table/RectTransTools.h"
#include "table/ShareData.h"
#include "table/Stack.h"

namespace Quen {

MovingCards::MovingCards(Eng::Node* dragLayer) : cardsGo(dragLayer) {}

Eng::Vec2 MovingCards::ToLocal(Eng::Vec2 screen) const {
    // The layer is placed in its parent's space, so that is the space to convert into.
    if (cardsGo && cardsGo->Parent()) return cardsGo->Parent()->ScreenToLocal(screen);
    // Without a layer or parent the game table's space is used. If that is missing too, the
    // conversion leaves this zero point unchanged.
    Eng::Vec2 out{};
    RectTransTools::ScreenPointToLocalPointInGameRoot(screen, out);
    return out;
}

void MovingCards::PlaceLayer(Eng::Vec2 local) {
    if (cardsGo) cardsGo->SetLocalPosition(Eng::Vec3{local.x, local.y, 0});
}

// Any earlier run is forgotten first, without moving its cards. A null card, or one not found in a
// stack, leaves the list empty, so callers can tell from HasCards that nothing was picked up.
void MovingCards::Add(Card* card, Eng::Vec2 startPosition) {
    cardList.clear();
    source_ = nullptr;
    sourceIndex_ = -1;
    screenPosition = startPosition;
    localPosition = ToLocal(startPosition);
    if (!card || !card->stack) return;
    Stack* stack = card->stack;
    spacing = stack->GetSpacing();
    int32_t index = stack->GetIndexOfCard(card);
    if (index < 0) return;
    for (int32_t i = index; i < stack->GetSize(); ++i) {
        Card* c = stack->GetCard(i);
        // Must be saved before the card is lifted onto the layer, because ReturnBack sends it to
        // this saved place.
        c->SaveOldPosition();
        cardList.push_back(c);
    }
    source_ = stack;
    sourceIndex_ = index;
}

void MovingCards::SetMoveStarted(bool started) {
    moveStarted_ = started;
    if (started) SetMovingCardsPosition();
}

void MovingCards::SetMovingCardsPosition() {
    PlaceLayer(localPosition);
    if (!cardsGo) return;
    for (size_t i = 0; i < cardList.size(); ++i) {
        Card* c = cardList[i];
        c->SetParent(cardsGo, false);
        // Offsets are relative to the layer, so the first card sits on its origin. With a spacing
        // of 40 the third card lies at y -80.
        c->SetPosition(Eng::Vec3{0, -spacing * static_cast<float>(i), 0});
        c->SetLifted(true);
    }
}

// The sum is kept in screen pixels and the whole point is converted again, so offsets never need
// scaling to layer units.
void MovingCards::Move(Eng::Vec2 offset) {
    screenPosition += offset;
    localPosition = ToLocal(screenPosition);
    PlaceLayer(localPosition);
}

void MovingCards::MoveToDestination(Stack* destination, bool anim) {
    Card* first = First();
    if (!first || !destination) {
        Reset();
        return;
    }
    // Read before the move, which may give the card a new stack.
    Stack* source = first->stack;
    CardGame* game = ShareData::Game();
    ShareData::MoveToStack(cardList, destination, anim, 0.3f);

    // Checked after the move, so the top card is the one the run uncovered. An emptied pile has
    // nothing to turn.
    if (source && game && source->GetId() <= game->lastTableauID && !source->IsEmpty()) {
        Card* top = source->GetTopCard();
        if (!top->isUp) top->FlipWithAnim();
    }
    if (destination->GetStackType() == Stack::Type::Foundation) destination->PlayOnSiteAnimation(1, 0.2f);

    cardList.clear();
    source_ = nullptr;
    sourceIndex_ = -1;
    // The fan closes now, while the move is still the newest record: its shifts then go back with
    // it on undo. Left for a later frame, a stock touch in between would take them into its draw.
    if (source && game && game->DiscardStacksContain(source->GetId())) game->CheckEmptyDiscardStack();
}

void MovingCards::ReturnBack() {
    for (Card* c : cardList) c->ReturnToOldPosition();
    cardList.clear();
    source_ = nullptr;
    sourceIndex_ = -1;
    PlaceLayer(Eng::Vec2{0, 0});
}

void MovingCards::Reset() {
    moveStarted_ = false;
    cardList.clear();
    source_ = nullptr;
    sourceIndex_ = -1;
    PlaceLayer(Eng::Vec2{0, 0});
}

bool MovingCards::IsIntact() const {
    if (!source_ || sourceIndex_ < 0) return false;
    // The run must reach exactly to the top: picked up at index 3 with 2 cards, it needs a source
    // of 5. This also keeps the indexes in the loop within the stack.
    if (sourceIndex_ + GetSize() != source_->GetSize()) return false;
    for (size_t i = 0; i < cardList.size(); ++i) {
        const Card* c = cardList[i];
        if (c->stack != source_ || source_->GetCard(sourceIndex_ + static_cast<int32_t>(i)) != c) return false;
    }
    return true;
}

void MovingCards::Abandon() {
    std::vector<Stack*> touched;
    for (Card* c : cardList) {
        // A card no longer on the layer has been taken over by something else and must stay where
        // it is.
        if (!cardsGo || c->node().Parent() != cardsGo) continue;
        if (c->stack && c->stack->cardHolder) {
            c->SetParent(c->stack->cardHolder, false);
            if (std::find(touched.begin(), touched.end(), c->stack) == touched.end()) touched.push_back(c->stack);
        } else if (c->oldParent) {
            c->SetParent(c->oldParent, false);
        }
    }
    // Done once per stack, after all its cards are back, so the spacing is worked out for the full
    // pile.
    for (Stack* s : touched) s->UpdateSpacing();
    Reset();
}

}  // namespace Quen
