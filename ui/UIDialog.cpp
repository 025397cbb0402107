/*
 * Opens and closes a dialog by sliding its root node. Active places it at minus the slide width
 * and moves it to 0; Hide moves it on to plus that width. Both keep their tween in slide_, so
 * starting one replaces the other, and the completion callbacks show the mask or deactivate the
 * node.
 */
#include "ui/UIDialog.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "table/ShareData.h"
#include "table/SoundRes.h"
#include "ui/SoundManager.h"

namespace Quen {

void UIDialog::Init() {
    uiMask = node().Find("Mask");
    uiPanel = node().Find("Panel");
    if (Eng::Node* topBar = node().Find("Panel/TopBar")) {
        if (Eng::Node* close = topBar->Find("CloseButton")) {
            // Hide is virtual, so a derived dialog's own version runs on this click.
            if (auto* button = close->GetComponent<Eng::Button>()) button->onClick.Add([this] { Hide(); });
        }
    }
}

float UIDialog::SlideWidth() const {
    if (int32_t w = ShareData::GetGameTableWidth(isLandscape); w > 0) return static_cast<float>(w);
    if (auto* canvas = node().GetComponentInParent<Eng::Canvas>()) return canvas->CanvasSize().x;
    return Eng::CurrentScreenSize().x;
}

void UIDialog::Active() {
    UIView::Active();
    if (uiMask) uiMask->SetActive(false);
    node().SetLocalPosition(-SlideWidth(), 0, 1);
    // A slide still running (a reopen during the slide-out) must not finish over this one.
    slide_.Kill();
    slide_ = Eng::Tween::MoveLocalX(GetNode(), 0, moveDuration).OnComplete([this] { OnActiveAnimComplete(); });
}

// A repeated call runs OnClose again and restarts the slide-out from the current position, so
// overrides of OnClose must bear being called twice.
void UIDialog::Hide() {
    OnClose();
    if (uiMask) uiMask->SetActive(false);
    slide_.Kill();
    slide_ = Eng::Tween::MoveLocalX(GetNode(), SlideWidth(), moveDuration).OnComplete([this] { OnHideAnimComplete(); });
}

void UIDialog::OnActiveAnimComplete() {
    if (uiMask) uiMask->SetActive(true);
    SoundManager::Instance().PlaySound(SoundRes::main_menu_slide_in);
}

void UIDialog::OnHideAnimComplete() {
    SoundManager::Instance().PlaySound(SoundRes::main_menu_slide_out);
    node().SetActive(false);
    isActived = false;
}

}  // namespace Quen
