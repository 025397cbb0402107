#pragma once
// UILanguages lists the supported languages by their own names and switches to the one the
// player taps; tapping the language in use changes nothing and leaves the list open. A change
// re-renders every key-bound text at once (the localization tables do that); the list then
// closes.
//
// The entries are made once, in Init, from the hidden entry template, in the supported order.
// A sliding dialog that leaves the views below it open. Main thread only.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ui/UIDialog.h"

namespace Eng {
class Node;
}

namespace Quen {

class UILanguagesItem;

class UILanguages : public UIDialog {
public:
    static constexpr std::string_view kViewName = Templates::kUILanguages;
    // The children it needs (checked by every build of its template).
    static constexpr std::string_view kParts[] = {
        "Mask",
        "Panel",
        "Panel/TopBar/CloseButton",
        "Panel/Grid",
    };

    Eng::Node* gridTrans = nullptr;  // "Panel/Grid"
    Eng::Node* itemObj = nullptr;    // "Panel/Grid/Item", the hidden entry template
    std::string currentSelectedId;
    std::map<std::string, UILanguagesItem*> itemDict;

    UIMode GetUIMode() const override { return UIMode::None; }
    void Init() override;
    void Layout() override;

    void OnItemSelected(const std::string& id);
    // Ticks the entry of `language` only.
    void UpdateSelected(const std::string& language);

private:
    std::vector<UILanguagesItem*> items_;  // supported order
};

}  // namespace Quen
