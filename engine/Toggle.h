#pragma once
// Eng::Toggle is an on/off switch: a click flips it (when interactable), `onValueChanged` runs
// with the new value, and its `graphic` node (a check mark) is shown while on. Toggles of one
// ToggleGroup are exclusive: turning one on turns the others off; unless allowSwitchOff, a click
// on the one that is on keeps it on. Either side may be destroyed first. Main thread only.
#include <vector>

#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Node.h"

namespace Eng {

class ToggleGroup;

class Toggle : public Component {
public:
    Toggle() = default;
    ~Toggle() override;

    Signal<bool> onValueChanged;
    bool interactable = true;
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    bool IsOn() const { return isOn_; }
    // Sets the value; notifies (and updates the group) only when it changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    // The node shown while on (may be null).
    void SetGraphic(Node* checkMark);
    Node* GraphicNode() const { return graphic_.Get(); }
    void SetGroup(ToggleGroup* group);
    ToggleGroup* Group() const { return group_; }
    void SetInteractable(bool on);

    // Clicks it as a pointer would; returns whether the click was taken.
    bool Press();

    bool WantsPointer() const override { return true; }
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerClick(const PointerEvent&) override;
    void Update(float dt) override;
    void Awake() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ApplyVisuals();
    bool isOn_ = false;
    bool pressed_ = false;
    NodeRef graphic_;
    ToggleGroup* group_ = nullptr;
};

class ToggleGroup : public Component {
public:
    ~ToggleGroup() override;
    bool allowSwitchOff = false;

    const std::vector<Toggle*>& Toggles() const { return toggles_; }
    Toggle* ActiveToggle() const;  // the first that is on, or null
    bool AnyTogglesOn() const { return ActiveToggle() != nullptr; }
    void SetAllTogglesOff(bool notify = true);

private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    void NotifyOn(Toggle* t, bool notify);  // turns the others off
    std::vector<Toggle*> toggles_;
};

}  // namespace Eng
