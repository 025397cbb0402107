#pragma once
// CardAndStack names a card and the stack it should go to: the answer of double tap, the hint
// search, auto-complete and the magic-move search. Plain value; ids index the ShareData registry.
#include <cstdint>
#include <string>

namespace Quen {

class Card;
class Stack;

class CardAndStack {
public:
    int32_t cardId = -1;   // -1: no card (a hint to touch the stock)
    int32_t stackId = -1;
    int32_t hintAction = 0;  // the hint rule that produced it (1..7), 0 when not from the hint search

    CardAndStack() = default;
    CardAndStack(int32_t card, int32_t stack, int32_t action = 0)
        : cardId(card), stackId(stack), hintAction(action) {}
    CardAndStack(const Card* card, const Stack* stack, int32_t action = 0);

    // None for -1 or an id the registry does not hold.
    Card* GetCard() const;
    Stack* GetStack() const;

    std::string ToString() const;

    bool operator==(const CardAndStack&) const = default;
};

}  // namespace Quen
