/*
 * Keeps an on/off switch, its visuals and its exclusive group in step. Clicks and setters end in
 * Set, which stores the value, refreshes the visuals, lets the group turn the other members off
 * and then signals the change. Toggle and group hold raw pointers to each other, so each
 * destructor detaches itself from the other side.
 */
#include "engine/Toggle.h"

#include <algorithm>

namespace Eng {

Toggle::~Toggle() {
    if (group_) group_->Unregister(this);
}

void Toggle::Awake() { ApplyVisuals(); }

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    // An exclusive group keeps one toggle on unless switching off is allowed.
    if (!on && group_ && !group_->allowSwitchOff && group_->IsActiveAndEnabled() && IsActiveAndEnabled())
        return;
    isOn_ = on;
    ApplyVisuals();
    // isOn_ is already true here, and the members that the group turns off signal before this
    // toggle does.
    if (on && group_) group_->NotifyOn(this, notify);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetGraphic(Node* checkMark) {
    graphic_ = NodeRef(checkMark);
    ApplyVisuals();
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group_ == group) return;
    if (group_) group_->Unregister(this);
    group_ = group;
    if (group_) {
        group_->Register(this);
        // A toggle that joins while on wins: members already on are turned off.
        if (isOn_) group_->NotifyOn(this, true);
    }
}

void Toggle::SetInteractable(bool on) {
    interactable = on;
    if (!on) pressed_ = false;
    ApplyVisuals();
}

bool Toggle::Press() {
    if (!interactable || !IsActiveAndEnabled() || GetNode()->IsDestroying()) return false;
    Set(!isOn_, true);
    return true;
}

void Toggle::OnPointerDown(const PointerEvent&) {
    if (!interactable) return;
    pressed_ = true;
    ApplyVisuals();
}

void Toggle::OnPointerUp(const PointerEvent&) {
    pressed_ = false;
    ApplyVisuals();
}

void Toggle::OnPointerClick(const PointerEvent&) { Press(); }

// interactable and the tints are public fields, so a refresh each frame picks up direct writes to
// them.
void Toggle::Update(float) { ApplyVisuals(); }

void Toggle::ApplyVisuals() {
    if (Node* g = graphic_.Get()) g->SetActive(isOn_);
    if (auto* gr = GetNode() ? GetNode()->GetComponent<Eng::Graphic>() : nullptr)
        gr->SetStateTint(!interactable ? disabledTint : (pressed_ ? pressedTint : Color{1, 1, 1, 1}));
}

// ---- group ----

ToggleGroup::~ToggleGroup() {
    for (Toggle* t : toggles_) t->group_ = nullptr;
}

void ToggleGroup::Register(Toggle* t) {
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) { std::erase(toggles_, t); }

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : toggles_)
        if (t->isOn_) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool old = allowSwitchOff;
    // Lifts the rule by which Set refuses to turn off a toggle of an active group; the old value
    // returns below.
    allowSwitchOff = true;
    const std::vector<Toggle*> copy = toggles_;
    for (Toggle* t : copy) t->Set(false, notify);
    allowSwitchOff = old;
}

void ToggleGroup::NotifyOn(Toggle* on, bool notify) {
    const std::vector<Toggle*> copy = toggles_;
    for (Toggle* t : copy) {
        if (t == on || !t->isOn_) continue;
        // Still a member? A callback may have removed it.
        if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) continue;
        // Written directly, since Set would refuse to turn a member off while allowSwitchOff is
        // false.
        t->isOn_ = false;
        t->ApplyVisuals();
        if (notify) t->onValueChanged.Invoke(false);
    }
}

}  // namespace Eng
