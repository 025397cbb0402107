#pragma once
// UITheme lists the themes with a preview each and applies the one the player taps: it becomes
// the theme in use (stored) and "UI_Backdrop_Changed" tells the menu bar to redraw the table. A
// locked theme's tap does nothing, and so does a tap on the theme already in use.
//
// The entries are made once, in Init, from the entry template, one per theme of the profile's
// list in its order; each opening fills them again (themes added later get no entry).
// A sliding dialog that hides the views below it. Main thread only.
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "ui/UIDialog.h"

namespace Eng {
class Node;
}

namespace Quen {

class DataThemeList;
class UIThemeItem;

// The profile's theme list (PlayerManager's).
DataThemeList& ProfileThemeList();

class UITheme : public UIDialog {
public:
    static constexpr std::string_view kViewName = Templates::kUITheme;
    // The children it needs (checked by every build of its template).
    static constexpr std::string_view kParts[] = {
        "Mask",
        "Panel",
        "Panel/TopBar/CloseButton",
        "Panel/Grid",
    };

    Eng::Node* gridTrans = nullptr;  // "Panel/Grid"
    Eng::Node* itemObj = nullptr;    // the hidden entry template in the grid
    std::int32_t currentSelectedId = 0;
    std::map<std::int32_t, UIThemeItem*> itemDict;

    UIMode GetUIMode() const override { return UIMode::HideOther; }
    void Init() override;
    void Refresh() override;
    void Layout() override;

    void UpdateItemSelected(std::int32_t id);
    void OnItemClickCallback(std::int32_t id);

private:
    void LoadItems();
    void Apply();

    DataThemeList* themeList_ = nullptr;
    std::vector<UIThemeItem*> items_;  // list order
};

}  // namespace Quen
