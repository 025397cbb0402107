#include "ui/UIToast.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "ui/I18NManager.h"
#include "ui/UIManager.h"
#include "ui/UIViews.h"

namespace Quen {

namespace {
constexpr float kPadX = 36;  // bubble padding around the text
constexpr float kPadY = 22;
constexpr float kMinWidth = 160;
constexpr float kFadeIn = 0.15f;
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
    FitBubble();
}

void UIToast::Layout() {
    if (!panelTrans) return;
    if (isLandscape) panelTrans->SetOffsets({200, 200}, {-200, 0});
    else panelTrans->SetOffsets({50, 300}, {-50, 0});
    FitBubble();
}

int UIToast::WrappedLines(float width) const {
    Eng::Engine* engine = Eng::CurrentEngine();
    const std::string& text = messageText->GetText();
    if (!engine || text.empty()) return 1;
    // The same breaks the text will make: at blanks, and inside words wider than the line.
    Eng::Platform& p = engine->GetPlatform();
    Eng::TextStyle style{messageText->Font(), messageText->FontSize()};
    if (!p.FontHasGlyphs(style, text)) style.font = style.font == "bold" ? "cjk-bold" : "cjk";
    auto fits = [&](const std::string& s) {
        int w = 0, h = 0;
        return !p.MeasureText(style, s, w, h) || static_cast<float>(w) <= width;
    };
    int lines = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        const std::string para = text.substr(start, nl - start);
        start = nl + 1;
        std::string cur;
        std::size_t i = 0;
        ++lines;
        while (i < para.size()) {
            std::size_t sp = para.find(' ', i);
            if (sp == std::string::npos) sp = para.size();
            const std::string word = para.substr(i, sp - i);
            i = sp + 1;
            const std::string cand = cur.empty() ? word : cur + " " + word;
            if (fits(cand)) {
                cur = cand;
                continue;
            }
            if (!cur.empty()) ++lines;
            cur.clear();
            for (std::size_t j = 0; j < word.size();) {
                std::size_t n = 1;
                while (j + n < word.size() && (static_cast<unsigned char>(word[j + n]) & 0xC0) == 0x80) ++n;
                const std::string next = cur + word.substr(j, n);
                if (!cur.empty() && !fits(next)) {
                    ++lines;
                    cur = word.substr(j, n);
                } else {
                    cur = next;
                }
                j += n;
            }
        }
    }
    return std::max(1, lines);
}

void UIToast::FitBubble() {
    if (!bubble_ || !messageText || !panelTrans) return;
    const float maxW = panelTrans->Size().x;
    const float innerMax = std::max(1.0f, maxW - 2 * kPadX);
    const Eng::Vec2 natural = messageText->PreferredSize();
    const float lineH = static_cast<float>(messageText->FontSize()) * 1.25f + messageText->lineSpacing;
    float w = natural.x, h = std::max(natural.y, lineH);
    if (natural.x > innerMax) {
        w = innerMax;
        h = static_cast<float>(WrappedLines(innerMax)) * lineH;
    }
    bubble_->SetSize(std::clamp(w + 2 * kPadX, kMinWidth, std::max(kMinWidth, maxW)), h + 2 * kPadY);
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
