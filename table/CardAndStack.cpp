/*
 * Turns card and stack pointers into registry ids, a null pointer becoming -1, and looks the
 * objects up again by id on request.
 */
#include "table/CardAndStack.h"

#include "table/Card.h"
#include "table/ShareData.h"
#include "table/Stack.h"

namespace Quen {

CardAndStack::CardAndStack(const Card* card, const Stack* stack, int32_t action)
    : cardId(card ? card->Id : -1), stackId(stack ? stack->GetId() : -1), hintAction(action) {}

Card* CardAndStack::GetCard() const { return cardId == -1 ? nullptr : ShareData::GetCard(cardId); }

// Unlike GetCard, this passes -1 on to the registry.
Stack* CardAndStack::GetStack() const { return ShareData::GetStack(stackId); }

std::string CardAndStack::ToString() const {
    return "[CardAndStack] card = " + std::to_string(cardId) + " , stackId = " + std::to_string(stackId);
}

}  // namespace Quen
