#pragma once
// UIToast shows a short text over the table for a moment (1.5 s unless told otherwise), then
// hides itself and calls the caller back. A toast shown while one is open only changes the text:
// it still disappears when the first one would have. The bubble lies near the bottom of the
// table, takes no touches, and grows with its text up to the panel's width (longer texts wrap).
// A pop-up view. Main thread only.
#include <functional>
#include <string>
#include <string_view>

#include "engine/Task.h"
#include "ui/UIView.h"

namespace Eng {
class Image;
class Node;
class Text;
}  // namespace Eng

namespace Quen {

// The data a toast is shown with.
struct UDToast {
    std::string message;
    float delay = 1.5f;  // seconds on screen
    std::function<void()> callback;
};

class UIToast : public UIView {
public:
    static constexpr std::string_view kViewName = Templates::kUIToast;
    // The children it needs (checked by every build of its template).
    static constexpr std::string_view kParts[] = {
        "Panel",
        "Panel/Bubble",
        "Panel/Bubble/Message",
    };
    static constexpr int UIToastTextLengthLimit = 300;  // characters
    static constexpr float kDefaultDelay = 1.5f;

    Eng::Text* messageText = nullptr;  // "Panel/Bubble/Message"
    Eng::Node* panelTrans = nullptr;   // "Panel": the area the bubble sits at the bottom of
    float delayHide = kDefaultDelay;
    std::function<void()> callback;

    static void Show(const std::string& message);
    static void Show(const std::string& message, float delay);
    // An empty message shows nothing.
    static void Show(const std::string& message, float delay, std::function<void()> callback);

    // The first `limit` characters (UTF-8 code points) of `text`.
    static std::string Cut(const std::string& text, int limit);

    UIType GetUIType() const override { return UIType::PopUp; }
    void Init() override;
    void Refresh() override;
    void Layout() override;
    void Active() override;
    void Hide() override;

    // The text on screen, or "" while the toast is not open.
    std::string ShownText() const;

private:
    Eng::Task HideLater(float seconds);
    void FitBubble();
    void FadeIn();
    Eng::Node* bubble_ = nullptr;
    Eng::Image* bubbleImage_ = nullptr;
    float bubbleAlpha_ = 1, textAlpha_ = 1;
    Eng::TaskRunner runner_;
};

}  // namespace Quen
