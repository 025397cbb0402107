/*
 * Keeps a copy of the platform's frame metrics and turns platform events into state and signals.
 * Size changes go out to the platform and come back through Refresh, which stores the new metrics
 * and invalidates node transforms before firing onResize, so listeners see the new size.
 */
#include "engine/Screen.h"

#include "engine/Node.h"

namespace Eng {

Screen::Screen(Platform* p) { SetPlatform(p); }

void Screen::SetPlatform(Platform* p) {
    platform_ = p;
    if (!platform_) return;
    metrics_ = platform_->Metrics();
    // A square frame counts as portrait. The starting state is set here without firing onResize.
    const bool land = metrics_.width > metrics_.height;
    orientation_ = land ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
    device_ = land ? DeviceOrientation::LandscapeLeft : DeviceOrientation::Portrait;
    Node::InvalidateAllTransforms();
}

RectF Screen::SafeArea() const { return safeOverride_ ? *safeOverride_ : metrics_.safeArea; }

bool Screen::Refresh() {
    if (!platform_) return false;
    const ScreenMetrics m = platform_->Metrics();
    const bool changed = m.width != metrics_.width || m.height != metrics_.height;
    metrics_ = m;
    if (changed) {
        Node::InvalidateAllTransforms();
        onResize.Invoke();
    }
    return changed;
}

void Screen::SetSize(int width, int height) {
    if (!platform_ || width <= 0 || height <= 0) return;
    platform_->SetFrameSize(width, height);
    Refresh();
}

void Screen::SetOrientation(ScreenOrientation o) {
    if (o == ScreenOrientation::Unknown) return;
    orientation_ = o;
    const bool wantLand = IsLandscape(o);
    const bool isLand = Width() > Height();
    // A 1080x1920 frame set to LandscapeLeft becomes 1920x1080; going from Portrait to
    // PortraitUpsideDown keeps the size, and a square frame has nothing to swap.
    if (wantLand != isLand && Width() != Height()) SetSize(Height(), Width());
}

void Screen::TurnDevice() {
    switch (device_) {
        case DeviceOrientation::Portrait: device_ = DeviceOrientation::LandscapeLeft; break;
        case DeviceOrientation::LandscapeLeft: device_ = DeviceOrientation::PortraitUpsideDown; break;
        case DeviceOrientation::PortraitUpsideDown: device_ = DeviceOrientation::LandscapeRight; break;
        default: device_ = DeviceOrientation::Portrait; break;
    }
}

void Screen::NotifyBack() {
    // Set before the signal, so a listener's ConsumeBack() sticks.
    backThisFrame_ = true;
    onBack.Invoke();
}

void Screen::NotifyPause(bool paused) {
    // Repeated notices are dropped, so onPause fires on changes only.
    if (paused_ == paused) return;
    paused_ = paused;
    onPause.Invoke(paused);
}

}  // namespace Eng
