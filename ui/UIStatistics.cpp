#include "ui/UIStatistics.h"

#include <algorithm>

#include "data/DataStatistics.h"
#include "data/PlayerManager.h"
#include "engine/Button.h"
#include "engine/Node.h"
#include "ui/I18NManager.h"
#include "ui/UIMessageBox.h"
#include "ui/UIStartGameBox.h"
#include "ui/UIStatisticsItem.h"

namespace Quen {

namespace {

std::int32_t SmallestNonZero(std::int32_t a, std::int32_t b) {
    if (a == 0) return b;
    if (b == 0) return a;
    return std::min(a, b);
}

constexpr const char* kRowNames[] = {"Played", "Won", "WinRate", "BestSteps", "BestTime", "BestScore", "TotalScore"};
constexpr const char* kColumns[] = {"All", "Draw1", "Draw3"};

struct TableSpec {
    Eng::Vec2 panel;
    float topBar;
    float headerY;
    float firstRowY;
    float rowStep;
    float rowHeight;
    float labelLeft;    // left edge of the label column
    float labelWidth;
    float columnX[3];   // centres of the three figure columns
    float columnWidth;
    Eng::Vec2 reset;  // centre of the reset button
    Eng::Vec2 resetSize;
    bool resetIcon;
};
// Landscape has no room under the table: the reset button moves into the top bar.
// As tall as the options dialog it opens over, so that one does not peek out around it.
constexpr TableSpec kPortrait{{660, 900}, 110, 290, 220, 74, 64, -305, 225, {-15, 115, 245}, 126, {0, -360}, {420, 88}, true};
constexpr TableSpec kLandscape{{792, 540}, 90, 150, 95, 50, 46, -376, 240, {-51, 119, 289}, 166, {-276, 225}, {200, 60}, false};

}  // namespace

DataStatistics& ProfileStatistics() { return PlayerManager::Instance().GetDataStatistics(); }

SuitStatistics UIStatistics::Combine(const SuitStatistics& a, const SuitStatistics& b) {
    SuitStatistics s;
    s.gamePlayed = SaturatingAdd(a.gamePlayed, b.gamePlayed);
    s.gameWin = SaturatingAdd(a.gameWin, b.gameWin);
    s.bestSteps = SmallestNonZero(a.bestSteps, b.bestSteps);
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
    const TableSpec& t = isLandscape ? kLandscape : kPortrait;
    FitDialogPanel(uiPanel, t.panel, isLandscape, true);
    Eng::Node& root = node();
    if (Eng::Node* bar = root.Find("Panel/TopBar")) {
        bar->SetSize({t.panel.x, t.topBar});
        bar->SetAnchoredPosition({0, t.panel.y / 2 - t.topBar / 2});
        if (Eng::Node* close = bar->Find("CloseButton")) close->SetAnchoredPosition({t.panel.x / 2 - 56, 0});
        // Keeps clear of the reset button when it sits in the bar.
        if (Eng::Node* title = bar->Find("Title")) title->SetSize({t.resetIcon ? t.panel.x - 220 : t.panel.x - 460, 64});
    }
    if (!gridTrans) return;
    const float rowWidth = t.columnX[2] + t.columnWidth / 2 - t.labelLeft;
    const float rowCentre = t.labelLeft + rowWidth / 2;
    for (int r = 0; r < 7; ++r) {
        const float y = t.firstRowY - r * t.rowStep;
        if (Eng::Node* label = gridTrans->Find(std::string("Labels/") + kRowNames[r])) {
            label->SetSize({t.labelWidth, t.rowHeight});
            label->SetAnchoredPosition({t.labelLeft + t.labelWidth / 2, y});
        }
        if (Eng::Node* stripe = gridTrans->Find("Stripes/Row" + std::to_string(r))) {
            stripe->SetSize({rowWidth + 20, t.rowHeight});
            stripe->SetAnchoredPosition({rowCentre, y});
        }
    }
    for (int c = 0; c < 3; ++c) {
        Eng::Node* column = gridTrans->Find(kColumns[c]);
        if (!column) continue;
        column->SetAnchoredPosition({t.columnX[c], 0});
        if (Eng::Node* header = column->Find("Header")) {
            header->SetSize({t.columnWidth, 44});
            header->SetAnchoredPosition({0, t.headerY});
        }
        for (int r = 0; r < 7; ++r)
            if (Eng::Node* cell = column->Find(kRowNames[r])) {
                cell->SetSize({t.columnWidth - 8, t.rowHeight});
                cell->SetAnchoredPosition({0, t.firstRowY - r * t.rowStep});
            }
    }
    if (resetButton) {
        Eng::Node* reset = resetButton->GetNode();
        reset->SetAnchoredPosition(t.reset);
        reset->SetSize(t.resetSize);
        if (Eng::Node* icon = reset->Find("Icon")) icon->SetActive(t.resetIcon);
        if (Eng::Node* label = reset->Find("Label"))
            label->SetOffsets({t.resetIcon ? 84.0f : 16.0f, 12}, {t.resetIcon ? -24.0f : -16.0f, -6});
    }
}

void UIStatistics::OnResetClick() {
    const std::string question = I18NManager::Instance().Localize("statistice.resetConfirm");
    Eng::NodeRef self(GetNode());
    UIMessageBox::Show(
        UIMessageBoxStyle::YN, question,
        [self, this] {
            if (!self || !statistics) return;
            statistics->Reset();
            Refresh();
        },
        nullptr);
}

}  // namespace Quen
