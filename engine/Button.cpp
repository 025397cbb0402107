/*
 * Turns pointer hooks and the interactable flag into one of three tints on the target graphic.
 * Clicks and code both reach onClick through Press, which does the gating.
 */
#include "engine/Button.h"

namespace Eng {

void Button::SetInteractable(bool on) {
    interactable = on;
    if (!on) pressed_ = false;
    ApplyTint();
}

void Button::SetTargetGraphic(Graphic* g) {
    target_ = g;
    targetNode_ = NodeRef(g ? g->GetNode() : nullptr);
    ApplyTint();
}

Graphic* Button::TargetGraphic() const {
    // Once a graphic is set, a dead node yields null and not the button's own Graphic.
    if (target_) return targetNode_ ? target_ : nullptr;
    return GetNode()->GetComponent<Graphic>();
}

void Button::ApplyTint() {
    Graphic* g = TargetGraphic();
    if (!g) return;
    g->SetStateTint(!interactable ? disabledTint : (pressed_ ? pressedTint : normalTint));
}

bool Button::Press() {
    if (!interactable || !IsActiveAndEnabled() || GetNode()->IsDestroying()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerDown(const PointerEvent&) {
    if (!interactable) return;
    pressed_ = true;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEvent&) {
    pressed_ = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEvent&) { Press(); }

// Reapplied every frame because interactable and the tints are public fields, writable without a
// setter.
void Button::Update(float) { ApplyTint(); }

void Button::OnDisable() {
    pressed_ = false;
    ApplyTint();
}

}  // namespace Eng
