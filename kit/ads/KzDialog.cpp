/*
 * Builds a dialog's node tree once, keeps it hidden and shows it on demand. Make finds or builds
 * the tree, Open stores the two actions and shows it, and a button press goes through Press, which
 * hides the dialog before running the chosen action. Build creates the panel's children without
 * positions and Layout places them by node name, so a name changed in one must change in the
 * other. Layout depends on hasCancel_, which Build sets, and runs again whenever the canvas size
 * differs from laidOutFor_.
 */
#include "kit/ads/KzDialog.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "services/AdCanvas.h"

namespace Kz {

namespace {

constexpr float kMargin = 24;

Eng::Text* AddText(Eng::Node* n, const std::string& text, bool plain, const char* font, int size, Eng::Color color) {
    Eng::Text* t = Svc::AddFittedText(n, font, size, color);
    if (plain) t->SetText(text);
    else t->SetKey(text);
    return t;
}

}  // namespace

KzDialog* KzDialog::Make(Eng::Node* canvas, const std::string& name, const Content& content) {
    if (!canvas) return nullptr;
    // A live dialog of this name is returned as it stands, with the texts it was built with. A
    // node already being destroyed is passed over, so a new one is built beside it.
    for (const auto& child : canvas->Children())
        if (child->Name() == name && !child->IsDestroying())
            if (auto* d = child->GetComponent<KzDialog>()) return d;
    Eng::Node* n = canvas->CreateChild(name);
    n->StretchToParent();
    auto* d = n->AddComponent<KzDialog>();
    d->Build(content);
    d->Layout();
    n->SetActive(false);
    return d;
}

void KzDialog::Build(const Content& content) {
    Eng::Node& root = node();
    Eng::Node* mask = root.CreateChild("Mask");
    mask->StretchToParent();
    mask->AddComponent<Eng::Image>()->color = Svc::CanvasStyle("mask", {0, 0, 0, 0.55f});
    Eng::Node* panel = root.CreateChild("Panel");
    Svc::AddSlicedImage(panel, "Texture/UI/panel", 32, Svc::CanvasStyle("panel", {0.98f, 0.96f, 0.92f, 1}));
    const Eng::Color ink = Svc::CanvasStyle("ink", {0.18f, 0.16f, 0.14f, 1});
    AddText(panel->CreateChild("Title"), content.title, content.plainText, "bold", 40, ink);
    Eng::Text* body = AddText(panel->CreateChild("Body"), content.body, content.plainText, "default", 30, ink);
    body->SetWrap(true);
    body->lineSpacing = 6;
    panel->CreateChild("Line")->AddComponent<Eng::Image>()->color = Svc::CanvasStyle("panelLine", {0.9f, 0.87f, 0.78f, 1});
    auto button = [&](const char* name, const char* sprite, const std::string& label, bool ok) {
        Eng::Node* b = panel->CreateChild(name);
        Svc::AddSlicedImage(b, sprite, 30, {1, 1, 1, 1});
        b->AddComponent<Eng::Button>()->onClick.Add([this, ok] { Press(ok); });
        Eng::Node* l = b->CreateChild("Label");
        l->SetAnchors({0, 0}, {1, 1});
        // Insets the label inside its button: 24 at each side, 10 and 6 vertically, so a 270x100
        // button leaves 222x84 for the text.
        l->SetOffsets({24, 10}, {-24, -6});
        Eng::Text* t = AddText(l, label, content.plainText, "bold", 32, Svc::CanvasStyle("onButton", {1, 1, 1, 1}));
        // The label covers most of the button, so it must not take the touch meant for the button.
        t->raycastTarget = false;
    };
    button("OkButton", "Texture/UI/button_orange", content.okLabel, true);
    hasCancel_ = !content.cancelLabel.empty();
    if (hasCancel_) button("CancelButton", "Texture/UI/button_blue", content.cancelLabel, false);
}

void KzDialog::Layout() {
    auto* canvas = node().GetComponentInParent<Eng::Canvas>();
    const Eng::Vec2 room = canvas ? canvas->CanvasSize() : Eng::Vec2{720, 1280};
    laidOutFor_ = room;
    // Recorded before the panel is looked up, so a missing panel does not make Update call Layout
    // every frame.
    Eng::Node* panel = node().Find("Panel");
    if (!panel) return;
    auto place = [&](const char* path, Eng::Vec2 size, Eng::Vec2 pos) {
        if (Eng::Node* n = panel->Find(path)) {
            n->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            n->SetSize(size);
            n->SetAnchoredPosition(pos);
        }
    };
    const Eng::Vec2 size{640, 420};
    place("Title", {560, 64}, {0, 148});
    place("Line", {580, 2}, {0, 106});
    place("Body", {560, 120}, {0, 26});
    // Two buttons of 270 centred at -142 and 142 leave a gap of 14 (284 - 270); a single button is
    // wider and centred.
    if (hasCancel_) {
        place("OkButton", {270, 100}, {142, -130});
        place("CancelButton", {270, 100}, {-142, -130});
    } else {
        place("OkButton", {400, 100}, {0, -130});
    }
    panel->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    panel->SetSize(size);
    panel->SetAnchoredPosition({0, 0});
    // Shrinks the panel to fit inside the margins but never enlarges it. A 480x800 canvas gives
    // min(1, 432/640, 752/420) = 0.675; 720x1280 gives 1.
    const float scale = std::min({1.f, (room.x - 2 * kMargin) / size.x, (room.y - 2 * kMargin) / size.y});
    // A canvas narrower than both margins would give a negative scale, which would mirror the
    // panel.
    panel->SetLocalScale(std::max(scale, 0.1f));
}

void KzDialog::Update(float) {
    auto* canvas = node().GetComponentInParent<Eng::Canvas>();
    if (canvas && !(canvas->CanvasSize() == laidOutFor_)) Layout();
}

void KzDialog::Open(std::function<void()> onOk, std::function<void()> onCancel) {
    // Opening an already open dialog replaces its actions; the earlier ones are dropped without
    // being run.
    onOk_ = std::move(onOk);
    onCancel_ = std::move(onCancel);
    node().SetActive(true);
    node().SetAsLastSibling();
    Layout();
}

void KzDialog::Close() {
    node().SetActive(false);
    // Closing from code runs neither action, and clearing them releases whatever they captured.
    onOk_ = onCancel_ = nullptr;
}

bool KzDialog::IsOpen() const { return node().ActiveSelf() && !node().IsDestroying(); }

void KzDialog::Press(bool ok) {
    if (!IsOpen()) return;
    // The action is moved out first because Close clears both. Running it last lets it open this
    // same dialog again without its new actions being wiped.
    std::function<void()> action = ok ? std::move(onOk_) : std::move(onCancel_);
    Close();
    if (action) action();
}

}  // namespace Kz
