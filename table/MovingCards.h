#pragma once
// MovingCards is the run of cards the player has picked up: a card and every card above it in its
// stack, bottom first. While it is dragged it hangs from the drag layer (tag "GameMoveCardParent")
// under the pointer with its source stack's spacing; at the end it is played onto a stack through
// the shared move operation or sent back. The tap path uses it to move a run straight to a stack.
//
// One instance for the life of the table, created by the table controller and published as
// ShareData::Get().movingCards. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace Eng {
class Node;
}

namespace Quen {

class Card;
class Stack;

class MovingCards {
public:
    std::vector<Card*> cardList;  // bottom first
    Eng::Vec2 screenPosition{};   // pointer-anchored position of the run, screen pixels
    Eng::Vec2 localPosition{};    // the same in the drag layer's parent's coordinates
    float spacing = 0;            // from the source stack at pick-up
    Eng::Node* cardsGo = nullptr;  // the drag layer

    explicit MovingCards(Eng::Node* dragLayer);
    MovingCards(const MovingCards&) = delete;
    MovingCards& operator=(const MovingCards&) = delete;

    // Picks up `card` and every card above it; `startPosition` is a screen point (the run's
    // anchor, usually the card's centre).
    void Add(Card* card, Eng::Vec2 startPosition);
    void Add(Card* card) { Add(card, Eng::Vec2{0, 0}); }

    bool MoveStarted() const { return moveStarted_; }
    // Setting it lifts the run onto the drag layer.
    void SetMoveStarted(bool started);
    void SetMovingCardsPosition();
    // Follows the pointer by a screen-pixel movement.
    void Move(Eng::Vec2 offset);

    // Plays the run onto `destination` (recorded, scored, announced when the last card lands),
    // turns up the card it uncovered on a tableau pile, plays a foundation's arrival effect, and
    // closes the waste fan at once when the run came from it.
    void MoveToDestination(Stack* destination, bool anim);
    // Every card goes back under its old parent and flies to its old place in 0.3 s.
    void ReturnBack();
    void ReturnToOldPosition() { ReturnBack(); }
    // Forgets the run without moving any card.
    void Reset();

    // The run is still the top of the stack it was picked from, in the same order. Something
    // else (an undo, a deal, the automatic finish) may have taken cards away in the meantime.
    bool IsIntact() const;
    // Gives up a run that is no longer intact: cards still hanging on the drag layer go back
    // under their current stack, which lays itself out again; then the run is forgotten.
    void Abandon();

    bool IsEmpty() const { return cardList.empty(); }
    bool HasCards() const { return !cardList.empty(); }
    int32_t GetSize() const { return static_cast<int32_t>(cardList.size()); }
    bool HasSingleCard() const { return cardList.size() < 2; }
    Card* First() const { return cardList.empty() ? nullptr : cardList.front(); }
    Stack* Source() const { return source_; }

private:
    Eng::Vec2 ToLocal(Eng::Vec2 screen) const;
    void PlaceLayer(Eng::Vec2 local);

    bool moveStarted_ = false;
    Stack* source_ = nullptr;
    int32_t sourceIndex_ = -1;
};

}  // namespace Quen
