/*
 * Awake finds the seven figure texts by child name, and both Set overloads write through those
 * pointers, the record overload by turning its figures into strings for the other, so nothing
 * appears until Awake has run.
 */
#include "ui/UIStatisticsItem.h"

#include "data/SuitStatistics.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "table/GameScore.h"

namespace Quen {

namespace {

Eng::Text* TextAt(Eng::Node& n, const char* name) {
    Eng::Node* c = n.Find(name);
    return c ? c->GetComponent<Eng::Text>() : nullptr;
}

// A child the template lacks leaves its pointer null; skipping it here lets the rest of the column
// still fill.
void Put(Eng::Text* t, const std::string& s) {
    if (t) t->SetText(s);
}

}  // namespace

void UIStatisticsItem::Awake() {
    Eng::Node& n = node();
    gameTimeText = TextAt(n, "Played");
    winText = TextAt(n, "Won");
    winRateText = TextAt(n, "WinRate");
    bestStepText = TextAt(n, "BestSteps");
    bestTimeText = TextAt(n, "BestTime");
    bestScoreText = TextAt(n, "BestScore");
    totalScoreText = TextAt(n, "TotalScore");
}

void UIStatisticsItem::Set(const SuitStatistics& s) {
    // All seven arguments are strings, so two in the wrong order would still compile and show
    // under each other's heading.
    Set(std::to_string(s.gamePlayed), std::to_string(s.gameWin), s.WinRateText(), std::to_string(s.bestSteps),
        GameScore::FormatTime(s.bestTime), std::to_string(s.bestScore), std::to_string(s.totalScore));
}

void UIStatisticsItem::Set(const std::string& played, const std::string& won, const std::string& winRate,
                           const std::string& bestSteps, const std::string& bestTime, const std::string& bestScore,
                           const std::string& totalScore) {
    Put(gameTimeText, played);
    Put(winText, won);
    Put(winRateText, winRate);
    Put(bestStepText, bestSteps);
    Put(bestTimeText, bestTime);
    Put(bestScoreText, bestScore);
    Put(totalScoreText, totalScore);
}

}  // namespace Quen
