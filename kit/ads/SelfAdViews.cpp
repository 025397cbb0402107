/*
 * Builds, fills, lays out and closes two promotion views that share one life cycle. Make finds or
 * creates the view's node, and a newly built view starts inactive. Show has Fill load a picture,
 * then activates the node, moves it to the last sibling and calls Layout; Update repeats Layout
 * when the canvas size differs from laidOutFor_. Taps reach OnPicture, Close or Exit, which end in
 * Finish: it hides the node, drops the campaign and fires the stored close callback. Build must
 * run before Show, because Fill refuses a view whose picture_ is null.
 */
#include "kit/ads/SelfAdViews.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "kit/ads/AdSdk.h"
#include "kit/ads/SelfAd.h"
#include "kit/ads/SelfAdWrapper.h"
#include "kit/analytics/AnalyticsManager.h"
#include "kit/core/KzLog.h"
#include "services/AdCanvas.h"
#include "services/AndroidUtils.h"

namespace Kz {

namespace {

constexpr float kMargin = 24;

// Returns the canvas size and hands back its scale factor. Reserved divides by that factor, so a
// missing canvas or a factor of zero or less becomes 1. Without a canvas the room is taken as 720
// by 1280.
Eng::Vec2 CanvasRoom(const Eng::Node& n, float& scale) {
    auto* canvas = n.GetComponentInParent<Eng::Canvas>();
    scale = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.f;
    return canvas ? canvas->CanvasSize() : Eng::Vec2{720, 1280};
}

// Units kept free at the bottom (a banner) and at the top (a cut-out) of the canvas.
void Reserved(float scale, float& bottom, float& top) {
    bottom = AdSdk::BANNER_POSITION() == AdBannerPosition::Bottom ? SelfAdWrapper::BANNER_HEIGHT : 0.f;
    top = 0;
    // Dividing by the scale turns the safe area's offset into canvas units: 88 at a scale of 2
    // keeps 44 units free. With no current engine the top stays 0.
    if (Eng::Engine* e = Eng::CurrentEngine()) top = e->GetScreen().SafeArea().y / scale;
}

// A full-screen transparent catcher under the box, so no touch reaches the game below.
void AddBlocker(Eng::Node& root) {
    Eng::Node* b = root.CreateChild("Blocker");
    b->StretchToParent();
    b->AddComponent<Eng::Image>()->color = {0, 0, 0, 0};
}

Eng::Node* AddButton(Eng::Node* parent, const char* name, const char* sprite, const std::string& key) {
    Eng::Node* b = parent->CreateChild(name);
    Svc::AddSlicedImage(b, sprite, 30, {1, 1, 1, 1});
    b->AddComponent<Eng::Button>();
    Eng::Node* l = b->CreateChild("Label");
    l->SetAnchors({0, 0}, {1, 1});
    l->SetOffsets({24, 10}, {-24, -6});
    Eng::Text* t = Svc::AddFittedText(l, "bold", 32, Svc::CanvasStyle("onButton", {1, 1, 1, 1}));
    t->SetKey(key);
    // The label takes no raycasts, which leaves the touch to the image on the button's own node.
    t->raycastTarget = false;
    return b;
}

// Adds a listener rather than replacing one, so wiring the same node twice would run its action
// twice. Make avoids that by building a view once.
void OnClick(Eng::Node* n, std::function<void()> fn) {
    if (!n) return;
    if (auto* b = n->GetComponent<Eng::Button>()) b->onClick.Add(std::move(fn));
}

// Anchors the node to its parent's centre, so `pos` is an offset from there: positive y is up, as
// the title and button positions in the quit dialog show.
void Place(Eng::Node* n, Eng::Vec2 size, Eng::Vec2 pos) {
    if (!n) return;
    n->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    n->SetSize(size);
    n->SetAnchoredPosition(pos);
}

// The size a picture takes inside `area` keeping its aspect (the area when it has none).
Eng::Vec2 Fitted(const Eng::Image* img, Eng::Vec2 area) {
    const Eng::Sprite* s = img ? &img->GetSprite() : nullptr;
    // A missing sprite or a zero side would make the ratios below meaningless, so the whole area
    // is used instead.
    if (!s || s->width <= 0 || s->height <= 0) return area;
    // The smaller ratio keeps both sides inside the area, and a small picture is enlarged too. A
    // 1080 by 1920 picture in a 580 by 700 area gets min(0.537, 0.365) and comes out at about 394
    // by 700.
    const float k = std::min(area.x / static_cast<float>(s->width), area.y / static_cast<float>(s->height));
    return {static_cast<float>(s->width) * k, static_cast<float>(s->height) * k};
}

// Reuses a child with this name and component unless it is being destroyed, since such a node
// would soon vanish under the caller. A null canvas gives null.
template <class T>
T* MakeView(Eng::Node* canvas, const char* name) {
    if (!canvas) return nullptr;
    for (const auto& child : canvas->Children())
        if (child->Name() == name && !child->IsDestroying())
            if (auto* v = child->GetComponent<T>()) return v;
    Eng::Node* n = canvas->CreateChild(name);
    n->StretchToParent();
    auto* v = n->AddComponent<T>();
    return v;
}

}  // namespace

// ---- shared ----

bool SelfAdView::IsOpen() const { return node().ActiveSelf() && !node().IsDestroying(); }

void SelfAdView::Update(float) {
    float scale = 1;
    const Eng::Vec2 room = CanvasRoom(node(), scale);
    // laidOutFor_ starts at -1, -1, which matches no real canvas size, so a view that has never
    // been laid out is caught here as well.
    if (!(room == laidOutFor_)) Layout();
}

// Every check comes before the sprite and campaign_ are replaced, so a false result leaves the
// previous picture and campaign in place. Both Show methods rely on this to return early without
// touching the node.
bool SelfAdView::Fill(const std::shared_ptr<SelfAdCampaign>& campaign) {
    if (!campaign || !picture_) return false;
    portrait_ = AdSdk::Instance().IsScreenPortrait();
    const std::string path = campaign->GetInterstitial(portrait_);
    if (path.empty()) return false;
    Eng::Sprite s = Eng::Single<Eng::Resources>().LoadSprite(path);
    if (!s.Valid()) {
        KzLog::Warning(SelfAd::TAG, "SelfAd picture does not load: " + path);
        return false;
    }
    picture_->SetSprite(std::move(s));
    picture_->preserveAspect = true;
    campaign_ = campaign;
    return true;
}

// Order matters here: the node is inactive and campaign_ empty before the callback runs, so code
// called from it already sees a closed view.
void SelfAdView::Finish() {
    node().SetActive(false);
    campaign_.reset();
    // The callback is moved out and the member cleared before the call. It therefore runs once per
    // Show, and if it shows this view again, the new callback is not wiped afterwards.
    auto closed = std::move(onClosed_);
    onClosed_ = nullptr;
    if (closed) closed();
}

void SelfAdView::Close() {
    // A second close finds the node inactive and does nothing, so the close callback is not
    // repeated.
    if (!IsOpen()) return;
    Finish();
}

void SelfAdView::OnPicture(const char* eventName) {
    if (!IsOpen() || !campaign_) return;
    // This copy keeps the campaign alive through the calls below even if one of them closes the
    // view and resets campaign_.
    std::shared_ptr<SelfAdCampaign> c = campaign_;
    AnalyticsManager::Instance().OnAdRecommendEvent(eventName, c->id());
    KzLog::Debug(SelfAd::TAG, "OnAdClick : " + c->ToString());
    KzSelfAdUtils::OpenAd(*c);
    Finish();
}

bool SelfAdView::CloseAll(Eng::Node* canvas) {
    if (!canvas) return false;
    // The open views are gathered before any is closed, because Close runs callbacks that may
    // change the canvas's children during the walk. Only direct children are looked at, which is
    // where Make puts the views.
    std::vector<SelfAdView*> open;
    for (const auto& child : canvas->Children())
        if (auto* v = child->GetComponent<SelfAdView>(); v && v->IsOpen()) open.push_back(v);
    for (SelfAdView* v : open) v->Close();
    return !open.empty();
}

// ---- the full-screen view ----

SelfAdInterstitial* SelfAdInterstitial::Make(Eng::Node* canvas) {
    auto* v = MakeView<SelfAdInterstitial>(canvas, kName);
    // picture_ doubles as the "already built" mark: Build sets it, so a view that was found rather
    // than created keeps its nodes and its current active state.
    if (v && !v->picture_) {
        v->Build();
        v->node().SetActive(false);
    }
    return v;
}

void SelfAdInterstitial::Build() {
    Eng::Node& root = node();
    AddBlocker(root);
    Eng::Node* box = root.CreateChild("Box");
    Eng::Node* back = box->CreateChild("Backdrop");
    back->StretchToParent();
    // Darker than a dialog's mask: the picture is the whole screen's subject.
    back->AddComponent<Eng::Image>()->color = {0.02f, 0.06f, 0.04f, 0.9f};
    Eng::Node* pic = box->CreateChild("PictureButton");
    picture_ = pic->AddComponent<Eng::Image>();
    pic->AddComponent<Eng::Button>();
    // Capturing `this` without a guard relies on the button being a descendant of this view's own
    // node.
    OnClick(pic, [this] { OnPicture("AD_RECOMMEND_INTERSTITIAL"); });
    Eng::Node* close = box->CreateChild("CloseButton");
    close->AddComponent<Eng::Image>(Eng::Single<Eng::Resources>().LoadSprite("Texture/UI/button_round"))->color =
        Svc::CanvasStyle("panel", {0.98f, 0.96f, 0.92f, 1});
    close->AddComponent<Eng::Button>();
    Eng::Node* icon = close->CreateChild("Icon");
    icon->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    icon->SetSize(44, 44);
    auto* img = icon->AddComponent<Eng::Image>(Eng::Single<Eng::Resources>().LoadSprite("Texture/UI/icon_close"));
    img->color = Svc::CanvasStyle("ink", {0.18f, 0.16f, 0.14f, 1});
    img->raycastTarget = false;
    OnClick(close, [this] { Close(); });
}

void SelfAdInterstitial::Layout() {
    float scale = 1;
    const Eng::Vec2 room = CanvasRoom(node(), scale);
    // Recorded before the early return, so a missing box does not make Update retry on each frame.
    laidOutFor_ = room;
    float bottom = 0, top = 0;
    Reserved(scale, bottom, top);
    Eng::Node* box = node().Find("Box");
    if (!box) return;
    box->SetAnchors({0, 0}, {1, 1});
    box->SetOffsets({0, bottom}, {0, -top});
    // Only the picture itself takes the tap that opens the link.
    const float closeRow = 96;
    // Leaves a margin on all four sides plus a row for the close button. On a 720 by 1280 canvas
    // with a 100 unit banner and no cut-out, the area is 672 by 1036.
    const Eng::Vec2 area{room.x - 2 * kMargin, room.y - bottom - top - 2 * kMargin - closeRow};
    // Moving the centre down by half the row puts the whole row above the picture. In that example
    // a picture of full height ends 24 units above the box's bottom and 120 below its top, clear
    // of the close button, which reaches down to 100.
    Place(box->Find("PictureButton"), Fitted(picture_, area), {0, -closeRow / 2});
    if (Eng::Node* close = box->Find("CloseButton")) {
        close->SetAnchors({1, 1}, {1, 1});
        close->SetPivot({1, 1});
        close->SetSize(88, 88);
        close->SetAnchoredPosition({-kMargin, -kMargin / 2});
    }
}

// On false the callback has not been stored and will never run, so the caller must deal with that
// outcome itself.
bool SelfAdInterstitial::Show(const std::shared_ptr<SelfAdCampaign>& campaign, const std::string& tracking,
                              std::function<void()> onClosed) {
    if (!Fill(campaign)) return false;
    tracking_ = tracking;
    onClosed_ = std::move(onClosed);
    node().SetActive(true);
    node().SetAsLastSibling();
    // Called directly because Update reacts to the canvas size alone, while a new picture may have
    // another aspect on an unchanged canvas.
    Layout();
    return true;
}

// ---- the quit dialog ----

SelfAdQuitDialog* SelfAdQuitDialog::Make(Eng::Node* canvas) {
    auto* v = MakeView<SelfAdQuitDialog>(canvas, kName);
    if (v && !v->picture_) {
        v->Build();
        v->node().SetActive(false);
    }
    return v;
}

// The frame is created before the picture so that it lies behind it and shows as a border. Exit
// and Cancel differ only in their handlers: both close the view, and Exit also leaves the app.
void SelfAdQuitDialog::Build() {
    Eng::Node& root = node();
    AddBlocker(root);
    Eng::Node* box = root.CreateChild("Box");
    Eng::Node* mask = box->CreateChild("Mask");
    mask->StretchToParent();
    mask->AddComponent<Eng::Image>()->color = Svc::CanvasStyle("mask", {0, 0, 0, 0.55f});
    Eng::Node* panel = box->CreateChild("Panel");
    Svc::AddSlicedImage(panel, "Texture/UI/panel", 32, Svc::CanvasStyle("panel", {0.98f, 0.96f, 0.92f, 1}));
    Eng::Text* title = Svc::AddFittedText(panel->CreateChild("Title"), "bold", 40, Svc::CanvasStyle("ink", {0.18f, 0.16f, 0.14f, 1}));
    title->SetKey("kit.quit.title");
    Eng::Node* frame = panel->CreateChild("Frame");
    frame->AddComponent<Eng::Image>()->color = Svc::CanvasStyle("panelLine", {0.9f, 0.87f, 0.78f, 1});
    Eng::Node* pic = panel->CreateChild("PictureButton");
    picture_ = pic->AddComponent<Eng::Image>();
    pic->AddComponent<Eng::Button>();
    OnClick(pic, [this] { OnPicture("AD_RECOMMEND_QUIT"); });
    OnClick(AddButton(panel, "ExitButton", "Texture/UI/button_orange", "kit.quit.exit"), [this] { Exit(); });
    OnClick(AddButton(panel, "CancelButton", "Texture/UI/button_blue", "kit.quit.cancel"), [this] { Close(); });
}

void SelfAdQuitDialog::Layout() {
    float scale = 1;
    const Eng::Vec2 room = CanvasRoom(node(), scale);
    laidOutFor_ = room;
    float bottom = 0, top = 0;
    Reserved(scale, bottom, top);
    Eng::Node* box = node().Find("Box");
    Eng::Node* panel = box ? box->Find("Panel") : nullptr;
    if (!panel) return;
    box->SetAnchors({0, 0}, {1, 1});
    box->SetOffsets({0, bottom}, {0, -top});
    const Eng::Vec2 free{room.x, room.y - bottom - top};
    // Chosen from the room left after the reserved strips, not from portrait_, which Fill uses to
    // pick the picture. A square room counts as portrait.
    const bool portrait = free.y >= free.x;
    Eng::Vec2 size;
    Eng::Vec2 picture;
    float pictureY = 0;
    if (portrait) {
        size = {640, 1000};
        picture = Fitted(picture_, {580, 700});
        pictureY = 40;
        Place(panel->Find("Title"), {560, 64}, {0, 430});
        Place(panel->Find("ExitButton"), {270, 100}, {142, -410});
        Place(panel->Find("CancelButton"), {270, 100}, {-142, -410});
    } else {
        size = {1040, 640};
        picture = Fitted(picture_, {720, 410});
        pictureY = 20;
        Place(panel->Find("Title"), {900, 64}, {0, 262});
        Place(panel->Find("ExitButton"), {300, 100}, {160, -248});
        Place(panel->Find("CancelButton"), {300, 100}, {-160, -248});
    }
    // Eight units more than the fitted picture in each direction gives a border of 4 on every
    // side, whatever the picture's aspect.
    Place(panel->Find("Frame"), {picture.x + 8, picture.y + 8}, {0, pictureY});
    Place(panel->Find("PictureButton"), picture, {0, pictureY});
    Place(panel, size, {0, 0});
    // Shrinks the fixed-size panel to the free room but never enlarges it. On a 1280 by 720 canvas
    // with a 100 unit banner, the height gives (620 - 48) / 640, about 0.89. The floor of 0.1
    // keeps the scale positive when the room is smaller than the margins.
    const float s = std::min({1.f, (free.x - 2 * kMargin) / size.x, (free.y - 2 * kMargin) / size.y});
    panel->SetLocalScale(std::max(s, 0.1f));
}

// Leaves onClosed_ unset, so closing this dialog notifies nobody.
bool SelfAdQuitDialog::Show(const std::shared_ptr<SelfAdCampaign>& campaign) {
    if (!Fill(campaign)) return false;
    node().SetActive(true);
    node().SetAsLastSibling();
    Layout();
    return true;
}

void SelfAdQuitDialog::Exit() {
    if (!IsOpen()) return;
    // Closing first means that a player who comes back finds the game, not the prompt.
    Finish();
    // The game keeps running in the background, as after the device's own back key.
    Svc::AndroidUtils::MoveTaskToBack();
}

}  // namespace Kz
