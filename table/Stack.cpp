/*
 * Holds one pile of cards: an ordered list from bottom to top, the scene nodes that show it, and
 * the spacing that lays it out. Adding or removing a card changes the list only; UpdateSpacing
 * then places the cards and sets their shadows. For piles that run downwards, SetSpacingMax has to
 * supply the available room first, because FixCardSpacing squeezes the steps to fit it. A card
 * must leave its old stack before it is added to another.
 */
#include "table/Stack.h"

#include <algorithm>
#include <cmath>

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "table/AssetNames.h"
#include "table/Card.h"
#include "table/CardGame.h"
#include "table/GameLogic.h"
#include "table/Prefab.h"
#include "table/ShareData.h"
#include "table/SoundRes.h"
#include "table/TableSeams.h"

namespace Quen {

// Returns a reference into the current registry, so writing through it changes the default for all
// stacks, and a reset of the registry restores it.
float& Stack::DefaultSpacing() { return ShareData::Get().defaultSpacing; }

Stack* Stack::Create(Eng::Node* parent) {
    Stack* stack = InstantiatePrefab<Stack>(Templates::kStackPath, parent, "Stack");
    if (!stack) return nullptr;
    stack->node().SetLocalPosition(Eng::Vec3{0, 0, 0});
    stack->node().SetLocalScale(1.0f);
    // Awake calls this too. Repeating it is harmless, because only parts still missing are looked
    // up.
    stack->FindParts();
    stack->SetStyle(Type::NONE);
    return stack;
}

void Stack::Awake() { FindParts(); }

// Stops a pending arrival effect, which would otherwise resume on a stack that is gone.
void Stack::OnDestroy() { runner_.StopAll(); }

void Stack::FindParts() {
    Eng::Node& n = node();
    if (!bgGo) bgGo = n.Find("Bg");
    if (!tableauStyle) tableauStyle = n.Find("Bg/Tableau");
    if (!foundationStyle) foundationStyle = n.Find("Bg/Foundation");
    if (!mainStyle) mainStyle = n.Find("Bg/Main");
    if (!cardHolder) {
        cardHolder = n.Find("Cards");
        // Cards are parented to this node, so it is created when the prefab has none.
        if (!cardHolder) cardHolder = n.CreateChild("Cards");
    }
    // Filled only while empty, so a second call adds no duplicates. A child without an effect
    // still takes a slot, because the position in the list stands for the suit.
    if (particleLists.empty()) {
        if (Eng::Node* p = n.Find("Particles")) {
            for (size_t i = 0; i < p->ChildCount(); ++i)
                particleLists.push_back(p->Child(i)->GetComponent<Eng::ParticleEffect>());
        }
    }
}

void Stack::SetId(int32_t value) {
    id = value;
    node().SetName("UIStack[" + std::to_string(value) + "]");
}

// Switches all outlines off first, so changing from one style to another leaves just one showing.
// Only the Main style makes the background take touches.
void Stack::SetStyle(Type t) {
    type = t;
    for (Eng::Node* outline : {tableauStyle, foundationStyle, mainStyle})
        if (outline) outline->SetActive(false);
    touchable_ = false;
    switch (t) {
        case Type::Tableau:
            if (tableauStyle) tableauStyle->SetActive(true);
            break;
        case Type::Foundation:
            if (foundationStyle) foundationStyle->SetActive(true);
            break;
        case Type::Main:
            if (mainStyle) mainStyle->SetActive(true);
            touchable_ = true;
            break;
        default:
            break;
    }
    if (bgGo)
        if (auto* img = bgGo->GetComponent<Eng::Image>()) img->raycastTarget = touchable_;
}

void Stack::SetBgImageScale(float v) {
    if (bgGo) bgGo->SetLocalScale(Eng::Vec2{v, v});
}

void Stack::BringToFront() { node().SetAsLastSibling(); }

// ---- list bookkeeping ----

void Stack::UpdateFilpState(Card* card) {
    // Cards entering a main stack turn face down and those entering a discard stack face up;
    // elsewhere the card keeps its side.
    CardGame* game = ShareData::Game();
    if (!game) return;
    if (game->MainStacksContain(id))
        card->Flip(false, false);
    else if (game->DiscardStacksContain(id))
        card->Flip(true, false);
}

// Appends on top without laying the pile out; the caller runs UpdateSpacing once all cards are in.
void Stack::AddCard(Card* card) {
    if (!card) return;
    card->stack = this;
    cardList.push_back(card);
    UpdateFilpState(card);
    card->SetParent(cardHolder, true);
}

// Sums the steps of the cards already present: two face down at 20 and one face up at 46 put the
// next card at y = -86.
Eng::Vec3 Stack::NextCardSlot() const {
    if (spacingDirection != SpacingDirection::DOWN) return Eng::Vec3{0, 0, 1};
    float y = 0;
    for (const Card* c : cardList) y -= c->isUp ? spacing : faceDwonSpacing;
    return Eng::Vec3{0, y, 1};
}

void Stack::AddCardWithAnim(Card* card, std::function<void()> callback, float duration) {
    if (!card) return;
    // Taken before the card joins the list, or its own step would be counted as well.
    Eng::Vec3 slot = NextCardSlot();
    card->stack = this;
    cardList.push_back(card);
    UpdateFilpState(card);
    card->SetParent(cardHolder, false);
    card->MoveToPosition(slot, std::move(callback), duration);
}

void Stack::RemoveCard(Card* card) {
    auto it = std::find(cardList.begin(), cardList.end(), card);
    if (it != cardList.end()) cardList.erase(it);
}

int32_t Stack::GetIndexOfCard(const Card* card) const {
    auto it = std::find(cardList.begin(), cardList.end(), card);
    return it == cardList.end() ? -1 : static_cast<int32_t>(it - cardList.begin());
}

Card* Stack::GetCard(int32_t index) const {
    if (index < 0 || index >= GetSize()) return nullptr;
    return cardList[static_cast<size_t>(index)];
}

// Index 0 is the top card, which is the last entry of the list.
Card* Stack::GetCardFromTop(int32_t index) const {
    if (index < 0 || index >= GetSize()) return nullptr;
    return cardList[cardList.size() - 1 - static_cast<size_t>(index)];
}

Card* Stack::GetFirstUpCard() const {
    for (Card* c : cardList)
        if (c->isUp) return c;
    return nullptr;
}

int32_t Stack::GetFirstUpCardPos() const {
    for (size_t i = 0; i < cardList.size(); ++i)
        if (cardList[i]->isUp) return static_cast<int32_t>(i);
    return -1;
}

void Stack::FlipTopCardUp() {
    if (Card* top = GetTopCard()) top->FlipWithAnim();
}

bool Stack::IsStackCardMoving() const {
    for (const Card* c : cardList)
        if (!c->IsIdel()) return true;
    return false;
}

void Stack::Reset() {
    // Only the list is emptied; the cards' nodes and stack pointers are not touched.
    cardList.clear();
    ApplyDefaultSpacing();
}

// ---- layout ----

void Stack::ApplyDefaultSpacing() {
    spacing = DefaultSpacing();
    faceDwonSpacing = defaultFaceDownSpacing;
}

void Stack::SetSpacingDirection(SpacingDirection d) {
    spacingDirection = d;
    shadowStyle = ShadowStyle::BOTTOM;
}

float Stack::CalculateDownSpacing(float cardScale) { return cardScale > 0 ? 46.0f * cardScale : 46.0f; }

// For a downward pile both values are distances from the stack's position: at y = 500, a bar top
// of -630 gives 1130 and a safe bottom of -766 gives 1266. They depend on that position, so call
// this again after the stack moves.
void Stack::SetSpacingMax(bool isLandscape) {
    switch (spacingDirection) {
        case SpacingDirection::DOWN: {
            // Measured from the real screen: the bar's top and the safe bottom edge, in table units.
            const float y = GetLocalPosition().y;
            spacingMax = y - ShareData::MenuBarTopY(isLandscape);
            spacingLimit = y - ShareData::SafeBottomY(isLandscape);
            break;
        }
        case SpacingDirection::UP:
        case SpacingDirection::LEFT:
        case SpacingDirection::RIGHT:
            spacingMax = 0;
            break;
        case SpacingDirection::NONE:
            break;
    }
}

// Reaches from the first card's position to the lower edge of the last, so the last card adds half
// its height and no step. Two face-down and two face-up cards at 20 and 46 give 20 + 20 + 46 + 65
// = 151.
float Stack::GetCardsHeight(float fixSpacing, float fixFaceDownSpacing) const {
    if (cardList.empty()) return 0;
    float sum = 0;
    for (size_t i = 0; i + 1 < cardList.size(); ++i) sum += cardList[i]->isUp ? fixSpacing : fixFaceDownSpacing;
    return std::fabs(sum) + static_cast<float>(Card::height / 2);
}

float Stack::GetCurrentCardsHeight() const {
    if (cardList.empty()) return 0;
    return std::fabs(cardList.back()->GetLocalPosition().y) + static_cast<float>(Card::height / 2);
}

// Returns false when the default steps fit and true when they had to shrink. With 6 face-down
// steps, 6 face-up steps, card scale 1 and room for 365, the default needs 461. Halving the
// face-down step to 10 leaves (365 - 65 - 60) / 6 = 40 for each face-up one.
bool Stack::FixCardSpacing() {
    const float D = DefaultSpacing(), F = defaultFaceDownSpacing;
    spacing = D;
    faceDwonSpacing = F;
    if (GetCardsHeight(D, F) <= spacingMax) return false;

    faceDwonSpacing = F * 0.5f;
    int32_t up = 0, down = 0;
    for (size_t i = 0; i + 1 < cardList.size(); ++i) ++(cardList[i]->isUp ? up : down);
    // Also keeps the division in stepFor away from zero.
    if (up == 0) return true;
    // The face-up step that fills `room` (measured like spacingMax) exactly.
    // The drawn card is a fraction taller than the whole units of Card::height.
    const float half = Card::Scale() * static_cast<float>(ShareData::CARD_HEIGHT) / 2.0f;
    auto stepFor = [&](float room) {
        return (room - half - static_cast<float>(down) * faceDwonSpacing) / static_cast<float>(up);
    };
    const float index = std::min(D, Card::IndexStripHeight() * Card::Scale());
    float step = stepFor(spacingMax);
    // When the step would hide the index strip of the cards, the pile may run on behind the menu
    // bar down to the safe edge, but no further than the strip needs.
    if (step < index) step = std::min(index, stepFor(spacingLimit));
    // The step stays at 1 or more even if the pile then overruns its room. The default spacing
    // must not be below 1, as clamp needs ordered bounds.
    spacing = std::clamp(step, 1.0f, D);
    return true;
}

void Stack::UpdateSpacing() {
    if (cardList.empty()) return;
    switch (spacingDirection) {
        case SpacingDirection::DOWN: {
            FixCardSpacing();
            float y = 0;
            cardList[0]->SetPosition(Eng::Vec3{0, 0, 0});
            for (size_t i = 1; i < cardList.size(); ++i) {
                // The step depends on the card above in the pile order, that is the previous one,
                // matching NextCardSlot.
                y -= cardList[i - 1]->isUp ? spacing : faceDwonSpacing;
                cardList[i]->SetPosition(Eng::Vec3{0, y, 1});
            }
            break;
        }
        case SpacingDirection::NONE:
            for (Card* c : cardList) c->SetPosition(Eng::Vec3{0, 0, 0});
            break;
        // Piles in the other directions keep their card positions and only get their shadows
        // refreshed.
        default:
            break;
    }
    UpdateShadows();
}

void Stack::UpdateShadows() {
    for (size_t i = 0; i < cardList.size(); ++i) {
        bool on = shadowStyle == ShadowStyle::ALL || (shadowStyle == ShadowStyle::BOTTOM && i == 0);
        cardList[i]->SetShadowActive(on);
    }
}

Eng::Vec3 Stack::GetLocalPosition() const { return node().LocalPosition(); }

void Stack::SetLocalPosition(const Eng::Vec3& p) { node().SetLocalPosition(p); }

Eng::Vec3 Stack::GetHintCardPosition() const {
    Eng::Vec3 p = GetLocalPosition();
    const Card* top = GetTopCard();
    // The spot just below the top card, where a further card would lie. An empty or undirected
    // pile gives its own position.
    if (spacingDirection == SpacingDirection::DOWN && top)
        return Eng::Vec3{p.x, p.y + top->GetLocalPosition().y - spacing, 1};
    return p;
}

// ---- arrival effect ----

void Stack::PlayOnSiteAnimation(int32_t sound, float seconds) {
    const Card* top = GetTopCard();
    if (!top) return;
    // Colors count from 1 while the effects count from 0. A color without an effect plays nothing,
    // the sound included.
    int32_t suit = top->Color - 1;
    if (suit < 0 || suit >= static_cast<int32_t>(particleLists.size()) || !particleLists[static_cast<size_t>(suit)])
        return;
    runner_.Start(OnSiteSequence(suit, sound, seconds));
}

Eng::Task Stack::OnSiteSequence(int32_t suit, int32_t sound, float seconds) {
    // The delay lets the caller wait for a flight to land. The sound follows the effect by 0.2
    // seconds, and values other than 1 and 2 are silent.
    co_await Eng::Wait(seconds);
    if (Eng::ParticleEffect* fx = particleLists[static_cast<size_t>(suit)]) fx->Play();
    co_await Eng::Wait(0.2f);
    if (sound == 1)
        PlayTableSound(SoundRes::cardbacksite);
    else if (sound == 2)
        PlayTableSound(SoundRes::place_card);
}

// ---- saved game ----

std::vector<int32_t> Stack::GetSaveData() const {
    // Ids run from bottom to top, the order in which Load adds them again.
    std::vector<int32_t> ids;
    ids.reserve(cardList.size());
    for (const Card* c : cardList) ids.push_back(c->Id);
    return ids;
}

void Stack::Load(const std::vector<int32_t>& cardIds) {
    cardList.clear();
    for (int32_t cid : cardIds) {
        Card* card = ShareData::GetCard(cid);
        // Ids that match no card are skipped, so the rest of the pile still loads.
        if (!card) continue;
        // A damaged save may list a card twice; a card lives in one list only.
        card->RemoveFromCurrentStack();
        AddCard(card);
    }
    GameLogic* logic = ShareData::Get().gameLogic;
    // A game already won shows no cards, so they are hidden and need no layout.
    if (logic && logic->IsWin()) {
        for (Card* c : cardList) c->SetHidden(true);
    } else {
        UpdateSpacing();
    }
}

}  // namespace Quen
