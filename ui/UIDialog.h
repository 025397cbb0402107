#pragma once
// UIDialog is the base of the full-screen dialogs: they slide in from the left of the table and
// out to the right. The mask behind the panel ("Mask") shows only while the dialog rests open. A
// dialog stays open (isActived) until its slide-out ends, so a closing dialog still counts as
// open. A click on "Panel/TopBar/CloseButton", when the template has one, closes the dialog.
// Main thread only.
#include <string_view>

#include "engine/Node.h"
#include "engine/Tween.h"
#include "ui/UIView.h"

namespace Quen {

class UIDialog : public UIView {
public:
    static constexpr std::string_view kViewName = "UIDialog";
    // The children it needs (checked by every build of its template).
    static constexpr std::string_view kParts[] = {
        "Mask",
        "Panel",
        "Panel/TopBar/CloseButton",
    };

    Eng::Node* uiMask = nullptr;
    Eng::Node* uiPanel = nullptr;
    float moveDuration = 0.3f;

    UIType GetUIType() const override { return UIType::Normal; }
    UIMode GetUIMode() const override { return UIMode::HideOther; }
    void Init() override;
    void Layout() override {}
    void Active() override;
    void Hide() override;

    // The dialog starts to close.
    virtual void OnClose() {}
    virtual void OnActiveAnimComplete();
    virtual void OnHideAnimComplete();

protected:
    // The width the dialog slides across: the table's width for the orientation, or the screen's
    // while the table has not been sized yet.
    float SlideWidth() const;

private:
    Eng::TweenHandle slide_;
};

}  // namespace Quen
