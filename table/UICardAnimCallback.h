#pragma once
// UICardAnimCallback sits on a card's animated face and relays the end events of its two clips:
// "AM_Card_Show" ends with the event "OnFlipStop", "AM_Card_Shake" with "OnShakeStop". The card
// hooks both callbacks so that it returns to Idle. Main thread only.
#include <functional>

#include "engine/Component.h"

namespace Quen {

class UICardAnimCallback : public Eng::Component {
public:
    std::function<void()> flipCallback;
    std::function<void()> shakeCallback;

    void Awake() override;
    void OnDestroy() override;

    void OnFlipStop() {
        if (flipCallback) flipCallback();
    }
    void OnShakeStop() {
        if (shakeCallback) shakeCallback();
    }

private:
    bool registered_ = false;
};

}  // namespace Quen
