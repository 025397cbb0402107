#pragma once
// UIStatistics shows the player's results as a table: one column for all games, one for draw one
// and one for draw three; rows from games played down to the total score. The reset button asks
// first (a yes/no message box) and clears both difficulties on yes.
//
// A sliding dialog that leaves the views below it open (it opens over the settings).
// Main thread only.
#include <string_view>

#include "ui/UIDialog.h"

namespace Eng {
class Button;
class Node;
}  // namespace Eng

namespace Quen {

class DataStatistics;
struct SuitStatistics;
class UIStatisticsItem;

// The profile's statistics record (PlayerManager's).
DataStatistics& ProfileStatistics();

class UIStatistics : public UIDialog {
public:
    static constexpr std::string_view kViewName = Templates::kUIStatistics;
    // The children it needs (checked by every build of its template).
    static constexpr std::string_view kParts[] = {
        "Mask",
        "Panel",
        "Panel/TopBar/CloseButton",
        "Panel/TopBar/Title",
        "Panel/Table",
        "Panel/Table/All",
        "Panel/Table/Draw1",
        "Panel/Table/Draw3",
        "Panel/ResetButton",
    };

    Eng::Node* gridTrans = nullptr;  // "Panel/Table"
    Eng::Button* resetButton = nullptr;  // "Panel/ResetButton"
    DataStatistics* statistics = nullptr;
    UIStatisticsItem* all = nullptr;    // "Panel/Table/All"
    UIStatisticsItem* draw1 = nullptr;  // "Panel/Table/Draw1"
    UIStatisticsItem* draw3 = nullptr;  // "Panel/Table/Draw3"

    UIMode GetUIMode() const override { return UIMode::None; }
    void Init() override;
    void Refresh() override;
    void Layout() override;

    void OnResetClick();

    // The all-difficulties figures over both records: sums, the smallest non-zero best steps and
    // best time, the largest best score.
    static SuitStatistics Combine(const SuitStatistics& a, const SuitStatistics& b);
};

}  // namespace Quen
