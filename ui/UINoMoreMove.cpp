/*
 * Runs the dialog for a player who is stuck or whose game is lost. Refresh reads the UDNoMoreMove
 * given to Show, ShowButtons decides between the wand video, the way back to a winnable move or
 * neither, and Layout fits the message to that choice. ShowCannotWin takes an open dialog through
 * the same last two steps. Most answers leave as EventManager messages, while the way back is a
 * stored callback. Hide starts a timed close, during which closing_ makes the click handlers do
 * nothing.
 */
#include "ui/UINoMoreMove.h"

#include "data/EventManager.h"
#include "data/MsgType.h"
#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "table/KitSeam.h"
#include "table/RecordList.h"
#include "table/ShareData.h"
#include "ui/DialogFit.h"
#include "ui/I18NManager.h"
#include "ui/UIManager.h"
#include "ui/UIStyle.h"
#include "ui/UIViews.h"

namespace Quen {

namespace {

// Gives null both for a missing node and for a node without a Button, so callers test the result
// before using it.
Eng::Button* ButtonAt(Eng::Node& root, const char* path) {
    Eng::Node* n = root.Find(path);
    return n ? n->GetComponent<Eng::Button>() : nullptr;
}

// Sets the alpha in both directions: 0.45 when disabled, 1 when enabled. It has to be called for
// both outcomes, or a button dimmed in an earlier showing would stay dim. A missing label or icon
// is skipped.
void DimContent(Eng::Button* button, bool enabled) {
    if (!button) return;
    for (const char* part : {"Label", "Icon"})
        if (Eng::Node* n = button->GetNode()->Find(part))
            if (auto* g = n->GetComponent<Eng::Graphic>()) g->color.a = enabled ? 1.0f : 0.45f;
}

}  // namespace

void UINoMoreMove::Show(const UDNoMoreMove& data) {
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    RegisterDialogViews();
    ui->Show(kTemplate, data);
}

void UINoMoreMove::Init() {
    Eng::Node& root = node();
    uiAnimation = root.GetComponent<Eng::Animator>();
    messageBoxTrans = root.Find("Box");
    if (Eng::Node* n = root.Find("Box/Title")) titleText = n->GetComponent<Eng::Text>();
    if (Eng::Node* n = root.Find("Box/Message")) messageText_ = n->GetComponent<Eng::Text>();
    videoGetButton = ButtonAt(root, "Box/VideoGetButton");
    useGetButton = ButtonAt(root, "Box/UseGetButton");
    undoButton = ButtonAt(root, "Box/UndoButton");
    closeButton = ButtonAt(root, "Box/CloseButton");
    newGameButton = ButtonAt(root, "Box/NewGameButton");
    winnableButton = ButtonAt(root, "Box/WinnableButton");
    if (videoGetButton) videoGetButton->onClick.Add([this] { OnVideoClick(); });
    if (useGetButton) useGetButton->onClick.Add([this] { OnUseClick(); });
    if (newGameButton) newGameButton->onClick.Add([this] { OnNewGameClick(); });
    if (undoButton) undoButton->onClick.Add([this] { OnUndoClick(); });
    if (winnableButton) winnableButton->onClick.Add([this] { OnWinnableClick(); });
    if (closeButton) closeButton->onClick.Add([this] { Hide(); });
    I18NManager::Instance().ApplyFonts(GetNode());
}

void UINoMoreMove::Refresh() {
    const UDNoMoreMove* d = DataAs<UDNoMoreMove>();
    if (!d) return;
    // Comes before ShowButtons, which puts the lost title over this one. A style other than these
    // two keeps the title that is there.
    if (titleText) {
        if (d->style == StyleGetMagic) titleText->SetKey("title.magicwand");
        else if (d->style == StyleNoMoreMove) titleText->SetKey("title.nomoremove");
    }
    canUseMagicWand = d->canUseMagicWand;
    // An empty callback is copied too, which ends the lost state of an earlier showing.
    undoToWinnable_ = d->undoToWinnable;
    ShowButtons();
    const RecordList* history = ShareData::Get().recordList;
    // No record list counts the same as an empty one: there is nothing to undo.
    const bool canUndo = history && !history->records.empty();
    if (undoButton) undoButton->SetInteractable(canUndo);
    DimContent(undoButton, canUndo);
    // ShowButtons may have changed videoShown_, which PlaceMessage reads.
    Layout();
}

void UINoMoreMove::ShowButtons() {
    // Being lost takes both a callback and a button to run it; without the button the dialog keeps
    // its ordinary form. Lost wins over the video: with a callback set, a wand usable and a video
    // ready, videoOn is still false.
    const bool lost = undoToWinnable_ != nullptr && winnableButton;
    const bool ready = KitSeam::Instance().IsVideoReady();
    const bool videoOn = !lost && canUseMagicWand && ready;
    // A button that can do nothing is not offered at all; the message says why.
    if (videoGetButton) {
        videoGetButton->SetInteractable(videoOn);
        videoGetButton->GetNode()->SetActive(videoOn);
    }
    if (winnableButton) {
        winnableButton->SetInteractable(lost);
        winnableButton->GetNode()->SetActive(lost);
    }
    // Also true for the winnable button, which fills the same place, so the message is stretched
    // only when neither is shown.
    videoShown_ = videoOn || lost;
    // A lost game is offered no wand: its picture is the way back the button offers.
    if (Eng::Node* wand = node().Find("Box/Wand/Picture")) wand->SetActive(!lost);
    if (Eng::Node* back = node().Find("Box/Wand/Lost")) back->SetActive(lost);
    if (lost && titleText) titleText->SetKey("winnable.title");
    if (messageText_) {
        if (lost)
            messageText_->SetKey("winnable.lost");
        else
            messageText_->SetKey(!canUseMagicWand ? "nomoremove.nomagic"
                                                  : (ready ? "nomoremove.offer" : "nomoremove.novideo"));
    }
}

void UINoMoreMove::ShowCannotWin(std::function<void()> undo) {
    undoToWinnable_ = std::move(undo);
    ShowButtons();
    Layout();
}

void UINoMoreMove::Layout() {
    Eng::Template::Orient(node(), isLandscape);
    CentreAboveBanner(messageBoxTrans);
    PlaceMessage();
}

void UINoMoreMove::PlaceMessage() {
    // Without the video button the message reaches down over its place, centred between the wand
    // and the buttons that are left.
    if (videoShown_ || !messageText_ || !videoGetButton) return;
    Eng::Node* msg = messageText_->GetNode();
    Eng::Node* video = videoGetButton->GetNode();
    // Edges are the position plus or minus half the height, which suits nodes with centred pivots
    // and the same anchors. A message at y 100, 80 high, has its top at 140; a video button at y
    // 0, 60 high, has its bottom at -30. The message becomes 170 high, centred at 55. Its top edge
    // stays at 140, so a second pass changes nothing.
    const float top = msg->AnchoredPosition().y + msg->Size().y / 2;
    const float bottom = video->AnchoredPosition().y - video->Size().y / 2;
    msg->SetSize(msg->Size().x, top - bottom);
    msg->SetAnchoredPosition({msg->AnchoredPosition().x, (top + bottom) / 2});
}

void UINoMoreMove::Active() {
    // Drops a pending close, which would otherwise hide the reopened dialog. Clearing
    // waitingForVideo_ below frees the video button if an earlier video never reported back.
    runner_.StopAll();
    closing_ = 0;
    waitingForVideo_ = false;
    if (messageBoxTrans) messageBoxTrans->SetLocalScale(Eng::Vec2{0, 0});
    UIView::Active();
    if (uiAnimation) uiAnimation->Play(std::string(UIStyle::kClipBoxOpen));
}

void UINoMoreMove::Hide() {
    // A video may report after the dialog has gone; the isActived test keeps that late call from
    // starting a close.
    if (!isActived || IsClosing()) return;
    if (uiAnimation) uiAnimation->Play(std::string(UIStyle::kClipBoxClose));
    closing_ = runner_.Start(CloseAfterAnimation());
}

Eng::Task UINoMoreMove::CloseAfterAnimation() {
    co_await Eng::Wait(kCloseWait);
    // Cleared before the base call, while this task still counts as running, so IsClosing is
    // already false there.
    closing_ = 0;
    UIView::Hide();
}

bool UINoMoreMove::IsClosing() const { return closing_ != 0 && runner_.IsRunning(closing_); }

void UINoMoreMove::OnVideoClick() {
    if (IsClosing() || waitingForVideo_) return;
    KitSeam& video = KitSeam::Instance();
    // Sent ahead of the readiness test, so a click that finds no video is counted too.
    if (video.analyticsEvent) video.analyticsEvent("NoMoreMove:VideoMagicWand");
    if (!video.IsVideoReady() || !video.showVideo) return;
    if (video.rvMagicWand) video.rvMagicWand("Watch");
    // Set before showVideo, since a callback that ran inside that call would otherwise have its
    // reset overwritten and the button would stay blocked.
    waitingForVideo_ = true;
    // The callback can outlive the dialog's node and holds a bare this, so the NodeRef is tested
    // before this is touched.
    Eng::NodeRef self(GetNode());
    video.showVideo([self, this](bool) {
        // The wand is granted whatever the video reports.
        if (self) OnVideoDone();
    });
}

// Has no IsClosing test, unlike the click handlers: the wand message is posted even if the player
// closed the dialog while the video ran, and Hide then does nothing.
void UINoMoreMove::OnVideoDone() {
    waitingForVideo_ = false;
    if (auto& rv = KitSeam::Instance().rvMagicWand) rv("Finished");
    EventManager::Instance().PostMessage(MsgType::UI_MagicWand_VideoUse);
    Hide();
}

void UINoMoreMove::OnUseClick() {
    if (IsClosing()) return;
    if (auto& event = KitSeam::Instance().analyticsEvent) event("NoMoreMove:UseMagicWand");
    EventManager::Instance().PostMessage(MsgType::UI_MagicWand_Use);
    Hide();
}

void UINoMoreMove::OnUndoClick() {
    if (IsClosing()) return;
    // The game takes the move back and charges it as any undo.
    EventManager::Instance().PostMessage(MsgType::UI_Menu_Undo);
    Hide();
}

void UINoMoreMove::OnWinnableClick() {
    // Without a callback the click is ignored entirely and the dialog stays open.
    if (IsClosing() || !undoToWinnable_) return;
    // The game takes the moves back one by one, each charged as any undo.
    undoToWinnable_();
    Hide();
}

void UINoMoreMove::OnNewGameClick() {
    if (IsClosing()) return;
    if (auto& event = KitSeam::Instance().analyticsEvent) event("NoMoreMove:NewGame");
    EventManager::Instance().PostMessage(MsgType::UI_Menu_NewWinableGame);
    // After the message: the dead end's new game is counted before the kit is asked.
    KitSeam::Instance().ShowInterstitial();
    Hide();
}

}  // namespace Quen
