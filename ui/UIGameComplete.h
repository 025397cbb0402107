#pragma once
// UIGameComplete is the win dialog: the final score large, then moves, time, the best score of
// the difficulty and today's best, and the next game. A daily win names the day it solved, wears
// the calendar's gold crown and counts the crowns won. Shown by the win flow with a UDGameScore.
// The victory sound plays once per showing, however often the dialog refreshes while open.
//
// Opening plays "AM_UI_GameWin_OP", whose event "OnOpenCallback" reaches the box's
// UIGameCompleteOpCallback, which then lets the self-promotion icon show itself. Closing (either
// button, or the back key) resets the score record, plays "AM_UI_GameWin_Close", and the dialog
// stays open for 0.5 s more; clicks during that time are ignored. Its close button leaves a won
// table with every card hidden, so the start box then opens to offer the next deal.
//
// A normal view on the back stack. Main thread only.
#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Task.h"
#include "ui/UIView.h"

namespace Eng {
class Animator;
class Button;
class Node;
class Text;
}  // namespace Eng

namespace Quen {

// Sits on the win dialog's animated box; the opening clip calls OnOpenCallback() through its event
// of that name.
class UIGameCompleteOpCallback : public Eng::Component {
public:
    static constexpr const char* kEvent = "OnOpenCallback";

    std::function<void()> openCallback;
    void OnOpenCallback() {
        if (openCallback) openCallback();
    }

    void Awake() override;
    void OnDestroy() override;

private:
    Eng::Animator* animator_ = nullptr;
};

class UIGameComplete : public UIView {
public:
    static constexpr std::string_view kViewName = Templates::kUIGameComplete;
    // The children it needs (checked by every build of its template).
    static constexpr std::string_view kParts[] = {
        "Frame",
        "Frame/Box",
        "Frame/Box/Score/Value",
        "Frame/Box/Stats/Moves/Value",
        "Frame/Box/Stats/Time/Value",
        "Frame/Box/Stats/Best/Value",
        "Frame/Box/Stats/Today/Value",
        "Frame/Box/TotalWins",
        "Frame/Box/Difficulty/Draw1",
        "Frame/Box/Difficulty/Draw3",
        "Frame/Box/NewBest",
        "Frame/Box/NewGameButton",
        "Frame/Box/CloseButton",
    };
    static constexpr const char* kClipOpen = Clips::kGameWinOpen;
    static constexpr const char* kClipClose = Clips::kGameWinClose;
    static constexpr float kCloseWait = 0.5f;

    // Parts of the box, "Frame/Box" (the frame places it, the clips scale it).
    Eng::Text* scoreText = nullptr;  // "Score/Value"
    Eng::Text* moveText = nullptr;   // "Stats/Moves/Value"
    Eng::Text* timeText = nullptr;   // "Stats/Time/Value"
    Eng::Button* newGameButton = nullptr;
    Eng::Button* closeButton = nullptr;
    bool soundPlay = false;
    Eng::Animator* uiAnimation = nullptr;  // on the root
    Eng::Node* boxTrans = nullptr;
    Eng::Node* giftIcon = nullptr;  // "GiftIcon" (a UIGiftIcon)
    UIGameCompleteOpCallback* openAnimCallback = nullptr;  // on the box

    UIType GetUIType() const override { return UIType::Normal; }
    void Init() override;
    void Refresh() override;
    void Layout() override;
    void Active() override;
    void Hide() override;

    void OnGameWinOP();
    bool IsClosing() const;

private:
    void OnNewGame();
    void OnCloseClick();
    void ShowTotalWins();
    // The title, the day pill and the badge's colours of a daily win (or of any other).
    void ShowDaily();
    Eng::Task CloseAfterAnimation();

    Eng::Node* frame_ = nullptr;
    Eng::Text* bestText_ = nullptr;
    Eng::Text* todayText_ = nullptr;
    Eng::Text* totalWinText_ = nullptr;
    Eng::Node* difficulty_ = nullptr;
    Eng::Node* daily_ = nullptr;
    Eng::Text* dailyText_ = nullptr;
    Eng::Text* titleText_ = nullptr;
    Eng::Node* badge_ = nullptr;
    Eng::Node* difficulty1_ = nullptr;
    Eng::Node* difficulty3_ = nullptr;
    Eng::Node* newBest_ = nullptr;
    Eng::TaskRunner runner_;
    Eng::TaskId closing_ = 0;
    bool offerNextDeal_ = false;  // closed by the close button
};

}  // namespace Quen
