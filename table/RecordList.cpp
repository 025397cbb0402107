/*
 * Keeps the undo history and plays it back in steps driven by Game_Undo messages. Undo on the
 * newest record turns cards over and posts the message; HandleEventAfterUndo then reverses one
 * batch per delivery. A record stays in the list until a delivery finds it empty and removes it.
 * Within a record, the card, origin and order lists run in parallel, so each change must touch all
 * three at the same index.
 */
#include "table/RecordList.h"

#include <algorithm>

#include "data/MsgType.h"
#include "engine/Context.h"
#include "table/Card.h"
#include "table/CardGame.h"
#include "table/ShareData.h"
#include "table/Stack.h"

namespace Quen {

// ---- Record -------------------------------------------------------------------------------------

RecordList::Record::Record(const std::vector<Card*>& cards, const std::vector<Stack*>& origins) {
    // The shorter list decides, so three cards with two origins give two entries and the lists
    // stay equally long.
    size_t n = std::min(cards.size(), origins.size());
    cardList.assign(cards.begin(), cards.begin() + n);
    originsStackList.assign(origins.begin(), origins.begin() + n);
    moveOrder.assign(n, 0);
}

RecordList::Record::Record(const RecordSaveData& data) {
    // The index follows the saved lists, so dropping one entry does not shift the origin or order
    // of those after it.
    for (size_t i = 0; i < data.cards.size(); ++i) {
        Card* card = ShareData::GetCard(data.cards[i]);
        Stack* origin = i < data.origins.size() ? ShareData::GetStack(data.origins[i]) : nullptr;
        if (!card || !origin) continue;  // a damaged entry cannot be undone; drop it
        cardList.push_back(card);
        originsStackList.push_back(origin);
        moveOrder.push_back(i < data.orders.size() ? data.orders[i] : 0);
    }
    for (int32_t id : data.flips)
        if (Card* card = ShareData::GetCard(id)) flipCards.push_back(card);
}

// Later additions are undone first. A record holding A with order 0 becomes B 0, A 1 after adding
// B, then C 0, B 1, A 2 after adding C, and undo takes C, B, A.
void RecordList::Record::AddInFront(const std::vector<Card*>& cards, const std::vector<Stack*>& stacks) {
    size_t n = std::min(cards.size(), stacks.size());
    for (int32_t& order : moveOrder) ++order;
    cardList.insert(cardList.begin(), cards.begin(), cards.begin() + n);
    originsStackList.insert(originsStackList.begin(), stacks.begin(), stacks.begin() + n);
    moveOrder.insert(moveOrder.begin(), n, 0);
}

// No card changes stack here; the first batch moves only when the posted message is delivered.
void RecordList::Record::Undo() {
    // Copy: a flip may touch the newest record's flip list.
    std::vector<Card*> flips = flipCards;
    for (Card* card : flips) card->FlipWithAnim();
    EventManager::Instance().PostMessage(MsgType::Game_Undo);
}

// Takes out all entries that share the smallest order and sends them to their origins in one move.
// Orders 0, 1, 0 give the first and third entries now and leave the second for the next call.
void RecordList::Record::UndoMore() {
    if (moveOrder.empty()) return;
    int32_t m = *std::min_element(moveOrder.begin(), moveOrder.end());

    std::vector<Card*> cards;
    std::vector<Stack*> origins;
    std::vector<size_t> taken;
    bool wasteOrigin = false;
    CardGame* game = ShareData::Game();
    for (size_t i = 0; i < moveOrder.size(); ++i) {
        // Tested before the batch filter, so a waste origin counts even if its entry belongs to a
        // later batch.
        if (game && game->DiscardStacksContain(originsStackList[i]->GetId())) wasteOrigin = true;
        if (moveOrder[i] != m) continue;
        cards.push_back(cardList[i]);
        origins.push_back(originsStackList[i]);
        taken.push_back(i);
    }

    // Remove the entries before moving: the move may post messages that look at this record.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
        cardList.erase(cardList.begin() + static_cast<std::ptrdiff_t>(*it));
        originsStackList.erase(originsStackList.begin() + static_cast<std::ptrdiff_t>(*it));
        moveOrder.erase(moveOrder.begin() + static_cast<std::ptrdiff_t>(*it));
    }

    ShareData::MoveToStack(cards, origins, ShareData::OPTION_UNDO, true, 0.3f);

    if (wasteOrigin && game) {
        // The order matters: 11 is brought forward last and so ends over 12, which lies over 13.
        for (int32_t id : {13, 12, 11})
            if (Stack* s = ShareData::GetStack(id)) s->BringToFront();
    }
}

// Pointers are written as ids, in the index order that the loading constructor reads back.
RecordSaveData RecordList::Record::GetSaveData() const {
    RecordSaveData data;
    for (Card* c : cardList) data.cards.push_back(c->Id);
    for (Stack* s : originsStackList) data.origins.push_back(s->GetId());
    data.orders = moveOrder;
    for (Card* c : flipCards) data.flips.push_back(c->Id);
    return data;
}

// ---- RecordList ---------------------------------------------------------------------------------

RecordList::RecordList() {
    // The handler captures this object, so the destructor has to remove it and the class cannot be
    // copied.
    listener_ = EventManager::Instance().AddListener(MsgType::Game_Undo,
                                                     [this](const Message& m) { HandleEventAfterUndo(m); });
}

RecordList::~RecordList() {
    // The engine context, or the bus in it, may already be gone at shutdown; then there is nothing
    // to unregister from.
    if (!Eng::Context::HasCurrent()) return;
    if (auto* bus = Eng::Context::Current().Find<EventManager>()) bus->RemoveListener(MsgType::Game_Undo, listener_);
}

// Reads each card's stack at the time of the call, so it must run before the cards move.
void RecordList::Add(const std::vector<Card*>& cards) {
    std::vector<Stack*> origins;
    origins.reserve(cards.size());
    for (Card* c : cards) origins.push_back(c->stack);
    Add(cards, origins);
}

void RecordList::Add(const std::vector<Card*>& cards, Stack* origin) {
    Add(cards, std::vector<Stack*>(cards.size(), origin));
}

void RecordList::Add(const std::vector<Card*>& cards, const std::vector<Stack*>& origins) {
    records.emplace_back(cards, origins);
}

void RecordList::AddToLastEntry(const std::vector<Card*>& cards, const std::vector<Stack*>& origins) {
    // Nothing to add: an empty record would make the next undo charge for nothing.
    if (cards.empty()) return;
    // With no history the cards form a record of their own, which can then be undone like any
    // other.
    if (records.empty()) {
        Add(cards, origins);
        return;
    }
    records.back().AddInFront(cards, origins);
}

void RecordList::AddToLastEntry(Card* card, Stack* origin) {
    AddToLastEntry(std::vector<Card*>{card}, std::vector<Stack*>{origin});
}

// With an empty history the flip is not recorded.
void RecordList::AddFlip(Card* card) {
    if (!records.empty()) records.back().AddFlip(card);
}

// True means the undo has started; the cards go back over the messages that follow.
bool RecordList::Undo() {
    if (records.empty()) return false;
    records.back().Undo();
    return true;
}

// Not a plain query: it removes the newest record once that has no entries left.
bool RecordList::HasMoreToUndo() {
    if (records.empty()) return false;
    if (records.back().HasMoreToDo()) return true;
    records.pop_back();
    return false;
}

void RecordList::UndoMore() {
    if (!records.empty()) records.back().UndoMore();
}

// A record with two batches takes three deliveries: two move cards, and the third finds it empty,
// removes it and ends the chain by posting nothing. Each delivery works on whichever record is
// newest at that moment.
void RecordList::HandleEventAfterUndo(const Message&) {
    if (HasMoreToUndo()) {
        UndoMore();
        EventManager::Instance().PostMessage(MsgType::Game_Undo);
    }
}

void RecordList::DeleteLast() {
    if (!records.empty()) records.pop_back();
}

std::vector<RecordSaveData> RecordList::GetSaveData() const {
    std::vector<RecordSaveData> list;
    list.reserve(records.size());
    for (const Record& r : records) list.push_back(r.GetSaveData());
    return list;
}

// Replaces the current history. Ids are turned into pointers here, so the cards and stacks must
// exist before loading or their entries are dropped.
void RecordList::Load(const std::vector<RecordSaveData>& list) {
    Reset();
    for (const RecordSaveData& data : list) records.emplace_back(data);
}

}  // namespace Quen
