#pragma once
// RecordList is the undo history: one Record per recorded move, oldest first. A record lists the
// cards that moved with the stack each goes back to and a batch number per entry; one undo press
// reverses the newest record batch by batch (smallest number first), so a move and the waste-fan
// shifts it caused go back together. The chain runs over the "Game_Undo" message: each delivery
// undoes one batch and posts the message again until the record is used up.
//
// One instance for the life of the table (ShareData::Get().recordList); it registers its handler
// on EventManager when created (the registration takes effect at the next frame). Main thread only.
#include <cstdint>
#include <vector>

#include "data/EventManager.h"

namespace Quen {

class Card;
class Stack;

// The saved form of one record (member order: cards, origins, orders, flips).
struct RecordSaveData {
    std::vector<int32_t> cards;
    std::vector<int32_t> origins;
    std::vector<int32_t> orders;
    std::vector<int32_t> flips;
    bool operator==(const RecordSaveData&) const = default;
};

class RecordList {
public:
    class Record {
    public:
        std::vector<Card*> cardList;
        std::vector<Stack*> originsStackList;
        std::vector<int32_t> moveOrder;
        std::vector<Card*> flipCards;

        Record() = default;
        Record(const std::vector<Card*>& cards, const std::vector<Stack*>& origins);
        // Cards and origins by id (unknown ids are dropped with their entry), batch numbers by
        // position (0 where the saved list is shorter), flipped cards by id.
        explicit Record(const RecordSaveData& data);

        void AddFlip(Card* card) { flipCards.push_back(card); }
        // The new entries go first with batch 0; every existing entry's batch grows by one.
        void AddInFront(const std::vector<Card*>& cards, const std::vector<Stack*>& stacks);
        // Turns the flipped cards back face down, then starts the chain ("Game_Undo").
        void Undo();
        // Reverses the batch with the smallest number.
        void UndoMore();
        bool HasMoreToDo() const { return !cardList.empty(); }
        const std::vector<Card*>& GetCards() const { return cardList; }
        const std::vector<Stack*>& GetStacks() const { return originsStackList; }
        RecordSaveData GetSaveData() const;
    };

    std::vector<Record> records;

    RecordList();
    ~RecordList();
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;

    void Reset() { records.clear(); }
    // Origins are the cards' current stacks.
    void Add(const std::vector<Card*>& cards);
    void Add(const std::vector<Card*>& cards, Stack* origin);
    void Add(const std::vector<Card*>& cards, const std::vector<Stack*>& origins);
    void AddToLastEntry(const std::vector<Card*>& cards, const std::vector<Stack*>& origins);
    void AddToLastEntry(Card* card, Stack* origin);
    void AddFlip(Card* card);
    // False with an empty history; otherwise starts undoing the newest record.
    bool Undo();
    bool HasMoreToUndo();
    void UndoMore();
    void HandleEventAfterUndo(const Message& message);
    void DeleteLast();
    int32_t Count() const { return static_cast<int32_t>(records.size()); }
    Record* Last() { return records.empty() ? nullptr : &records.back(); }

    std::vector<RecordSaveData> GetSaveData() const;
    void Load(const std::vector<RecordSaveData>& list);

private:
    EventManager::ListenerId listener_ = 0;
};

}  // namespace Quen
