/*
 * Init finds the bar and its three columns and subscribes to the hand and theme messages. Layout
 * places the bar for the current orientation, keeping its figures clear of the screen's cut-outs,
 * and runs again when the hand changes while the bar is open. Update copies the table's score
 * record into the texts each frame, so no other code has to push figures here.
 */
#include "ui/UITop.h"

#include <string>

#include "data/EventManager.h"
#include "data/MsgType.h"
#include "data/SettingManager.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "table/GameScore.h"
#include "table/ShareData.h"
#include "ui/I18NManager.h"
#include "ui/UIMenu.h"

namespace Quen {

namespace {

constexpr float kBarHeight = 96;            // portrait, below the top inset
constexpr float kCornerMargin = 14;
// Landscape panel; with its margin it fills the corner the table leaves it (ShareData).
constexpr Eng::Vec2 kCornerSize{220, ShareData::SCORE_PANEL_L_HEIGHT - kCornerMargin};
constexpr float kColumnGap = 220;           // portrait: columns at -220, 0, 220

Eng::Text* TextAt(Eng::Node* root, const char* path) {
    Eng::Node* n = root ? root->Find(path) : nullptr;
    return n ? n->GetComponent<Eng::Text>() : nullptr;
}

}  // namespace

void UITop::Init() {
    bar_ = node().Find("Bar");
    const char* names[3] = {"Score", "Time", "Steps"};
    // The index decides the place in Layout: 0 is the left column in portrait and the top row in
    // landscape.
    for (int i = 0; i < 3; ++i) columns_[i] = bar_ ? bar_->Find(names[i]) : nullptr;
    pScoreText = TextAt(bar_, "Score/Value");
    pTimeText = TextAt(bar_, "Time/Value");
    pStepText = TextAt(bar_, "Steps/Value");
    // In landscape the panel sits on the stock's side, which follows the hand.
    EventManager::Instance().AddListener(MsgType::UI_Setting_LeftHand_Changed, [this](const Message&) {
        if (isActived) Layout();
    });
    EventManager::Instance().AddListener(MsgType::UI_Backdrop_Changed, [this](const Message&) { UpdateBarColor(); });
    // The message comes only on a change, so the first colour has to be fetched here.
    UpdateBarColor();
    I18NManager::Instance().ApplyFonts(GetNode());
}

void UITop::Layout() {
    if (!bar_) return;
    Eng::RectF inset{};
    if (Eng::Engine* engine = Eng::CurrentEngine()) {
        const auto* canvas = node().GetComponentInParent<Eng::Canvas>();
        // The safe area is in screen pixels and the bar in canvas units. Falling back to 1 avoids
        // dividing by zero when there is no canvas or no scale yet.
        const float k = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.0f;
        const Eng::RectF safe = engine->GetScreen().SafeArea();
        const float w = static_cast<float>(engine->GetScreen().Width());
        // Used as edge widths, not as a rectangle: x is left, y top and w right. On a screen 2400
        // wide with safe.x 90, safe.w 2220 and k 1.5, left and right are both 60.
        inset = {safe.x / k, safe.y / k, (w - safe.x - safe.w) / k, 0};
    }
    if (isLandscape) {
        const bool left = SettingManager::Instance().IsLeftHand();
        // Serves as both anchor and pivot, so the position below is simply the distance from the
        // chosen corner, positive from the left and negative from the right.
        const float side = left ? 0.0f : 1.0f;
        bar_->SetAnchors({side, 1}, {side, 1});
        bar_->SetPivot({side, 1});
        bar_->SetSize(kCornerSize);
        bar_->SetAnchoredPosition({left ? kCornerMargin + inset.x : -kCornerMargin - inset.w, -kCornerMargin - inset.y});
        const float rowH = (kCornerSize.y - 2 * kCornerMargin) / 3;
        for (int i = 0; i < 3; ++i) {
            if (!columns_[i]) continue;
            columns_[i]->SetSize(kCornerSize.x - 2 * kCornerMargin, rowH);
            // Offsets grow upwards, so row 0 gets the largest one and the score ends up on top.
            columns_[i]->SetAnchoredPosition({0, kCornerSize.y - kCornerMargin - rowH * (i + 0.5f)});
        }
    } else {
        // Wider than the screen and reaching above it, so only the rounded lower edge shows.
        bar_->SetAnchors({0, 1}, {1, 1});
        bar_->SetPivot({0.5f, 1});
        // The anchors span the screen, so 80 adds 40 on each side. With a top inset of 60 the
        // height is 196; raised by 40, the bar ends 156 below the screen's top, which leaves 96
        // under the inset.
        bar_->SetSizeDelta({80, kBarHeight + inset.y + 40});
        bar_->SetAnchoredPosition({0, 40});
        for (int i = 0; i < 3; ++i) {
            if (!columns_[i]) continue;
            columns_[i]->SetSize(200, kBarHeight - 16);
            columns_[i]->SetAnchoredPosition({kColumnGap * (i - 1), kBarHeight / 2});
        }
    }
}

void UITop::UpdateBarColor() {
    if (auto* image = bar_ ? bar_->GetComponent<Eng::Image>() : nullptr) image->color = UIMenu::BarColor();
}

void UITop::Update(float) {
    const GameScore* score = ShareData::Get().gameScore;
    // Without a score record the texts keep the last figures they showed.
    if (!score) return;
    if (pScoreText) pScoreText->SetText(std::to_string(score->GetScore()));
    if (pTimeText) pTimeText->SetText(score->TimeString());
    if (pStepText) pStepText->SetText(std::to_string(score->GetStep()));
}

}  // namespace Quen
