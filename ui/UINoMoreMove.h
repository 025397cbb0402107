#pragma once
// UINoMoreMove is the dialog that comes up when the player is stuck: it offers the magic wand for
// a rewarded video, or a new winnable deal. The template "UINoMoreMoveVideoGet" carries it; a
// template may leave out the video, use and new-game buttons. Opening scales the box up with the
// shared message-box clip; closing plays its closing clip and the dialog stays open 0.5 s more,
// ignoring clicks meanwhile.
//
// The video button is shown (and enabled) only while a magic move exists and the ad kit has a
// rewarded video ready; without it the message takes its room. The undo button takes back the last
// move at the usual cost and closes the dialog. When the game is proved lost, the message says it
// can no longer be won and the button in the video button's place goes back to the last winnable
// move (the wand would only prolong a lost game). A pop-up view on the back stack. Main thread only.
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/Task.h"
#include "ui/UDNoMoreMove.h"
#include "ui/UIView.h"

namespace Eng {
class Animator;
class Button;
class Node;
class Text;
}  // namespace Eng

namespace Quen {

class UINoMoreMove : public UIView {
public:
    static constexpr std::string_view kViewName = "UINoMoreMove";
    // The children it needs (checked by every build of its template).
    static constexpr std::string_view kParts[] = {
        "Box",
        "Box/Title",
        "Box/Message",
        "Box/Wand",
        "Box/VideoGetButton",
        "Box/UndoButton",
        "Box/CloseButton",
        "Box/NewGameButton",
        "Box/WinnableButton",
    };
    static constexpr const char* kTemplate = Templates::kUINoMoreMoveVideoGet;
    static constexpr std::int32_t StyleNoMoreMove = 1;
    static constexpr std::int32_t StyleGetMagic = 2;
    static constexpr float kCloseWait = 0.5f;

    Eng::Button* videoGetButton = nullptr;  // "Box/VideoGetButton"
    Eng::Button* useGetButton = nullptr;    // "Box/UseGetButton"; optional, the template has none yet
    Eng::Button* undoButton = nullptr;      // "Box/UndoButton"
    Eng::Button* closeButton = nullptr;     // "Box/CloseButton"
    Eng::Button* newGameButton = nullptr;   // "Box/NewGameButton"
    Eng::Button* winnableButton = nullptr;  // "Box/WinnableButton": back to the last winnable move
    Eng::Animator* uiAnimation = nullptr;   // on the root
    Eng::Node* messageBoxTrans = nullptr;   // "Box"
    Eng::Text* titleText = nullptr;         // "Box/Title"
    bool canUseMagicWand = false;

    // Shows "UINoMoreMoveVideoGet" with the data.
    static void Show(const UDNoMoreMove& data);

    UIType GetUIType() const override { return UIType::PopUp; }
    void Init() override;
    void Refresh() override;
    void Layout() override;
    void Active() override;
    void Hide() override;

    bool IsClosing() const;
    // The game has just been proved lost while the dialog is open: it says so and offers `undo`.
    void ShowCannotWin(std::function<void()> undo);

private:
    void OnVideoClick();
    void OnUseClick();
    void OnNewGameClick();
    void OnUndoClick();
    void OnWinnableClick();
    void ShowButtons();
    void PlaceMessage();
    void OnVideoDone();
    Eng::Task CloseAfterAnimation();

    Eng::Text* messageText_ = nullptr;  // "Box/Message"
    bool videoShown_ = true;
    std::function<void()> undoToWinnable_;
    bool waitingForVideo_ = false;
    Eng::TaskRunner runner_;
    Eng::TaskId closing_ = 0;
};

}  // namespace Quen
