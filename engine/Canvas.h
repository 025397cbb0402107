#pragma once
// Eng::Canvas makes its node a UI root drawn over the whole screen. Its children are laid out
// in reference units: the canvas scales them so that a reference resolution (for example
// 720 x 1280) fills the screen, blending between matching the screen's width (match 0) and its
// height (match 1) geometrically. The canvas node's own position, rotation, scale and anchors
// are ignored: its rectangle is the screen divided by the scale, centred on the screen.
// Canvases directly under the scene root are drawn in ascending `SortingOrder()` (stable), so an
// ad canvas can lie over the game. Main thread only.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace Eng {

class Canvas : public Component {
public:
    Canvas() = default;
    Canvas(float refWidth, float refHeight, float match = 0.5f);

    void SetReferenceResolution(float width, float height);
    Vec2 ReferenceResolution() const { return reference_; }
    void SetMatchWidthOrHeight(float match);  // clamped to 0..1
    float MatchWidthOrHeight() const { return match_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    int SortingOrder() const { return sortingOrder_; }

    // Screen pixels per reference unit for a given screen, and for the current one.
    float ScaleFactorFor(float screenW, float screenH) const;
    float ScaleFactor() const;
    // The canvas rectangle in reference units (the screen divided by the scale factor).
    Vec2 CanvasSize() const;

private:
    Vec2 reference_{720, 1280};
    float match_ = 0.5f;
    int sortingOrder_ = 0;
};

// The scene root's children in draw order: ascending canvas sorting order (0 for nodes without
// a canvas), stable.
void RootDrawOrder(const Node& root, std::vector<Node*>& out);

// The current screen size in pixels as the transforms see it: the engine's screen when the
// current context has an engine, else 720 x 1280.
Vec2 CurrentScreenSize();

}  // namespace Eng
