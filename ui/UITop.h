#pragma once
// UITop is the score bar: score, time and steps of the game in progress, refreshed every frame
// from the table's score record. In portrait it runs along the top of the screen (below a
// cut-out); in landscape it is a small panel in the free top corner on the stock's side, so it
// moves when the player changes hands. Its colour follows the theme, like the menu bar's. A fixed
// view. Main thread only.
#include <string_view>

#include "ui/UIView.h"

namespace Eng {
class Node;
class Text;
}  // namespace Eng

namespace Quen {

class UITop : public UIView {
public:
    static constexpr std::string_view kViewName = Templates::kUITop;
    // The children it needs (checked by every build of its template).
    static constexpr std::string_view kParts[] = {
        "Bar",
        "Bar/Score/Value",
        "Bar/Time/Value",
        "Bar/Steps/Value",
    };

    Eng::Text* pScoreText = nullptr;  // "Bar/Score/Value"
    Eng::Text* pTimeText = nullptr;   // "Bar/Time/Value"
    Eng::Text* pStepText = nullptr;   // "Bar/Steps/Value"

    UIType GetUIType() const override { return UIType::Fixed; }
    void Init() override;
    void Layout() override;
    void Update(float dt) override;

private:
    void UpdateBarColor();

    Eng::Node* bar_ = nullptr;
    Eng::Node* columns_[3] = {};  // score, time, steps
};

}  // namespace Quen
