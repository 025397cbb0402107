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

// The room a panel under `canvas` may take: its size, and the margins the safe area, a bottom
// banner and, with `clearOfBars`, the bars of the orientation leave (reference units).
struct Room {
    Eng::Vec2 size;
    float side = 0, top = 0, bottom = 0;
};

Room RoomFor(const Eng::Canvas& canvas, bool landscape, bool clearOfBars) {
    Room r;
    r.size = canvas.CanvasSize();
    // Safe-area insets in reference units.
    float left = 0, top = 0, right = 0, bottom = 0;
    if (Eng::Engine* engine = Eng::CurrentEngine()) {
        const float k = canvas.ScaleFactor();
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
    r.side = std::max(left, right) + kGap;
    r.top = top + kGap;
    r.bottom = bottom + kGap;
    if (clearOfBars) {
        if (landscape) {
            r.side += kLandscapeSide;
            r.bottom += kLandscapeBottom;
        } else {
            r.top += kPortraitTop;
            r.bottom += kPortraitBottom;
        }
    }
    return r;
}

}  // namespace

void FitDialogPanel(Eng::Node* panel, Eng::Vec2 size, bool landscape, bool clearOfBars) {
    if (!panel) return;
    panel->SetSize(size);
    const auto* canvas = panel->GetComponentInParent<Eng::Canvas>();
    if (!canvas || size.x <= 0 || size.y <= 0) return;
    const Room r = RoomFor(*canvas, landscape, clearOfBars);
    const float k = std::min({1.0f, (r.size.x - 2 * r.side) / size.x, (r.size.y - r.top - r.bottom) / size.y});
    panel->SetLocalScale(std::max(k, 0.1f));
    panel->SetAnchoredPosition({0, (r.bottom - r.top) / 2});
}

Eng::Vec2 DialogRoom(const Eng::Node& panel, bool landscape, bool clearOfBars) {
    const auto* canvas = panel.GetComponentInParent<Eng::Canvas>();
    if (!canvas) return {};
    const Room r = RoomFor(*canvas, landscape, clearOfBars);
    return {r.size.x - 2 * r.side, r.size.y - r.top - r.bottom};
}

void CentreAboveBanner(Eng::Node* box) {
    if (!box) return;
    const auto* canvas = box->GetComponentInParent<Eng::Canvas>();
    const float k = canvas ? canvas->ScaleFactor() : 0.f;
    const float banner = k > 0 ? KitSeam::Instance().BannerHeight() / k : 0.f;
    box->SetAnchoredPosition({box->AnchoredPosition().x, banner / 2});
}

}  // namespace Quen
