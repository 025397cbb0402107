#include "ui/DialogFit.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Screen.h"
#include "table/KitSeam.h"

namespace Quen {

namespace {

// What the menu and score bars take from each edge, with a gap (reference units; the bars add
// the safe-area insets to these). Landscape keeps both sides clear of the score corner.
constexpr float kGap = 12;
constexpr float kPortraitTop = 96, kPortraitBottom = 132;
constexpr float kLandscapeBottom = 134, kLandscapeSide = 234;

}  // namespace

void FitDialogPanel(Eng::Node* panel, Eng::Vec2 size, bool landscape, bool clearOfBars) {
    if (!panel) return;
    panel->SetSize(size);
    const auto* canvas = panel->GetComponentInParent<Eng::Canvas>();
    if (!canvas || size.x <= 0 || size.y <= 0) return;
    const Eng::Vec2 room = canvas->CanvasSize();
    // Safe-area insets in reference units.
    float left = 0, top = 0, right = 0, bottom = 0;
    if (Eng::Engine* engine = Eng::CurrentEngine()) {
        const float k = canvas->ScaleFactor();
        const Eng::RectF safe = engine->GetScreen().SafeArea();
        const float w = static_cast<float>(engine->GetScreen().Width());
        const float h = static_cast<float>(engine->GetScreen().Height());
        if (k > 0) {
            left = safe.x / k;
            top = safe.y / k;
            right = (w - safe.x - safe.w) / k;
            // A banner at the bottom lies above every view: the bars sit on it, and so must the panel.
            bottom = (h - safe.y - safe.h + KitSeam::Instance().BannerHeight()) / k;
        }
    }
    float side = std::max(left, right) + kGap;
    top += kGap;
    bottom += kGap;
    if (clearOfBars) {
        if (landscape) {
            side += kLandscapeSide;
            bottom += kLandscapeBottom;
        } else {
            top += kPortraitTop;
            bottom += kPortraitBottom;
        }
    }
    const float k = std::min({1.0f, (room.x - 2 * side) / size.x, (room.y - top - bottom) / size.y});
    panel->SetLocalScale(std::max(k, 0.1f));
    panel->SetAnchoredPosition({0, (bottom - top) / 2});
}

}  // namespace Quen
