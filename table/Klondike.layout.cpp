// Klondike: where the 15 stacks lie for portrait or landscape, right- or left-handed.
#include "engine/Node.h"
#include "table/Card.h"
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

}  // namespace

void Klondike::SetStacks(bool isLandscape) {
    SetUpCardWidth(isLandscape, 7, 13, 5);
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
        const int32_t yTop = H / 2 - ShareData::TOP_P_HEIGHT - 2 * ShareData::LAYOUT_OFFSET - h / 2 -
                             ShareData::TOP_SCORE_HEIGHT - 40;

        Place(STOCK, L ? -X : X, yTop, Stack::Type::Main);
        for (int32_t i = 0; i < 4; ++i)
            Place(FIRST_FOUNDATION + i, L ? X - (g + w) * i : -X + (g + w) * i, yTop, Stack::Type::Foundation);
        PlaceWaste(L ? column(1) : column(5), yTop, s, L);

        const int32_t yTableau = ShareData::GetReferenceScreenHeight() > ShareData::RESOURCE_SCREEN_HEIGHT
                                     ? yTop - h - 45
                                     : yTop - h - ShareData::LAYOUT_OFFSET;
        for (int32_t i = 0; i <= LAST_TABLEAU; ++i) Place(i, column(i), yTableau, Stack::Type::Tableau);
        return;
    }

    const int32_t g = SetUpHorizontalSpacing(true, 11, 12);
    const int32_t c = W / 2 - 2 * g - w / 2 - 10;
    const int32_t xs = L ? -c : c;
    Place(STOCK, xs, -15 - h / 2, Stack::Type::Main);
    PlaceWaste(xs, h / 2, s, L);

    const int32_t yTop = H / 2 - h / 2 - 20;
    for (int32_t i = 0; i < 4; ++i) Place(FIRST_FOUNDATION + i, L ? c : -c, yTop - (h + 8) * i, Stack::Type::Foundation);
    for (int32_t i = 0; i <= LAST_TABLEAU; ++i) Place(i, (g + w) * i - 3 * (g + w), yTop, Stack::Type::Tableau);
}

}  // namespace Quen
