/*
 * Provides what card games share, leaving the particular rules to hooks such as CardTest and
 * DoubleTapTest. The setters record which stack ids play which part, and the getters turn those
 * ids into stacks through the ShareData registry. Moves are judged by colour and rank in
 * CanCardBePlaced, and the double-tap and empty-stack searches walk the stacks and ask the hooks
 * about each candidate. The layout methods derive the card size from the table width; SetCardWidth
 * has to run before SetUpHorizontalSpacing, which reads the width it stores.
 */
#include "table/CardGame.h"

#include <stdexcept>

#include "engine/Node.h"
#include "table/Card.h"
#include "table/RecordList.h"
#include "table/ShareData.h"

namespace Quen {

// ---- topology ----

void CardGame::SetNumberOfDecks(int32_t n) { ShareData::Get().cards.assign(static_cast<size_t>(std::max(0, n)), nullptr); }

// A negative count gives an empty list. All earlier entries become null, so stacks have to be
// registered after this call.
void CardGame::SetNumberOfStacks(int32_t n) { ShareData::Get().stacks.assign(static_cast<size_t>(std::max(0, n)), nullptr); }

void CardGame::SetMainStackIDs(const std::vector<int32_t>& ids) {
    // An empty list keeps the earlier setup, and it also protects the ids[0] reads below.
    if (ids.empty()) return;
    mainStackIDs = ids;
    hasMainStacks = true;
    dealFromID = ids[0];
    firstMainStackID = ids[0];
}

void CardGame::SetFoundationStackIDs(const std::vector<int32_t>& ids) {
    if (ids.empty()) return;
    foundationStackIDs = ids;
    hasFoundationStacks = true;
    lastFoundationID = ids.back();
}

void CardGame::SetTableauStackIDs(const std::vector<int32_t>& ids) {
    if (!ids.empty()) lastTableauID = ids.back();
}

void CardGame::SetDiscardStackIDs(const std::vector<int32_t>& ids) {
    if (ids.empty()) return;
    discardStackIDs = ids;
    hasDiscardStacks = true;
    firstDiscardStackID = ids[0];
}

void CardGame::SetDirections(const std::vector<int32_t>& codes) {
    std::vector<Stack::SpacingDirection> dirs;
    dirs.reserve(codes.size());
    for (int32_t c : codes) {
        switch (c) {
            case 1: dirs.push_back(Stack::SpacingDirection::DOWN); break;
            case 2: dirs.push_back(Stack::SpacingDirection::UP); break;
            case 3: dirs.push_back(Stack::SpacingDirection::LEFT); break;
            case 4: dirs.push_back(Stack::SpacingDirection::RIGHT); break;
            // An unknown code still adds an entry, so positions in directions match those in
            // codes: {1, 4, 0} becomes DOWN, RIGHT, NONE.
            default: dirs.push_back(Stack::SpacingDirection::NONE); break;
        }
    }
    directions = std::move(dirs);
}

void CardGame::SetCardFamilies(int32_t p1, int32_t p2, int32_t p3, int32_t p4) {
    // All four are checked before one is stored, so a throw leaves the old order whole.
    for (int32_t p : {p1, p2, p3, p4})
        if (p < 1 || p > 4) throw std::logic_error("Card families can be between 1 and 4");
    cardDrawablesOrder[0] = p1;
    cardDrawablesOrder[1] = p2;
    cardDrawablesOrder[2] = p3;
    cardDrawablesOrder[3] = p4;
}

Stack* CardGame::GetMainStack() const {
    // Asking for a main stack that was never set is a programming error and throws; GetDealStack
    // instead passes its id straight to the registry.
    if (mainStackIDs.empty() || mainStackIDs[0] == -1) throw std::logic_error("No main stack specified");
    return ShareData::GetStack(mainStackIDs[0]);
}

Stack* CardGame::GetDealStack() const { return ShareData::GetStack(dealFromID); }

Stack* CardGame::GetDiscardStack() const {
    if (firstDiscardStackID == -1) throw std::logic_error("No discard stack specified");
    return ShareData::GetStack(firstDiscardStackID);
}

int32_t CardGame::GetLastTableauId() const {
    if (lastTableauID == -1) throw std::logic_error("No last tableau stack specified");
    return lastTableauID;
}

Stack* CardGame::GetLastTableauStack() const { return ShareData::GetStack(GetLastTableauId()); }

// ---- placement ----

bool CardGame::CanCardBePlaced(const Stack* stack, const Card* card, PlayMode mode, PlayMode3 direction, bool wrap) {
    if (!stack || !card) return false;
    const Card* top = stack->GetTopCard();
    // An empty stack takes any card here. A rule such as kings only has to be checked by the
    // caller.
    if (!top) return true;
    switch (mode) {
        case PlayMode::SAME_COLOR:
            if (!top->SameColor(*card)) return false;
            break;
        case PlayMode::ALTERNATING_COLOR:
            if (top->SameColor(*card)) return false;
            break;
        case PlayMode::SAME_FAMILY:
            if (top->Color != card->Color) return false;
            break;
        case PlayMode::DOESNT_MATTER:
            break;
        default:
            return false;
    }
    if (direction == PlayMode3::DESCENDING) {
        // An 8 on top takes a 7. With wrap, a king (13) may also go on an ace (1).
        if (top->Rank == card->Rank + 1) return true;
        return wrap && top->Rank == 1 && card->Rank == 13;
    }
    // The other way up: a 5 on top takes a 6, and with wrap an ace may go on a king.
    if (card->Rank == top->Rank + 1) return true;
    return wrap && top->Rank == 13 && card->Rank == 1;
}

// ---- touch, double tap, hints ----

bool CardGame::TestIfMainStackTouched(const Eng::Vec2& screenPoint) const {
    if (!hasMainStacks) return false;
    for (int32_t id : mainStackIDs) {
        Stack* s = ShareData::GetStack(id);
        if (s && s->node().RectContainsScreenPoint(screenPoint)) return true;
    }
    return false;
}

bool CardGame::RunTest(const Stack* stack, const Card* first, int32_t size) {
    (void)size;
    return first && first->Test(stack);
}

std::optional<CardAndStack> CardGame::DoubleTap(Card* card) {
    if (!card) return std::nullopt;
    Stack* dest = DoubleTapTest(card);
    if (!dest) return std::nullopt;
    return CardAndStack(card, dest, 0);
}

std::optional<CardAndStack> CardGame::DoubleTap(Stack* stack) {
    if (!stack) return std::nullopt;
    std::optional<CardAndStack> firstEmpty;
    int32_t from = stack->GetFirstUpCardPos();
    if (from < 0) return std::nullopt;
    // Goes from the deepest face-up card to the top. A destination that holds cards wins at once;
    // the first move to an empty stack is kept back and used only if no other turns up. If card 3
    // fits only an empty stack and card 5 fits an occupied one, the answer is card 5.
    for (int32_t i = from; i < stack->GetSize(); ++i) {
        Card* card = stack->GetCard(i);
        if (!AddCardToMovementGameTest(card)) continue;
        Stack* dest = DoubleTapTest(card);
        if (!dest) continue;
        if (!dest->IsEmpty()) return CardAndStack(card, dest, 0);
        if (!firstEmpty) firstEmpty = CardAndStack(card, dest, 0);
    }
    return firstEmpty;
}

std::optional<CardAndStack> CardGame::HintTest() {
    // The scratch list is a member used by each search, so entries of the last search must go
    // first.
    visitedScratch_.clear();
    return HintTest(visitedScratch_);
}

void CardGame::DealNewGame() {
    DealCards();
    Load();
}

// ---- layout ----

void CardGame::SetUpCardWidth(bool isLandscape, int32_t portraitValue, int32_t landscapeValue, int32_t offset) {
    int32_t n = isLandscape ? landscapeValue : portraitValue;
    if (n <= 0) return;
    int32_t tableWidth = ShareData::GetGameTableWidth(isLandscape);
    // There are n + 1 gaps: one between neighbours and one at each edge. A table of 720 with 7
    // cards and offset 10 gives (720 - 80) / 7 = 91, rounded down. The check above keeps n from
    // being zero.
    SetCardWidth((tableWidth - (n + 1) * offset) / n);
}

int32_t CardGame::CardHeightFor(int32_t width) {
    const float scale = static_cast<float>(width) / static_cast<float>(ShareData::CARD_WIDTH);
    return static_cast<int32_t>(scale * static_cast<float>(ShareData::CARD_HEIGHT));
}

void CardGame::SetCardWidth(int32_t width) {
    Card::width = width;
    // Scale and height both follow from the width, so the three must change together.
    Card::Scale() = static_cast<float>(Card::width) / static_cast<float>(ShareData::CARD_WIDTH);
    Card::height = CardHeightFor(width);
    // Cards keep their template size and are scaled, while the stack nodes below receive the final
    // size directly.
    for (Card* c : ShareData::Cards())
        if (c) c->node().SetLocalScale(Eng::Vec2{Card::Scale(), Card::Scale()});
    for (Stack* s : ShareData::Stacks()) {
        if (!s) continue;
        s->SetBgImageScale(Card::Scale());
        s->node().SetSize(static_cast<float>(Card::width), static_cast<float>(Card::height));
    }
}

int32_t CardGame::SetUpHorizontalSpacing(bool isLandscape, int32_t numberOfCards, int32_t divider) const {
    if (divider == 0) return 0;
    // Shares out the width the cards leave free, at most half a card each. With cards 90 wide, 7
    // of them and divider 8, a table of 720 gives 90 / 8 = 11, while one of 1200 gives 71, cut to
    // 45. If the cards do not fit, the gap is negative and they overlap.
    int32_t gap = (ShareData::GetGameTableWidth(isLandscape) - numberOfCards * Card::width) / divider;
    return std::min(gap, Card::width / 2);
}

void CardGame::ApplyDirectionBorders(bool isLandscape) {
    for (Stack* s : ShareData::Stacks())
        if (s) s->SetSpacingMax(isLandscape);
}

// ---- helpers the Klondike rules do not use ----

bool CardGame::TestCardsUpToTop(const Stack* stack, int32_t index, int32_t mode) const {
    // Tests the run from index to the top: all face up, each card one rank above the next, such as
    // 9, 8, 7. A single face-up card at the top passes.
    if (!stack || index < 0 || index >= stack->GetSize()) return false;
    for (int32_t i = index; i < stack->GetSize(); ++i) {
        const Card* lower = stack->GetCard(i);
        if (!lower->isUp) return false;
        if (i + 1 >= stack->GetSize()) break;
        const Card* upper = stack->GetCard(i + 1);
        if (!upper->isUp) return false;
        // A mode outside 0..3 skips both the colour and the rank test, so only the faces count.
        if (mode < 0 || mode > 3) continue;
        switch (static_cast<PlayMode>(mode)) {
            case PlayMode::SAME_COLOR:
                if (!lower->SameColor(*upper)) return false;
                break;
            case PlayMode::ALTERNATING_COLOR:
                if (lower->SameColor(*upper)) return false;
                break;
            case PlayMode::SAME_FAMILY:
                if (lower->Color != upper->Color) return false;
                break;
            case PlayMode::DOESNT_MATTER:
                break;
        }
        if (lower->Rank != upper->Rank + 1) return false;
    }
    return true;
}

bool CardGame::SameCardOnOtherStack(const Card* card, const Stack* otherStack, PlayMode2 mode2) const {
    if (!card || !card->stack || !otherStack || otherStack->IsEmpty()) return false;
    // Compares the card beneath the moving one with the other stack's top. If they match, the move
    // only swaps one equal place for another: a red 7 going from one black 8 to the other.
    const Card* lower = card->stack->GetCard(card->GetIndexOnStack() - 1);
    if (!lower || !lower->isUp) return false;
    const Card* top = otherStack->GetTopCard();
    if (lower->Rank != top->Rank) return false;
    switch (mode2) {
        case PlayMode2::SAME_VALUE: return true;
        case PlayMode2::SAME_VALUE_AND_FAMILY: return lower->Color == top->Color;
        case PlayMode2::SAME_VALUE_AND_COLOR: return lower->SameColor(*top);
    }
    return false;
}

std::optional<CardAndStack> CardGame::FindBestSequenceToMoveToEmptyStack(int32_t playMode) {
    Stack* target = nullptr;
    // The search covers ids 0 to 9 from the top down, so the highest-numbered empty stack becomes
    // the target.
    for (int32_t id = 9; id >= 0; --id) {
        Stack* s = ShareData::GetStack(id);
        if (s && s->IsEmpty()) {
            target = s;
            break;
        }
    }
    if (!target) return std::nullopt;

    Card* best = nullptr;
    int32_t bestLength = 0;
    for (int32_t id = 0; id <= 9; ++id) {
        Stack* s = ShareData::GetStack(id);
        if (!s || s->IsEmpty() || FoundationStacksContain(id)) continue;
        int32_t from = s->GetFirstUpCardPos();
        if (from < 0) continue;
        for (int32_t i = from; i < s->GetSize(); ++i) {
            if (!TestCardsUpToTop(s, i, playMode)) continue;
            Card* card = s->GetCard(i);
            // A run that starts at index 0 is the whole stack; moving it would only empty one
            // place to fill another.
            if (i > 0 && CardTest(target, card)) {
                int32_t length = s->GetSize() - i;
                // Strictly longer, so among equal runs the stack with the lowest id wins.
                if (length > bestLength) {
                    best = card;
                    bestLength = length;
                }
            }
            // The first start that passes gives the stack's longest run; later starts are only
            // parts of it, so the search goes on to the next stack even if this run cannot move.
            break;
        }
    }
    // Refuses to send the run back to a stack it has just left, which would let hints go round in
    // circles.
    if (!best || MovementDoneRecently(best, target)) return std::nullopt;
    return CardAndStack(best, target, 0);
}

bool CardGame::MovementDoneRecently(const Card* card, const Stack* destination) const {
    RecordList* list = ShareData::Get().recordList;
    if (!list) return false;
    const auto& records = list->records;
    int checked = 0;
    // Looks at up to five records, newest first, and never at record 0. The test comes before the
    // decrement: 8 records give indices 7 to 3, 3 records give 2 and 1, and an empty list ends at
    // once.
    for (size_t i = records.size(); i-- > 1 && checked < 5; ++checked) {
        const auto& r = records[i];
        // cardList and originsStackList run in parallel: entry k of one belongs to entry k of the
        // other.
        for (size_t k = 0; k < r.cardList.size(); ++k)
            if (r.cardList[k] == card && r.originsStackList[k] == destination) return true;
    }
    return false;
}

}  // namespace Quen
