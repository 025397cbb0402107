// Klondike: where the 15 stacks lie for portrait or landscape, right- or left-handed.
#include "engine/Node.h"
#include "table/Card.h"
#include "table/CardGame.h"
#include "table/Klondike.h"
#include "table/ShareData.h"
#include "table/Stack.h"

namespace Quen {

namespace {

void Place(int32_t id, int32_t x, int32_t y, Stack::Type type) {
    Stack* s = ShareData::GetStack(id);
    if (!s) return;
    s->SetLocalPosition(Eng::Vec3{static_cast<float>(x), static_cast<float>(y), 1});
    s->SetStyle(type);
}

void ToBack(int32_t id) {
    if (Stack* s = ShareData::GetStack(id)) s->node().SetAsFirstSibling();
}

void ToFront(int32_t id) {
    if (Stack* s = ShareData::GetStack(id)) s->BringToFront();
}

// The fan: 11 over 12 over 13, spread by a third of a card towards the table's middle.
void PlaceWaste(int32_t x, int32_t y, int32_t s, bool leftHand) {
    if (!leftHand) {
        Place(Klondike::W11, x, y, Stack::Type::Discard);
        Place(Klondike::W12, x - s, y, Stack::Type::Discard);
        Place(Klondike::W13, x - 2 * s, y, Stack::Type::Discard);
        for (int32_t id : {Klondike::W11, Klondike::W12, Klondike::W13}) ToBack(id);
    } else {
        Place(Klondike::W13, x, y, Stack::Type::Discard);
        Place(Klondike::W12, x + s, y, Stack::Type::Discard);
        Place(Klondike::W11, x + 2 * s, y, Stack::Type::Discard);
        for (int32_t id : {Klondike::W13, Klondike::W12, Klondike::W11}) ToFront(id);
    }
}

// Where the rows lie for a card height `h` on a table `H` high (y of the card's centre).
int32_t PortraitTopY(int32_t H, int32_t h) {
    return H / 2 - ShareData::TOP_P_HEIGHT - 2 * ShareData::LAYOUT_OFFSET - h / 2 - ShareData::TOP_SCORE_HEIGHT - 40;
}
int32_t PortraitTableauY(int32_t H, int32_t h) {
    const int32_t gap = ShareData::GetReferenceScreenHeight() > ShareData::RESOURCE_SCREEN_HEIGHT ? 45 : ShareData::LAYOUT_OFFSET;
    return PortraitTopY(H, h) - h - gap;
}
int32_t LandscapeTopY(int32_t H, int32_t h) { return H / 2 - h / 2 - 20; }
int32_t LandscapeStockY(int32_t h) { return -15 - h / 2; }

// The longest pile a deal can build: every face-down card of the last column under a king-to-ace
// run.
constexpr int32_t kLongestFaceDown = Klondike::LAST_TABLEAU;
constexpr int32_t kLongestFaceUp = 13;
constexpr int32_t kEdgeMargin = 20;

// Whether cards `w` wide leave the whole table clear of the bars and the safe area: the longest
// pile fits above the menu bar at its tightest (whole indices, half face-down steps) and, in
// landscape, the foundation column and the stock stay above the bottom edge and the waste fan
// below the score panel.
bool CardWidthFits(bool isLandscape, int32_t w) {
    const int32_t H = ShareData::GetGameTableHeight(isLandscape);
    const int32_t h = CardGame::CardHeightFor(w);
    const float scale = static_cast<float>(w) / static_cast<float>(ShareData::CARD_WIDTH);
    const float drawnH = scale * static_cast<float>(ShareData::CARD_HEIGHT);
    const float index = Card::IndexStripHeight() * scale;
    const float longest = drawnH / 2 + static_cast<float>(h / 2) + static_cast<float>(kLongestFaceUp - 1) * index +
                          static_cast<float>(kLongestFaceDown) * Stack::FaceDownSpacingFor(isLandscape) * 0.5f;
    const float top = static_cast<float>((isLandscape ? LandscapeTopY(H, h) : PortraitTableauY(H, h)) + h / 2);
    if (top - longest < ShareData::MenuBarTopY(isLandscape)) return false;
    if (!isLandscape) return true;
    const float bottom = ShareData::SafeBottomY(true) + kEdgeMargin;
    const int32_t lastFoundation = LandscapeTopY(H, h) - (h + 8) * 3;
    if (static_cast<float>(lastFoundation - h / 2) < bottom) return false;
    if (static_cast<float>(LandscapeStockY(h) - h / 2) < bottom) return false;
    const int32_t panelBottom = H / 2 - ShareData::SCORE_PANEL_L_HEIGHT - ShareData::SafeInsets().top;
    return h <= panelBottom;  // the fan's top edge lies h above the middle
}

}  // namespace

void Klondike::SetStacks(bool isLandscape) {
    SetUpCardWidth(isLandscape, 7, 13, 5);
    // Smaller cards where the screen is too short for the longest pile at the full width.
    int32_t fit = Card::width;
    while (fit > Card::width / 2 && !CardWidthFits(isLandscape, fit)) --fit;
    if (fit != Card::width) SetCardWidth(fit);
    const int32_t W = ShareData::GetGameTableWidth(isLandscape);
    const int32_t H = ShareData::GetGameTableHeight(isLandscape);
    const int32_t w = Card::width;
    const int32_t h = Card::height;
    const bool L = ShareData::IsLeftHand();
    const int32_t s = w / 3;

    if (!isLandscape) {
        const int32_t g = SetUpHorizontalSpacing(false, 7, 8);
        const int32_t X = 3 * (g + w);
        auto column = [&](int32_t k) { return (g + w) * k - X; };
        const int32_t yTop = PortraitTopY(H, h);

        Place(STOCK, L ? -X : X, yTop, Stack::Type::Main);
        for (int32_t i = 0; i < 4; ++i)
            Place(FIRST_FOUNDATION + i, L ? X - (g + w) * i : -X + (g + w) * i, yTop, Stack::Type::Foundation);
        PlaceWaste(L ? column(1) : column(5), yTop, s, L);

        const int32_t yTableau = PortraitTableauY(H, h);
        for (int32_t i = 0; i <= LAST_TABLEAU; ++i) Place(i, column(i), yTableau, Stack::Type::Tableau);
        return;
    }

    const int32_t g = SetUpHorizontalSpacing(true, 11, 12);
    const int32_t c = W / 2 - 2 * g - w / 2 - 10;
    const int32_t xs = L ? -c : c;
    Place(STOCK, xs, LandscapeStockY(h), Stack::Type::Main);
    PlaceWaste(xs, h / 2, s, L);

    const int32_t yTop = LandscapeTopY(H, h);
    for (int32_t i = 0; i < 4; ++i) Place(FIRST_FOUNDATION + i, L ? c : -c, yTop - (h + 8) * i, Stack::Type::Foundation);
    for (int32_t i = 0; i <= LAST_TABLEAU; ++i) Place(i, (g + w) * i - 3 * (g + w), yTop, Stack::Type::Tableau);
}

}  // namespace Quen
