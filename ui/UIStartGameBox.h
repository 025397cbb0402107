#pragma once
// UIStartGameBox is the small box the menu bar's new-game button opens: a new random deal, a
// replay of the current deal, a winnable deal, and the daily entry, which opens the daily
// calendar (UIDaily). Each deal becomes a game message; the application controller deals. The box pops up with "AM_UI_TipBox_OP" and closes
// with "AM_UI_TipBox_Close"; it counts as open until the close wait (0.5 s) has passed, and clicks
// during that time are ignored, so a quick double tap cannot deal twice.
//
// A fixed view: never on the back stack (the back key closes it through UIManager::Close<T>).
// Main thread only.
#include <string_view>

#include "engine/Math.h"
#include "engine/Task.h"
#include "ui/UIView.h"

namespace Eng {
class Animator;
class Button;
class Node;
}  // namespace Eng

namespace Quen {

class UIStartGameBox : public UIView {
public:
    static constexpr std::string_view kViewName = Templates::kUIStartGameBox;
    // The children it needs (checked by every build of its template).
    static constexpr std::string_view kParts[] = {
        "Mask",
        "Box",
        "Box/Title",
        "Box/NewGameButton",
        "Box/WinningDealButton",
        "Box/ReplayButton",
        "Box/DailyButton",
        "Box/DailyButton/Tip",
    };
    static constexpr const char* kClipOpen = Clips::kTipBoxOpen;
    static constexpr const char* kClipClose = Clips::kTipBoxClose;
    static constexpr float kCloseWait = 0.5f;

    Eng::Button* newGameButton = nullptr;      // "Box/NewGameButton"
    Eng::Button* replayButton = nullptr;       // "Box/ReplayButton"
    Eng::Button* dailyButton = nullptr;        // "Box/DailyButton"
    Eng::Button* winningDealButton = nullptr;  // "Box/WinningDealButton"
    Eng::Animator* uiAnimation = nullptr;      // on the root
    Eng::Node* dailyTipGo = nullptr;           // "Box/DailyButton/Tip": shown while today is unsolved

    UIType GetUIType() const override { return UIType::Fixed; }
    void Init() override;
    void Refresh() override;
    void Layout() override;
    void Active() override;
    void Hide() override;

    // A tap on the dim area around the box ("Mask").
    void OnBackgroundClick();
    bool IsClosing() const;

private:
    void OnNewGame();
    void OnReplay();
    void OnWinningDeal();
    void OnDaily();
    Eng::Task CloseAfterAnimation();

    Eng::Node* box_ = nullptr;
    Eng::TaskRunner runner_;
    Eng::TaskId closing_ = 0;
};

}  // namespace Quen
