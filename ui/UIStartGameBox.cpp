#include "ui/UIStartGameBox.h"

#include <algorithm>

#include "data/EventManager.h"
#include "data/MsgType.h"
#include "data/PlayerManager.h"
#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "services/WallClock.h"
#include "table/GameLogic.h"
#include "table/KitSeam.h"
#include "table/ShareData.h"
#include "table/SoundRes.h"
#include "ui/DialogFit.h"
#include "ui/I18NManager.h"
#include "ui/SoundManager.h"
#include "ui/UIManager.h"

namespace Quen {

namespace {

Eng::Button* ButtonAt(Eng::Node& root, const char* path) {
    Eng::Node* n = root.Find(path);
    return n ? n->GetComponent<Eng::Button>() : nullptr;
}

// A disabled plate is dimmed by its button; its label and icon must follow, or they float bright
// over a faded plate.
void DimContent(Eng::Button* button, bool enabled) {
    if (!button) return;
    const float alpha = enabled ? 1.0f : 0.45f;
    for (const char* part : {"Label", "Icon"}) {
        Eng::Node* n = button->GetNode()->Find(part);
        if (!n) continue;
        if (auto* g = n->GetComponent<Eng::Graphic>()) g->color.a = alpha;
    }
}

}  // namespace

void UIStartGameBox::Init() {
    Eng::Node& root = node();
    box_ = root.Find("Box");
    uiAnimation = root.GetComponent<Eng::Animator>();
    newGameButton = ButtonAt(root, "Box/NewGameButton");
    winningDealButton = ButtonAt(root, "Box/WinningDealButton");
    replayButton = ButtonAt(root, "Box/ReplayButton");
    dailyButton = ButtonAt(root, "Box/DailyButton");
    dailyTipGo = root.Find("Box/DailyButton/Tip");
    if (newGameButton) newGameButton->onClick.Add([this] { OnNewGame(); });
    if (replayButton) replayButton->onClick.Add([this] { OnReplay(); });
    if (winningDealButton) winningDealButton->onClick.Add([this] { OnWinningDeal(); });
    if (dailyButton) dailyButton->onClick.Add([this] { OnDaily(); });
    if (Eng::Button* mask = ButtonAt(root, "Mask")) mask->onClick.Add([this] { OnBackgroundClick(); });
    I18NManager::Instance().ApplyFonts(GetNode());
}

void UIStartGameBox::Refresh() {
    // Replay needs a deal on the table: a game started or in play.
    const GameLogic* logic = ShareData::Get().gameLogic;
    const bool canReplay = logic && logic->IsGamePlayStete();
    if (replayButton) replayButton->SetInteractable(canReplay);
    DimContent(replayButton, canReplay);
    // The dot on the daily entry asks for today's challenge until it is solved.
    if (dailyTipGo) {
        const Svc::LocalDate today = Svc::Clock().Today();
        dailyTipGo->SetActive(!PlayerManager::Instance().GetDataDaily().Solved(today.year, today.month, today.day));
    }
}

void UIStartGameBox::Layout() {
    // Sized and placed only: the opening clip owns the box's scale. Both sizes fit every phone's
    // canvas.
    Eng::Template::Orient(node(), isLandscape);
    CentreAboveBanner(node().Find("Box"));
}

void UIStartGameBox::Active() {
    runner_.StopAll();
    closing_ = 0;
    UIView::Active();
    if (uiAnimation) uiAnimation->Play(kClipOpen);
    SoundManager::Instance().PlaySound(SoundRes::main_menu_slide_in);
}

void UIStartGameBox::Hide() {
    if (!isActived || IsClosing()) return;
    SoundManager::Instance().PlaySound(SoundRes::main_menu_slide_out);
    if (uiAnimation) uiAnimation->Play(kClipClose);
    closing_ = runner_.Start(CloseAfterAnimation());
}

Eng::Task UIStartGameBox::CloseAfterAnimation() {
    co_await Eng::Wait(kCloseWait);
    closing_ = 0;
    UIView::Hide();
}

bool UIStartGameBox::IsClosing() const { return closing_ != 0 && runner_.IsRunning(closing_); }

void UIStartGameBox::OnNewGame() {
    if (IsClosing()) return;
    // Before the message: the new game counts as started only once the message is handled.
    KitSeam::Instance().ShowInterstitial();
    EventManager::Instance().PostMessage(MsgType::UI_Menu_NewGame);
    Hide();
}

void UIStartGameBox::OnReplay() {
    if (IsClosing()) return;
    KitSeam::Instance().ShowInterstitial();
    EventManager::Instance().PostMessage(MsgType::UI_Menu_Replay);
    Hide();
}

void UIStartGameBox::OnWinningDeal() {
    if (IsClosing()) return;
    KitSeam::Instance().ShowInterstitial();
    EventManager::Instance().PostMessage(MsgType::UI_Menu_NewWinableGame);
    Hide();
}

void UIStartGameBox::OnDaily() {
    if (IsClosing()) return;
    Hide();
    // The calendar chooses the day; nothing is dealt until its play button.
    if (UIManager* ui = UIManager::Instance()) ui->Show(std::string(Templates::kUIDaily));
}

void UIStartGameBox::OnBackgroundClick() { Hide(); }

}  // namespace Quen
