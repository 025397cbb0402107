#include "ui/UIToast.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "table/KitSeam.h"
#include "ui/I18NManager.h"
#include "ui/UIManager.h"
#include "ui/UIMenu.h"
#include "ui/UIViews.h"

namespace Quen {

namespace {
constexpr float kPadX = 36;  // bubble padding around the text
constexpr float kPadY = 22;
constexpr float kMinWidth = 160;
constexpr float kFadeIn = 0.15f;
// Over the table the toast floats above the menu bar; while a screen covers the table (the win
// dialog telling an unlocked theme) it sits on the dimmed menu bar instead, so it covers none of
// the screen's buttons.
constexpr float kBottomPortrait = 300, kBottomLandscape = 200;
constexpr float kOverBarPortrait = 24, kOverBarLandscape = 30;
}  // namespace

void UIToast::Show(const std::string& message) { Show(message, kDefaultDelay, nullptr); }

void UIToast::Show(const std::string& message, float delay) { Show(message, delay, nullptr); }

void UIToast::Show(const std::string& message, float delay, std::function<void()> callback) {
    if (message.empty()) return;
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    RegisterCommonViews();
    ui->Show(std::string(kViewName), UDToast{message, delay, std::move(callback)});
}

std::string UIToast::Cut(const std::string& text, int limit) {
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A code point starts at every byte that is not a continuation byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == limit) return text.substr(0, i);
    }
    return text;
}

void UIToast::Init() {
    panelTrans = node().Find("Panel");
    bubble_ = node().Find("Panel/Bubble");
    if (Eng::Node* n = node().Find("Panel/Bubble/Message")) messageText = n->GetComponent<Eng::Text>();
    if (bubble_) bubbleImage_ = bubble_->GetComponent<Eng::Image>();
    if (bubbleImage_) bubbleAlpha_ = bubbleImage_->color.a;
    if (messageText) textAlpha_ = messageText->color.a;
    I18NManager::Instance().ApplyFonts(GetNode());
}

void UIToast::Refresh() {
    auto* d = DataAs<UDToast>();
    if (!d) return;
    delayHide = d->delay;
    callback = d->callback;
    if (messageText) messageText->SetText(Cut(d->message, UIToastTextLengthLimit));
    I18NManager::Instance().ApplyFonts(GetNode());
    Layout();
}

void UIToast::Layout() {
    if (!panelTrans) return;
    const bool covered = !UIMenu::TakesInput();
    // A banner at the bottom lifts the menu bar by its height: the toast rises with it.
    float banner = KitSeam::Instance().BannerHeight();
    if (const auto* canvas = panelTrans->GetComponentInParent<Eng::Canvas>(); canvas && canvas->ScaleFactor() > 0)
        banner /= canvas->ScaleFactor();
    if (isLandscape) panelTrans->SetOffsets({200, banner + (covered ? kOverBarLandscape : kBottomLandscape)}, {-200, 0});
    else panelTrans->SetOffsets({50, banner + (covered ? kOverBarPortrait : kBottomPortrait)}, {-50, 0});
    FitBubble();
}

void UIToast::FitBubble() {
    if (!bubble_ || !messageText || !panelTrans) return;
    Eng::Engine* engine = Eng::CurrentEngine();
    const float maxW = std::max(kMinWidth, panelTrans->Size().x);
    if (!engine) return;
    float scale = 1;
    for (Eng::Node* n = bubble_; n; n = n->Parent())
        if (auto* c = n->GetComponent<Eng::Canvas>()) {
            scale = c->ScaleFactor();
            break;
        }
    // Lay the text out in the widest bubble the panel allows, with room to spare below, then
    // hug the lines the text takes there: they are balanced, so a long text makes an even block
    // instead of a full line over a lone word.
    bubble_->SetSize(maxW, 4000);
    const Eng::Text::Placement laid = messageText->Place(engine->GetPlatform(), scale);
    const float w = laid.rect.w + 2;  // the line widths are rounded to whole pixels
    bubble_->SetSize(std::clamp(w + 2 * kPadX, kMinWidth, maxW), laid.rect.h + 2 * kPadY);
}

void UIToast::Active() {
    const bool wasOpen = isActived;
    UIView::Active();
    if (!wasOpen) runner_.Start(HideLater(delayHide));
    if (!wasOpen) FadeIn();
}

void UIToast::FadeIn() {
    // The text fades with its bubble. Alphas come from the template, so a fade cut short by an
    // early hide does not leave the next toast dim.
    auto fade = [](Eng::Graphic* g, float alpha) {
        if (!g) return;
        Eng::Tween::Kill(g->GetNode());
        g->color.a = 0;
        Eng::Tween::Fade(g, alpha, kFadeIn);
    };
    fade(bubbleImage_, bubbleAlpha_);
    fade(messageText, textAlpha_);
}

Eng::Task UIToast::HideLater(float seconds) {
    co_await Eng::Wait(seconds);
    // The view stack is left as it is when the toast goes by itself; the manager skips closed views.
    Hide();
}

void UIToast::Hide() {
    runner_.StopAll();
    UIView::Hide();
    if (auto cb = callback) {
        callback = nullptr;
        cb();
    }
}

std::string UIToast::ShownText() const {
    return (isActived && messageText) ? messageText->GetText() : std::string();
}

}  // namespace Quen
