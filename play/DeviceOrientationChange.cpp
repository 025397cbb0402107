/*
 * Polls the screen in a coroutine and signals changes of size and orientation. Awake starts Poll
 * and OnDestroy stops it; the last orientation and the number of pollers live in one
 * LastOrientation per context, which the static queries read without needing an instance.
 */
#include "play/DeviceOrientationChange.h"

#include "engine/Context.h"
#include "engine/Engine.h"

namespace Quen {

namespace {

struct LastOrientation {
    Eng::DeviceOrientation value = Eng::DeviceOrientation::Portrait;
    int pollers = 0;
};

bool IsUpright(Eng::DeviceOrientation o) {
    using D = Eng::DeviceOrientation;
    return o == D::Portrait || o == D::PortraitUpsideDown || o == D::LandscapeLeft || o == D::LandscapeRight;
}

}  // namespace

Eng::DeviceOrientation DeviceOrientationChange::Orientation() { return Eng::Single<LastOrientation>().value; }

// True from a turn until the check that reports it. Without a poller it is false, since nothing
// would take the turn up.
bool DeviceOrientationChange::TurnPending() {
    Eng::Engine* engine = Eng::CurrentEngine();
    const LastOrientation& last = Eng::Single<LastOrientation>();
    if (!engine || last.pollers == 0) return false;
    const Eng::DeviceOrientation device = engine->GetScreen().GetDeviceOrientation();
    return IsUpright(device) && device != last.value;
}

void DeviceOrientationChange::Awake() {
    isAlive = true;
    LastOrientation& last = Eng::Single<LastOrientation>();
    ++last.pollers;
    if (Eng::Engine* engine = Eng::CurrentEngine()) last.value = engine->GetScreen().GetDeviceOrientation();
    runner_.Start(Poll());
}

void DeviceOrientationChange::OnDestroy() {
    // isAlive keeps the count paired with Awake: a second call, or one without Awake, takes
    // nothing off.
    if (isAlive && Eng::Context::HasCurrent())
        if (auto* last = Eng::Context::Current().Find<LastOrientation>()) --last->pollers;
    isAlive = false;
    runner_.StopAll();
}

Eng::Task DeviceOrientationChange::Poll() {
    Eng::Engine* engine = Eng::CurrentEngine();
    if (!engine) co_return;
    Eng::Screen& screen = engine->GetScreen();
    resolution = Eng::Vec2{static_cast<float>(screen.Width()), static_cast<float>(screen.Height())};
    while (isAlive) {
        const Eng::Vec2 size{static_cast<float>(screen.Width()), static_cast<float>(screen.Height())};
        if (size.x != resolution.x || size.y != resolution.y) {
            // Stored before the signal, so listeners that read resolution get the new size.
            resolution = size;
            OnResolutionChange.Invoke();
        }
        const Eng::DeviceOrientation device = screen.GetDeviceOrientation();
        auto& last = Eng::Single<LastOrientation>().value;
        // Portrait, then flat, then portrait reports nothing; portrait, flat, landscape-left
        // reports once.
        if (IsUpright(device) && device != last) {
            last = device;
            OnOrientationChange.Invoke();
        }
        co_await Eng::Wait(CheckDelay);
    }
}

}  // namespace Quen
