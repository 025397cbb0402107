/*
 * Puts the consent question on the ad canvas and hands the player's answer to one callback. Open
 * creates the node, takes the back key, then runs Build, which makes the children, and Layout,
 * which places them by name. Update lays out again when the canvas size changes. Both buttons end
 * in Choose, which marks the view done, destroys its node and calls back; OnDestroy gives up the
 * back key.
 */
#include "services/ConsentView.h"

#include <algorithm>
#include <string>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "services/AdCanvas.h"

namespace Svc {

namespace {

constexpr float kMargin = 24;  // reference units kept free around the panel

Eng::Text* AddText(Eng::Node* n, const char* key, const char* font, int size, Eng::Color color) {
    Eng::Text* t = AddFittedText(n, font, size, color);
    t->SetKey(key);
    return t;
}

Eng::Node* AddButton(Eng::Node* panel, std::string_view name, const char* sprite, const char* key,
                     std::function<void()> onClick) {
    Eng::Node* b = panel->CreateChild(std::string(name));
    AddSlicedImage(b, sprite, 30, {1, 1, 1, 1});
    b->AddComponent<Eng::Button>()->onClick.Add(std::move(onClick));
    Eng::Node* label = b->CreateChild("Label");
    label->SetAnchors({0, 0}, {1, 1});
    // Insets the label within its button: 440 by 100 leaves 392 by 84 for the text, which wraps
    // inside that.
    label->SetOffsets({24, 10}, {-24, -6});
    Eng::Text* t = AddText(label, key, "bold", 32, CanvasStyle("onButton", {1, 1, 1, 1}));
    t->SetWrap(true);
    // The label covers most of the button, so it must not be a touch target itself; the button has
    // to get the tap.
    t->raycastTarget = false;
    return b;
}

}  // namespace

ConsentView* ConsentView::Find() {
    Eng::Engine* engine = Eng::CurrentEngine();
    if (!engine) return nullptr;
    for (const auto& child : engine->Root().Children()) {
        if (child->Name() != kAdCanvasName) continue;
        // An answered view is passed over while its node still awaits destruction, so a form
        // opened from the answer callback can be found.
        for (const auto& n : child->Children())
            if (auto* v = n->GetComponent<ConsentView>(); v && !v->done_ && !n->IsDestroying()) return v;
    }
    return nullptr;
}

// Without an ad canvas the result is null and the callback is dropped uncalled, so the caller must
// handle that case itself.
ConsentView* ConsentView::Open(Answered answered) {
    Eng::Node* canvas = Svc::AdCanvas();
    if (!canvas) return nullptr;
    Eng::Node* n = canvas->CreateChild(std::string(kNodeName));
    n->StretchToParent();
    auto* view = n->AddComponent<ConsentView>();
    view->answered_ = std::move(answered);
    view->engine_ = Eng::CurrentEngine();
    if (view->engine_) {
        Eng::Screen& screen = view->engine_->GetScreen();
        // The handler captures the screen, not the view. The slot number is kept so that OnDestroy
        // can remove it; 0 means none was taken.
        view->backSlot_ = screen.onBack.Add([&screen] { screen.ConsumeBack(); });
    }
    view->Build();
    view->Layout();
    return view;
}

void ConsentView::Build() {
    Eng::Node& root = node();
    Eng::Node* mask = root.CreateChild("Mask");
    mask->StretchToParent();
    mask->AddComponent<Eng::Image>()->color = CanvasStyle("mask", {0, 0, 0, 0.55f});

    Eng::Node* panel = root.CreateChild("Panel");
    AddSlicedImage(panel, "Texture/UI/panel", 32, CanvasStyle("panel", {0.98f, 0.96f, 0.92f, 1}));
    AddText(panel->CreateChild("Title"), "consent.title", "bold", 40, CanvasStyle("ink", {0.18f, 0.16f, 0.14f, 1}));
    Eng::Text* body = AddText(panel->CreateChild("Body"), "consent.body", "default", 28, CanvasStyle("ink", {0.18f, 0.16f, 0.14f, 1}));
    body->SetWrap(true);
    body->lineSpacing = 6;
    Eng::Node* line = panel->CreateChild("Line");
    line->AddComponent<Eng::Image>()->color = CanvasStyle("panelLine", {0.9f, 0.87f, 0.78f, 1});
    // Keeps what follows the slash, so "Panel/ConsentButton" names the node "ConsentButton".
    // Layout looks up the same names as literals, and a node it can't find is skipped silently.
    AddButton(panel, kConsentButton.substr(kConsentButton.find('/') + 1), "Texture/UI/button_orange", "consent.agree",
              [this] { Choose(true); });
    AddButton(panel, kDenyButton.substr(kDenyButton.find('/') + 1), "Texture/UI/button_blue", "consent.disagree",
              [this] { Choose(false); });
}

void ConsentView::Layout() {
    auto* canvas = node().GetComponentInParent<Eng::Canvas>();
    const Eng::Vec2 room = canvas ? canvas->CanvasSize() : Eng::Vec2{720, 1280};
    // Noted before the panel check, so a missing panel doesn't make Update call Layout on every
    // frame.
    laidOutFor_ = room;
    // A square canvas counts as portrait.
    const bool landscape = room.x > room.y;
    Eng::Node& root = node();
    Eng::Node* panel = root.Find("Panel");
    if (!panel) return;
    auto place = [&](const char* path, Eng::Vec2 size, Eng::Vec2 pos) {
        if (Eng::Node* n = panel->Find(path)) {
            n->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            n->SetSize(size);
            n->SetAnchoredPosition(pos);
        }
    };
    Eng::Vec2 size;
    if (landscape) {
        // Side by side: the two answers carry the same weight.
        size = {1040, 600};
        place("Title", {900, 64}, {0, 236});
        place("Line", {980, 2}, {0, 196});
        place("Body", {940, 250}, {0, 50});
        // Centres at -240 and 240 with a width of 440 leave a gap of 40 between the buttons.
        place("ConsentButton", {440, 100}, {-240, -200});
        place("DenyButton", {440, 100}, {240, -200});
    } else {
        size = {640, 860};
        place("Title", {560, 64}, {0, 364});
        place("Line", {580, 2}, {0, 322});
        place("Body", {560, 390}, {0, 100});
        place("ConsentButton", {540, 100}, {0, -220});
        place("DenyButton", {540, 100}, {0, -348});
    }
    panel->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    panel->SetSize(size);
    panel->SetAnchoredPosition({0, 0});
    // Shrinks to the tighter direction and never enlarges. A portrait canvas of 600 by 1000 gives
    // 552 / 640 = 0.8625 and 952 / 860 = 1.107, so the scale is 0.8625.
    const float scale = std::min({1.f, (room.x - 2 * kMargin) / size.x, (room.y - 2 * kMargin) / size.y});
    // A canvas narrower or lower than the two margins would give a negative scale; the floor keeps
    // it positive.
    panel->SetLocalScale(std::max(scale, 0.1f));
}

void ConsentView::Update(float) {
    auto* canvas = node().GetComponentInParent<Eng::Canvas>();
    if (canvas && !(canvas->CanvasSize() == laidOutFor_)) Layout();
}

void ConsentView::OnDestroy() {
    // The engine frees its nodes before its screen, so the screen is still there.
    if (engine_ && backSlot_) engine_->GetScreen().onBack.Remove(backSlot_);
    backSlot_ = 0;
}

void ConsentView::Choose(bool consent) {
    if (done_) return;
    done_ = true;
    // Moved to a local first, because the callback must outlive the view's members once the node
    // is destroyed. It runs last and nothing touches the view after it.
    Answered answered = std::move(answered_);
    answered_ = nullptr;
    node().Destroy();
    if (answered) answered(consent);
}

}  // namespace Svc
