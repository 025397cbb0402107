#pragma once
// UIStatisticsItem is one column of the statistics table (all games, draw one or draw three):
// seven figures, from games played down to the total score. Filled by UIStatistics.
// Main thread only.
#include <string>

#include "engine/Component.h"

namespace Eng {
class Text;
}

namespace Quen {

struct SuitStatistics;

class UIStatisticsItem : public Eng::Component {
public:
    Eng::Text* gameTimeText = nullptr;  // "Played": games played
    Eng::Text* winText = nullptr;       // "Won"
    Eng::Text* winRateText = nullptr;   // "WinRate"
    Eng::Text* bestStepText = nullptr;  // "BestSteps"
    Eng::Text* bestTimeText = nullptr;  // "BestTime"
    Eng::Text* bestScoreText = nullptr; // "BestScore"
    Eng::Text* totalScoreText = nullptr;  // "TotalScore"

    void Awake() override;
    // The record of one difficulty.
    void Set(const SuitStatistics& s);
    // Texts as given (the all-difficulties column is computed by the dialog).
    void Set(const std::string& played, const std::string& won, const std::string& winRate,
             const std::string& bestSteps, const std::string& bestTime, const std::string& bestScore,
             const std::string& totalScore);
};

}  // namespace Quen
