#pragma once
// UIMessageBox asks the player a question with one or two buttons and calls the caller back.
// Three templates carry it: "UIMessageBoxOK" (one button), "UIMessageBoxYN" (yes, then no) and
// "UIMessageBoxNY" (no, then yes); each is its own view instance. The OK button answers "yes".
//
// A click calls the matching callback, then the box closes: the closing animation plays and the
// box stays open for 0.5 s before it disappears. Clicks during that time are ignored, so a quick
// double tap cannot answer twice. Showing the box again while it closes reopens it.
// A pop-up view (Part of the view stack: the back key closes it without an answer). Main thread
// only.
#include <functional>
#include <string>
#include <string_view>

#include "engine/Task.h"
#include "ui/UDMessageBox.h"
#include "ui/UIView.h"

namespace Eng {
class Animator;
class Button;
class Node;
class Text;
}  // namespace Eng

namespace Quen {

class UIMessageBox : public UIView {
public:
    static constexpr std::string_view kViewName = "UIMessageBox";
    // The children it needs (checked by every build of its template).
    static constexpr std::string_view kParts[] = {
        "Box",
        "Box/Content",
        "Box/OkButton",
    };

    Eng::Button* okButton = nullptr;      // "Box/OkButton"; may be missing
    Eng::Button* cancelButton = nullptr;  // "Box/CancelButton"; may be missing
    Eng::Text* contentText = nullptr;     // "Box/Content"
    Eng::Animator* uiAnimation = nullptr;  // on the root
    Eng::Node* messageBoxTrans = nullptr;  // "Box", scaled by the opening animation
    std::function<void()> okCallback;
    std::function<void()> cancelCallback;

    // The OK style.
    static void Show(const std::string& message, std::function<void()> okCallback);
    // Shows the template of the style; an unknown style shows nothing.
    static void Show(UIMessageBoxStyle style, const std::string& message, std::function<void()> okCallback,
                     std::function<void()> cancelCallback);
    // "UIMessageBoxOK" ...; empty for an unknown style.
    static std::string TemplateName(UIMessageBoxStyle style);

    UIType GetUIType() const override { return UIType::PopUp; }
    void Init() override;
    void Refresh() override;
    void Layout() override;
    void Active() override;
    void Hide() override;

    void OnOkClick();
    void OnCancelClick();
    // The closing animation is playing.
    bool IsClosing() const;

private:
    Eng::Task CloseAfterAnimation();
    Eng::TaskRunner runner_;
    Eng::TaskId closing_ = 0;
};

}  // namespace Quen
