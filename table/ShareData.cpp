/*
 * Keeps the table's shared state per context, works out the table's geometry and carries out moves
 * between stacks. Geometry runs in one chain: pixel size in portrait terms, then a cached
 * reference size, then the table size, and from these the safe insets and the lowest y for cards.
 * The shorter MoveToStack overloads end in the one that takes a destination per card. That one
 * records and scores first, then relinks the cards, and finishes in a completion that may run only
 * after the flight.
 */
#include "table/ShareData.h"

#include <algorithm>
#include <cmath>

#include "data/EventManager.h"
#include "data/MsgType.h"
#include "data/SettingManager.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "table/CardGame.h"
#include "table/GameScore.h"
#include "table/KitSeam.h"
#include "table/RecordList.h"
#include "table/Stack.h"

namespace Quen {

namespace {

// The registry is read in every rule test; the context's lookup hashes a type name, so the
// current context's registry is remembered until that registry goes.
Eng::Context* g_cachedContext = nullptr;
ShareData::Registry* g_cachedRegistry = nullptr;

}  // namespace

ShareData::Registry::Registry() {
    // The class-wide layout values start over with each table.
    Card::width = CARD_WIDTH;
    Card::height = CARD_HEIGHT;
    Stack::defaultFaceDownSpacing = 20.0f;
}

ShareData::Registry::~Registry() {
    // Newest first: later objects may refer to earlier ones while they go.
    while (!owned.empty()) owned.pop_back();
    // Without this, Get() would go on handing out the destroyed registry, even to a later context
    // that happens to sit at the same address. A cached registry of another context is left alone.
    if (g_cachedRegistry == this) {
        g_cachedRegistry = nullptr;
        g_cachedContext = nullptr;
    }
}

ShareData::Registry& ShareData::Get() {
    Eng::Context* ctx = &Eng::Context::Current();
    if (ctx == g_cachedContext && g_cachedRegistry) return *g_cachedRegistry;
    // Reached on the first call for a context, and again when the current context differs from the
    // remembered one.
    Registry& r = ctx->Get<Registry>();
    g_cachedContext = ctx;
    g_cachedRegistry = &r;
    return r;
}

// The argument is built first, so the new registry's constructor has set the class-wide layout
// values before the old registry is replaced. References and pointers taken from the old one must
// not be used afterwards.
void ShareData::Reset() { Eng::Context::Current().Put<Registry>(std::make_unique<Registry>()); }

Card* ShareData::GetCard(int32_t id) {
    auto& cards = Get().cards;
    // The sign is tested before the cast, since a negative id would turn into a huge index. A slot
    // inside the array may itself hold null, so callers test the result either way.
    if (id < 0 || id >= static_cast<int32_t>(cards.size())) return nullptr;
    return cards[static_cast<size_t>(id)];
}

Stack* ShareData::GetStack(int32_t id) {
    auto& stacks = Get().stacks;
    if (id < 0 || id >= static_cast<int32_t>(stacks.size())) return nullptr;
    return stacks[static_cast<size_t>(id)];
}

// ---- screen and table size ----

namespace {

struct PixelSize {
    int32_t w, h;
    bool landscape;
};

// Without an engine the answer is the 720 x 1280 resource size in portrait, so the layout sums
// still have a size to work with.
PixelSize CurrentPixels() {
    if (Eng::Engine* e = Eng::CurrentEngine()) {
        const Eng::Screen& s = e->GetScreen();
        return {s.Width(), s.Height(), Eng::IsLandscape(s.Orientation())};
    }
    return {ShareData::RESOURCE_SCREEN_WIDTH, ShareData::RESOURCE_SCREEN_HEIGHT, false};
}

}  // namespace

int32_t ShareData::ScreenWidth() {
    PixelSize p = CurrentPixels();
    return p.landscape ? p.h : p.w;
}

int32_t ShareData::ScreenHeight() {
    PixelSize p = CurrentPixels();
    return p.landscape ? p.w : p.h;
}

// Computed once per registry, so a later change of screen size is not picked up until Reset. The
// width grows only on screens wider than 9:16: 1536 x 2048 gives 1536 * 1280 / 2048 = 960, while
// 1080 x 2400 gives 576 and stays at 720. The product is taken in 64 bits so that it cannot
// overflow.
int32_t ShareData::GetReferenceScreenWidth() {
    auto& r = Get();
    if (r.referenceScreenWidth == 0) {
        int32_t h = ScreenHeight();
        int32_t w = h > 0 ? static_cast<int32_t>(static_cast<int64_t>(ScreenWidth()) * RESOURCE_SCREEN_HEIGHT / h) : 0;
        r.referenceScreenWidth = std::max(RESOURCE_SCREEN_WIDTH, w);
    }
    return r.referenceScreenWidth;
}

// The counterpart for tall screens: 1080 x 2400 gives 2400 * 720 / 1080 = 1600, while 1536 x 2048
// gives 960 and stays at 1280. At most one of the two sizes grows past its minimum, which is how
// the aspect is kept.
int32_t ShareData::GetReferenceScreenHeight() {
    auto& r = Get();
    if (r.referenceScreenHeight == 0) {
        int32_t w = ScreenWidth();
        int32_t h = w > 0 ? static_cast<int32_t>(static_cast<int64_t>(ScreenHeight()) * RESOURCE_SCREEN_WIDTH / w) : 0;
        r.referenceScreenHeight = std::max(RESOURCE_SCREEN_HEIGHT, h);
    }
    return r.referenceScreenHeight;
}

// The size is stored in portrait terms, but the insets are named as the player sees them. In
// landscape the stored width runs up the screen, so it loses top and bottom, and the stored height
// loses left and right.
void ShareData::SetGameTableSize(int32_t orientation, const TableInsets& offset) {
    auto& r = Get();
    if (orientation == 0) {
        r.gameTableWidth = GetReferenceScreenWidth() - offset.left - offset.right;
        r.gameTableHeight = GetReferenceScreenHeight() - offset.top - offset.bottom;
    } else if (orientation == 1) {
        r.gameTableWidth = GetReferenceScreenWidth() - offset.top - offset.bottom;
        r.gameTableHeight = GetReferenceScreenHeight() - offset.left - offset.right;
    }
}

int32_t ShareData::GetGameTableWidth(bool isLandscape) {
    return isLandscape ? Get().gameTableHeight : Get().gameTableWidth;
}

int32_t ShareData::GetGameTableHeight(bool isLandscape) {
    return isLandscape ? Get().gameTableWidth : Get().gameTableHeight;
}

TableInsets ShareData::SafeInsets() {
    Eng::Engine* e = Eng::CurrentEngine();
    if (!e) return {};
    const Eng::Screen& screen = e->GetScreen();
    const int32_t refLong = GetReferenceScreenHeight();
    if (refLong <= 0 || ScreenHeight() <= 0) return {};
    // Pixels per reference unit; the reference keeps the screen's aspect.
    const float k = static_cast<float>(ScreenHeight()) / static_cast<float>(refLong);
    // The safe area is in pixels of the current orientation, so the raw width and height are used
    // here and not the portrait-terms ones.
    const Eng::RectF safe = screen.SafeArea();
    const float w = static_cast<float>(screen.Width()), h = static_cast<float>(screen.Height());
    // Rounds up, so an inset never comes out smaller than its pixels: with k = 1.5, 50 pixels
    // become 34 units. Negative gaps count as zero.
    auto units = [k](float px) { return static_cast<int32_t>(std::ceil(std::max(0.0f, px) / k)); };
    // A banner at the bottom is as much out of the table's reach as a cut-out.
    const float banner = KitSeam::Instance().BannerHeight();
    return TableInsets{units(safe.x), units(w - safe.x - safe.w), units(safe.y), units(h - safe.y - safe.h + banner)};
}

// Table coordinates have their origin in the middle with y up: a height of 1600 and a bottom inset
// of 34 give -800 + 34 = -766.
float ShareData::SafeBottomY(bool isLandscape) {
    // The table's bottom edge is the screen's: the table is inset at the top and the sides only.
    return -static_cast<float>(GetGameTableHeight(isLandscape)) / 2.0f + static_cast<float>(SafeInsets().bottom);
}

float ShareData::MenuBarTopY(bool isLandscape) {
    // A hairline of felt stays between the lowest card and the bar.
    constexpr float kClearance = 4;
    // Continuing from a safe bottom of -766 in portrait: -766 + 132 + 4 = -630.
    return SafeBottomY(isLandscape) + static_cast<float>(isLandscape ? MENU_BAR_L_HEIGHT : MENU_BAR_P_HEIGHT) +
           kClearance;
}

void ShareData::UpdateStackSpacing() {
    for (Stack* s : Get().stacks)
        if (s) s->UpdateSpacing();
}

// Empty slots are skipped, so a position in the result need not equal the card's id.
std::vector<Card::Data> ShareData::GetCardDataList() {
    std::vector<Card::Data> list;
    list.reserve(Get().cards.size());
    for (Card* c : Get().cards)
        if (c) list.push_back(c->GetData());
    return list;
}

int32_t ShareData::GetSettingDifficulty() { return SettingManager::Instance().GetDifficulty(); }
bool ShareData::IsLeftHand() { return SettingManager::Instance().IsLeftHand(); }
bool ShareData::IsAutoHint() { return SettingManager::Instance().IsAutoHint(); }

// ---- the shared move operation ----

void ShareData::MoveToStack(Card* card, Stack* destination, bool anim, float duration) {
    MoveToStack(std::vector<Card*>{card}, std::vector<Stack*>{destination}, OPTION_NORMAL, anim, duration);
}

void ShareData::MoveToStack(Card* card, Stack* destination, int32_t option, bool anim, float duration) {
    MoveToStack(std::vector<Card*>{card}, std::vector<Stack*>{destination}, option, anim, duration);
}

void ShareData::MoveToStack(const std::vector<Card*>& cards, Stack* destination, bool anim, float duration) {
    MoveToStack(cards, std::vector<Stack*>(cards.size(), destination), OPTION_NORMAL, anim, duration);
}

void ShareData::MoveToStack(const std::vector<Card*>& cards, Stack* destination, int32_t option, bool anim,
                            float duration) {
    MoveToStack(cards, std::vector<Stack*>(cards.size(), destination), option, anim, duration);
}

void ShareData::MoveToStack(const std::vector<Card*>& cardsIn, const std::vector<Stack*>& destinationsIn,
                            int32_t option, bool anim, float duration) {
    // Entries without a card or a destination cannot move; drop them before anything is scored.
    std::vector<Card*> cards;
    std::vector<Stack*> destinations;
    // With lists of unequal length the surplus entries are ignored.
    size_t n = std::min(cardsIn.size(), destinationsIn.size());
    cards.reserve(n);
    destinations.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        if (!cardsIn[i] || !destinationsIn[i]) continue;
        cards.push_back(cardsIn[i]);
        destinations.push_back(destinationsIn[i]);
    }

    Registry& reg = Get();
    CardGame* game = reg.currentGame;
    // Set before scoring and cleared in the completion, so during a flight the game can tell that
    // cards are under way.
    if (game) game->isMovingCard = anim;

    // Recording and scoring come before the loop below, while each card's stack pointer still
    // names the stack it leaves.
    switch (option) {
        case OPTION_NORMAL:
            if (reg.recordList) reg.recordList->Add(cards);
            if (reg.gameScore) reg.gameScore->Move(cards, destinations);
            break;
        case OPTION_REVERSED_RECORD:
            // Only the record gets the reversed order: cards 7, 8, 9 are recorded as 9, 8, 7 but
            // scored and moved as given.
            if (reg.recordList) reg.recordList->Add(std::vector<Card*>(cards.rbegin(), cards.rend()));
            if (reg.gameScore) reg.gameScore->Move(cards, destinations);
            break;
        case OPTION_UNDO:
            if (reg.gameScore) reg.gameScore->Undo(cards, destinations);
            break;
        case OPTION_MAGIC:
            if (reg.gameScore) reg.gameScore->Move(cards, destinations);
            break;
        default:
            break;
    }

    // Captures just the option and fetches the registry again, because it may run after the
    // flight, when earlier pointers could be stale.
    auto completion = [option] {
        Registry& r = Get();
        // A move without record leaves the layout to the caller. Only a normal move outside auto
        // play is announced.
        if (option != OPTION_NO_RECORD) UpdateStackSpacing();
        if (option == OPTION_NORMAL && r.currentGame && !r.currentGame->isAutoPlay)
            EventManager::Instance().PostMessage(MsgType::Game_Card_Move);
        if (r.currentGame) r.currentGame->isMovingCard = false;
    };

    // The completion rides on the last card that really moves; with none, it runs at once.
    size_t last = cards.size();
    for (size_t i = 0; i < cards.size(); ++i)
        if (cards[i]->stack != destinations[i]) last = i;

    for (size_t i = 0; i < cards.size(); ++i) {
        Card* card = cards[i];
        Stack* dest = destinations[i];
        // A card already on its destination is scored and recorded above but not relinked, so it
        // keeps its place in the list.
        if (card->stack == dest) continue;
        // Must come before the card is added, since adding overwrites the stack pointer and does
        // not take the card out of its old list.
        card->RemoveFromCurrentStack();
        if (!anim) {
            dest->AddCard(card);
            continue;
        }
        // A discard stack keeps its place among its siblings; other destinations are moved to the
        // end.
        if (!(game && game->DiscardStacksContain(dest->GetId()))) dest->BringToFront();
        dest->AddCardWithAnim(card, i == last ? std::function<void()>(completion) : nullptr, duration);
    }
    if (!anim || last == cards.size()) completion();
}

}  // namespace Quen
