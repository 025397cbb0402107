#pragma once
// DeviceOrientationChange polls the device orientation and the screen size every CheckDelay
// seconds and reports changes: OnOrientationChange when the device has turned to another upright
// orientation (portrait, upside-down, landscape-left or -right; lying flat or unknown keeps the
// last upright one), OnResolutionChange when the screen size changed. It only reports; the
// application controller decides whether the screen turns and the table is laid out again.
//
// A component on a persistent node of the main scene; it polls from the moment it is added
// until its node is destroyed. A change shorter than one interval can be missed; a change is
// reported once, at the first check that sees it. The last upright orientation is kept per
// context (Orientation()). Main thread only.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Screen.h"
#include "engine/Task.h"

namespace Quen {

class DeviceOrientationChange : public Eng::Component {
public:
    static constexpr float CheckDelay = 0.15f;  // seconds between checks

    Eng::Signal<> OnResolutionChange;
    Eng::Signal<> OnOrientationChange;
    Eng::Vec2 resolution;  // the last screen size seen, pixels
    bool isAlive = false;

    // The last upright device orientation the poller of this context has seen.
    static Eng::DeviceOrientation Orientation();
    // A poller runs and the device has turned to an upright orientation it has not reported yet.
    static bool TurnPending();

    void Awake() override;
    void OnDestroy() override;

private:
    Eng::Task Poll();
    Eng::TaskRunner runner_;
};

}  // namespace Quen
