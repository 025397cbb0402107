/*
 * Asks a question in a box built from one of three templates. The static Show methods pack the
 * text and callbacks into a UDMessageBox for UIManager, and Refresh copies them from there into
 * the view. A click runs its callback and then Hide, which only starts the closing clip and a
 * timed task; UIView::Hide follows when the wait is over. Until then closing_ holds off further
 * clicks and a second Hide.
 */
#include "ui/UIMessageBox.h"

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "ui/DialogFit.h"
#include "ui/I18NManager.h"
#include "ui/UIManager.h"
#include "ui/UIStyle.h"
#include "ui/UIViews.h"

namespace Quen {

void UIMessageBox::Show(const std::string& message, std::function<void()> okCallback) {
    Show(UIMessageBoxStyle::OK, message, std::move(okCallback), nullptr);
}

void UIMessageBox::Show(UIMessageBoxStyle style, const std::string& message, std::function<void()> okCallback,
                        std::function<void()> cancelCallback) {
    const std::string name = TemplateName(style);
    if (name.empty()) return;
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    RegisterCommonViews();
    ui->Show(name, UDMessageBox{message, std::move(okCallback), std::move(cancelCallback)});
}

std::string UIMessageBox::TemplateName(UIMessageBoxStyle style) {
    switch (style) {
        case UIMessageBoxStyle::OK: return Templates::kUIMessageBoxOK;
        case UIMessageBoxStyle::YN: return Templates::kUIMessageBoxYN;
        case UIMessageBoxStyle::NY: return Templates::kUIMessageBoxNY;
    }
    return "";
}

void UIMessageBox::Init() {
    messageBoxTrans = node().Find("Box");
    uiAnimation = node().GetComponent<Eng::Animator>();
    if (Eng::Node* n = node().Find("Box/Content")) contentText = n->GetComponent<Eng::Text>();
    if (Eng::Node* n = node().Find("Box/OkButton")) okButton = n->GetComponent<Eng::Button>();
    if (Eng::Node* n = node().Find("Box/CancelButton")) cancelButton = n->GetComponent<Eng::Button>();
    // Added here and not in Refresh, where each refresh would add one more call per click.
    if (okButton) okButton->onClick.Add([this] { OnOkClick(); });
    if (cancelButton) cancelButton->onClick.Add([this] { OnCancelClick(); });
    I18NManager::Instance().ApplyFonts(GetNode());
}

void UIMessageBox::Refresh() {
    auto* d = DataAs<UDMessageBox>();
    if (!d) return;
    if (contentText) contentText->SetText(d->message);
    // Copied even when empty, so a callback from an earlier question cannot answer this one.
    okCallback = d->okCallback;
    cancelCallback = d->cancelCallback;
    // The message may be in another script than the template's texts.
    I18NManager::Instance().ApplyFonts(GetNode());
}

// The landscape box is wider and lower than the portrait one, clear of the short screen's edges
// (the template's landscape block).
void UIMessageBox::Layout() {
    Eng::Template::Orient(node(), isLandscape);
    CentreAboveBanner(messageBoxTrans);
}

void UIMessageBox::Active() {
    // A close still waiting from the last showing would otherwise hide the reopened box when its
    // time runs out.
    runner_.StopAll();
    closing_ = 0;
    if (messageBoxTrans) messageBoxTrans->SetLocalScale(Eng::Vec2{0, 0});
    UIView::Active();
    if (uiAnimation) uiAnimation->Play(std::string(UIStyle::kClipBoxOpen));
}

void UIMessageBox::Hide() {
    if (IsClosing()) return;
    if (uiAnimation) uiAnimation->Play(std::string(UIStyle::kClipBoxClose));
    closing_ = runner_.Start(CloseAfterAnimation());
}

Eng::Task UIMessageBox::CloseAfterAnimation() {
    co_await Eng::Wait(UIStyle::kBoxCloseWait);
    // The task is still running here, so the id is cleared first for IsClosing to report false
    // during UIView::Hide.
    closing_ = 0;
    UIView::Hide();
}

bool UIMessageBox::IsClosing() const { return closing_ != 0 && runner_.IsRunning(closing_); }

void UIMessageBox::OnOkClick() {
    if (IsClosing()) return;
    // A copy: the callback may show the box again, which replaces the callbacks.
    if (auto cb = okCallback) cb();
    Hide();
}

void UIMessageBox::OnCancelClick() {
    if (IsClosing()) return;
    // The one-button Show passes a null cancel callback; such a click just closes the box.
    if (auto cb = cancelCallback) cb();
    Hide();
}

}  // namespace Quen
