/*
 * Shows the player's results for draw one, draw three and both together, and lets the player clear
 * them. Init finds the three items and keeps a pointer to the profile's statistics, so it has to
 * run before Refresh, which does nothing while that pointer is null. Refresh reads the two stored
 * records and derives the combined one on the spot. A confirmed reset clears the statistics and
 * goes through Refresh again.
 */
#include "ui/UIStatistics.h"

#include <algorithm>

#include "data/DataStatistics.h"
#include "data/PlayerManager.h"
#include "engine/Button.h"
#include "engine/Node.h"
#include "ui/I18NManager.h"
#include "ui/UDMessageBox.h"
#include "ui/UIManager.h"
#include "ui/DialogFit.h"
#include "ui/UIStatisticsItem.h"

namespace Quen {

namespace {

// Zero stands for no record yet, so a plain minimum would let it win: 0 and 120 give 120, 95 and
// 120 give 95, and two zeros stay 0.
std::int32_t SmallestNonZero(std::int32_t a, std::int32_t b) {
    if (a == 0) return b;
    if (b == 0) return a;
    return std::min(a, b);
}

}  // namespace

DataStatistics& ProfileStatistics() { return PlayerManager::Instance().GetDataStatistics(); }

SuitStatistics UIStatistics::Combine(const SuitStatistics& a, const SuitStatistics& b) {
    SuitStatistics s;
    s.gamePlayed = SaturatingAdd(a.gamePlayed, b.gamePlayed);
    s.gameWin = SaturatingAdd(a.gameWin, b.gameWin);
    s.bestSteps = SmallestNonZero(a.bestSteps, b.bestSteps);
    // The extra 0 is a floor: bests of -20 and -5 would combine to 0.
    s.bestScore = std::max({a.bestScore, b.bestScore, 0});
    s.totalScore = SaturatingAdd(a.totalScore, b.totalScore);
    s.bestTime = SmallestNonZero(a.bestTime, b.bestTime);
    return s;
}

void UIStatistics::Init() {
    UIDialog::Init();
    Eng::Node& root = node();
    gridTrans = root.Find("Panel/Table");
    statistics = &ProfileStatistics();
    auto item = [&](const char* name) -> UIStatisticsItem* {
        Eng::Node* n = gridTrans ? gridTrans->Find(name) : nullptr;
        return n ? n->GetComponent<UIStatisticsItem>() : nullptr;
    };
    all = item("All");
    draw1 = item("Draw1");
    draw3 = item("Draw3");
    if (Eng::Node* n = root.Find("Panel/ResetButton")) resetButton = n->GetComponent<Eng::Button>();
    if (resetButton) resetButton->onClick.Add([this] { OnResetClick(); });
    I18NManager::Instance().ApplyFonts(GetNode());
}

void UIStatistics::Refresh() {
    if (!statistics) return;
    // Stands in for a null record, so its item is still set; static, so the references below stay
    // valid.
    static const SuitStatistics kEmpty;
    const SuitStatistics* one = statistics->Get(1);
    const SuitStatistics* three = statistics->Get(3);
    const SuitStatistics& s1 = one ? *one : kEmpty;
    const SuitStatistics& s3 = three ? *three : kEmpty;
    if (all) all->Set(Combine(s1, s3));
    if (draw1) draw1->Set(s1);
    if (draw3) draw3->Set(s3);
}

void UIStatistics::Layout() {
    // Landscape has no room under the table: the reset button moves into the top bar, without its
    // icon (the template's landscape blocks).
    Eng::Template::Orient(node(), isLandscape);
    if (uiPanel) FitDialogPanel(uiPanel, uiPanel->SizeDelta(), isLandscape, true);
}

void UIStatistics::OnResetClick() {
    const std::string question = I18NManager::Instance().Localize("statistice.resetConfirm");
    Eng::NodeRef self(GetNode());
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    ui->Show(std::string(Templates::kUIMessageBoxYN), UDMessageBox{question,
                                                                   [self, this] {
                                                                       // The node reference is tested first, because
                                                                       // reading the member through a destroyed dialog
                                                                       // would be invalid.
                                                                       if (!self || !statistics) return;
                                                                       statistics->Reset();
                                                                       Refresh();
                                                                   },
                                                                   nullptr});
}

}  // namespace Quen
