#pragma once
// KzDialog is the kit's own small dialog on the ad canvas, in the game's style: a mask that takes
// every touch, a panel with a title, a text and one or two buttons. The quit prompt
// ("KzQuitWindow": Exit / Cancel) and the upgrade prompt ("KzMessageDialog") are KzDialogs.
// Texts are localization keys unless given as plain text (the upgrade prompt's fixed words).
// A button closes the dialog (the node is hidden, to be shown again) and then runs its action.
// Main thread only.
#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"

namespace Eng { class Node; }

namespace Kz {

class KzDialog : public Eng::Component {
public:
    struct Content {
        std::string title;          // key, or text when `plainText`
        std::string body;
        std::string okLabel;        // "OkButton"
        std::string cancelLabel;    // "CancelButton"; empty: no cancel button
        bool plainText = false;
    };
    static constexpr std::string_view kOkButton = "Panel/OkButton";
    static constexpr std::string_view kCancelButton = "Panel/CancelButton";

    // Makes (or finds) the named dialog under `canvas` and fills it.
    static KzDialog* Make(Eng::Node* canvas, const std::string& name, const Content& content);

    void Open(std::function<void()> onOk, std::function<void()> onCancel);
    void Close();
    bool IsOpen() const;
    void Press(bool ok);

    void Update(float dt) override;

private:
    void Build(const Content& content);
    void Layout();

    std::function<void()> onOk_, onCancel_;
    bool hasCancel_ = true;
    Eng::Vec2 laidOutFor_{-1, -1};
};

}  // namespace Kz
