#pragma once
// Eng::Button calls its onClick callbacks when it is clicked (pressed and released on it without
// a drag) while interactable. It tints its target graphic (the node's own Graphic unless set):
// pressedTint while held, disabledTint while not interactable. Main thread only.
#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Node.h"

namespace Eng {

class Button : public Component {
public:
    Signal<> onClick;
    bool interactable = true;
    Color normalTint{1, 1, 1, 1};
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    void SetInteractable(bool on);
    bool IsInteractable() const { return interactable; }
    // A graphic elsewhere (its node may be destroyed first; that is noticed).
    void SetTargetGraphic(Graphic* g);
    Graphic* TargetGraphic() const;
    bool IsPressed() const { return pressed_; }

    // Clicks it as a pointer would: runs onClick when interactable and active. Returns whether
    // it ran.
    bool Press();

    bool WantsPointer() const override { return true; }
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerClick(const PointerEvent&) override;
    void Update(float dt) override;
    void OnDisable() override;

private:
    void ApplyTint();
    NodeRef targetNode_;
    Graphic* target_ = nullptr;
    bool pressed_ = false;
};

}  // namespace Eng
