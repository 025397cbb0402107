#pragma once
// Eng::Screen: the game's frame in pixels, its density and safe area, the screen orientation the
// game sets, the device orientation it polls, the back key, pause/resume notices and the target
// frame rate. On the desktop the frame turns when the orientation changes between portrait and
// landscape (width and height swap), the device orientation is simulated (a key, the script
// driver, tests), and a safe area can be simulated. Main thread only.
#include <functional>
#include <optional>

#include "engine/Component.h"
#include "engine/Platform.h"

namespace Eng {

// Values as the platform reports them (unknown 0).
enum class ScreenOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4 };
enum class DeviceOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, FaceUp = 5, FaceDown = 6 };

inline bool IsLandscape(ScreenOrientation o) {
    return o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
}

class Screen {
public:
    explicit Screen(Platform* p = nullptr);
    void SetPlatform(Platform* p);

    int Width() const { return metrics_.width; }
    int Height() const { return metrics_.height; }
    float Dpi() const { return dpiOverride_ ? *dpiOverride_ : metrics_.dpi; }
    // Pixels, top-left origin. The simulated area when one is set, else the platform's.
    RectF SafeArea() const;
    void SetSimulatedSafeArea(RectF area) { safeOverride_ = area; }
    void ClearSimulatedSafeArea() { safeOverride_.reset(); }
    void SetSimulatedDpi(float dpi) { dpiOverride_ = dpi; }

    // Sets the frame size (the platform keeps the window's fit on the desktop).
    void SetSize(int width, int height);

    ScreenOrientation Orientation() const { return orientation_; }
    // Turns the screen: when the kind changes between portrait and landscape the frame's width
    // and height swap. Unknown is ignored.
    void SetOrientation(ScreenOrientation o);

    DeviceOrientation GetDeviceOrientation() const { return device_; }
    void SetDeviceOrientation(DeviceOrientation o) { device_ = o; }
    // Portrait -> LandscapeLeft -> PortraitUpsideDown -> LandscapeRight -> Portrait (what the
    // desktop's turn key does; the app maps the key).
    void TurnDevice();

    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    bool IsPaused() const { return paused_; }
    bool BackPressed() const { return backThisFrame_; }  // in the current frame
    // A view that takes the back key itself (a full-screen ad) clears it from onBack, so the
    // game's own back handling does not see this press.
    void ConsumeBack() { backThisFrame_ = false; }
    Signal<> onBack;
    Signal<bool> onPause;  // true: went to the background; false: came back
    Signal<> onResize;

    // Engine side: refresh metrics from the platform (returns whether the size changed), and
    // the notices.
    bool Refresh();
    void BeginFrame() { backThisFrame_ = false; }
    void NotifyBack();
    void NotifyPause(bool paused);

private:
    Platform* platform_ = nullptr;
    ScreenMetrics metrics_;
    std::optional<RectF> safeOverride_;
    std::optional<float> dpiOverride_;
    ScreenOrientation orientation_ = ScreenOrientation::Portrait;
    DeviceOrientation device_ = DeviceOrientation::Portrait;
    int targetFrameRate_ = 60;
    bool paused_ = false;
    bool backThisFrame_ = false;
};

}  // namespace Eng
