/*
 * Computes the scale between reference units and screen pixels, and orders the root's children for
 * drawing. ScaleFactor and CanvasSize both feed the current screen size to ScaleFactorFor, so they
 * agree. Changing the reference or the match invalidates node transforms, since layout depends on
 * the scale.
 */
#include "engine/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Node.h"

namespace Eng {

Canvas::Canvas(float refWidth, float refHeight, float match) : reference_{refWidth, refHeight} {
    match_ = std::clamp(match, 0.0f, 1.0f);
}

void Canvas::SetReferenceResolution(float width, float height) {
    reference_ = {width, height};
    Node::InvalidateAllTransforms();
}

void Canvas::SetMatchWidthOrHeight(float match) {
    match_ = std::clamp(match, 0.0f, 1.0f);
    Node::InvalidateAllTransforms();
}

float Canvas::ScaleFactorFor(float screenW, float screenH) const {
    // A factor of 1 for empty sizes keeps the logarithms finite and CanvasSize's division valid.
    if (reference_.x <= 0 || reference_.y <= 0 || screenW <= 0 || screenH <= 0) return 1;
    const float lw = std::log2(screenW / reference_.x);
    const float lh = std::log2(screenH / reference_.y);
    // Blending logarithms blends the ratios geometrically: 1440 x 1280 against 720 x 1280 gives lw
    // 1 and lh 0, so match 0.5 yields 2^0.5, about 1.41.
    return std::exp2(lw + (lh - lw) * match_);
}

float Canvas::ScaleFactor() const {
    const Vec2 s = CurrentScreenSize();
    return ScaleFactorFor(s.x, s.y);
}

Vec2 Canvas::CanvasSize() const {
    const Vec2 s = CurrentScreenSize();
    const float f = ScaleFactorFor(s.x, s.y);
    return {s.x / f, s.y / f};
}

Vec2 CurrentScreenSize() {
    if (Engine* e = CurrentEngine()) {
        const Screen& s = e->GetScreen();
        return {static_cast<float>(s.Width()), static_cast<float>(s.Height())};
    }
    return {720, 1280};
}

}  // namespace Eng

namespace Eng {

void RootDrawOrder(const Node& root, std::vector<Node*>& out) {
    out.clear();
    bool sorted = true;
    int last = -(1 << 30);
    for (auto& ch : root.Children()) {
        const int o = ch->GetCanvas() ? ch->GetCanvas()->SortingOrder() : 0;
        if (o < last) sorted = false;
        last = o;
        out.push_back(ch.get());
    }
    // Equal orders leave the flag set, so the sort is skipped when children already ascend.
    if (sorted) return;
    std::stable_sort(out.begin(), out.end(), [](Node* a, Node* b) {
        const int oa = a->GetCanvas() ? a->GetCanvas()->SortingOrder() : 0;
        const int ob = b->GetCanvas() ? b->GetCanvas()->SortingOrder() : 0;
        return oa < ob;
    });
}

}  // namespace Eng
