/*
 * Builds the views of the test ads from JSON templates and keeps them in step with the ad objects
 * behind them. A full-screen ad's view runs its own countdown, reports the end of it to MobileAds
 * and then shows the close button. A banner's strip is created, hidden or destroyed by Sync from
 * the banner's flags, and re-placed each frame in canvas units. Taps are passed to MobileAds
 * through Existing(), so a view that outlives the library does nothing instead of creating a new
 * one.
 */
#include "services/MobileAdsViews.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "services/AdCanvas.h"

namespace Svc {

namespace {

using nlohmann::json;

const char* FormatTitle(AdFormat f) {
    switch (f) {
        case AdFormat::Banner: return "Banner";
        case AdFormat::Interstitial: return "Interstitial";
        case AdFormat::Rewarded: return "Rewarded video";
        case AdFormat::RewardedInterstitial: return "Rewarded interstitial";
        case AdFormat::AppOpen: return "App open";
    }
    // Reached only by a value outside the enum. It must not be null, since AdTemplate turns the
    // result into a std::string.
    return "";
}

bool Rewarded(AdFormat f) { return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial; }

json Rect(json anchorMin, json anchorMax, json size, json position = {0, 0}) {
    return {{"anchorMin", std::move(anchorMin)}, {"anchorMax", std::move(anchorMax)}, {"size", std::move(size)},
            {"position", std::move(position)}};
}

// A text line centred on the height fraction `y` of its parent and spanning 0.08 to 0.92 of the
// width. A `size` of 0 leaves the key out of the component, so no font size is set here.
json Label(const char* name, const std::string& text, const char* style, float y, float h, int size = 0) {
    json comp = {{"type", "text"}, {"style", style}, {"text", text}, {"fit", true}};
    if (size > 0) comp["size"] = size;
    // json::array keeps a one-element list a list; with bare braces the single object could be
    // taken as the value itself.
    return {{"name", name}, {"rect", Rect({0.08, y}, {0.92, y}, {0, h})}, {"components", json::array({comp})}};
}

// The full-screen ad, in reference units of the canvas; the panel stretches with the screen.
json AdTemplate(AdFormat f, const std::string& unit) {
    // Open looks up "BodyButton/Panel/Countdown" by path, so renaming or moving these nodes would
    // leave the countdown without text. LearnMore has no button component: the click handler sits
    // on BodyButton alone.
    json panel = {
        {"name", "Panel"},
        {"rect", {{"anchorMin", {0.08, 0.16}}, {"anchorMax", {0.92, 0.84}}, {"offsetMin", {0, 0}}, {"offsetMax", {0, 0}}}},
        {"components", json::array({{{"type", "image"}, {"style", "panel"}, {"raycastTarget", true}}})},
        {"children", json::array({
             Label("Badge", "TEST AD", "small", 0.92, 40),
             Label("Format", FormatTitle(f), "title", 0.82, 60),
             {{"name", "Art"},
              {"rect", {{"anchorMin", {0.12, 0.40}}, {"anchorMax", {0.88, 0.72}}, {"offsetMin", {0, 0}}, {"offsetMax", {0, 0}}}},
              {"components", json::array({{{"type", "image"}, {"style", "buttonPrimary"}, {"raycastTarget", false}}})},
              {"children", json::array({{{"name", "ArtText"},
                                         {"rect", {{"stretch", true}}},
                                         {"components", json::array({{{"type", "text"}, {"style", "buttonLabel"},
                                                                      {"text", "Solitaire"}, {"size", 56}}})}}})}},
             Label("Unit", unit, "small", 0.31, 36, 22),
             Label("Countdown", "", "figure", 0.20, 50),
             {{"name", "LearnMore"},
              {"rect", Rect({0.5, 0.08}, {0.5, 0.08}, {320, 88})},
              {"components", json::array({{{"type", "image"}, {"style", "buttonSecondary"}, {"raycastTarget", false}}})},
              {"children", json::array({{{"name", "Label"},
                                         {"rect", {{"stretch", true}}},
                                         {"components", json::array({{{"type", "text"}, {"style", "buttonLabel"},
                                                                      {"text", "Learn more"}}})}}})}},
         })}};
    // Starts inactive; Open or the end of the countdown activates it. The 24-unit inset from the
    // top-right corner is repeated in TestAdView::Update, which overwrites this position every
    // frame, so change both together.
    json close = {
        {"name", "CloseButton"},
        {"active", false},
        {"rect", {{"anchorMin", {1, 1}}, {"anchorMax", {1, 1}}, {"pivot", {1, 1}}, {"size", {88, 88}}, {"position", {-24, -24}}}},
        {"components", json::array({{{"type", "image"}, {"sprite", "Texture/UI/button_round"}, {"color", "@panel"}},
                                    {{"type", "button"}}})},
        {"children", json::array({{{"name", "Icon"},
                                   {"rect", Rect({0.5, 0.5}, {0.5, 0.5}, {44, 44})},
                                   {"components", json::array({{{"type", "image"}, {"sprite", "Texture/UI/icon_close"},
                                                                {"color", "@ink"}, {"raycastTarget", false}}})}}})}};
    // BodyButton stretches over the whole root, so the area around the panel belongs to the ad's
    // body too. The close button is its sibling, not its child, which keeps closing apart from
    // clicking.
    return {{"name", "TestAd"},
            {"rect", {{"stretch", true}}},
            {"children", json::array({{{"name", "BodyButton"},
                                       {"rect", {{"stretch", true}}},
                                       {"components", json::array({{{"type", "image"}, {"color", "#06241AF2"}},
                                                                   {{"type", "button"}}})},
                                       {"children", json::array({panel})}},
                                      close})}};
}

// The root gets no rect because Place sets its size, anchors and pivot. The label is fixed when
// the strip is built: AdSize::Banner() gives "Test Ad  320x50" with the unit id on a second line.
// Its left offset of 80 clears the badge, which ends at 12 + 56 = 68.
json StripTemplate(const std::string& unit, AdSize size) {
    const std::string label = "Test Ad  " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                              (size.adaptive ? " adaptive" : "");
    return {{"name", "TestBanner"},
            {"children",
             json::array({{{"name", "BodyButton"},
                           {"rect", {{"stretch", true}}},
                           {"components", json::array({{{"type", "image"}, {"color", "#FBF6EA"}}, {{"type", "button"}}})},
                           {"children", json::array({
                                {{"name", "Edge"},
                                 {"rect", {{"anchorMin", {0, 1}}, {"anchorMax", {1, 1}}, {"pivot", {0.5, 1}}, {"size", {0, 2}}}},
                                 {"components", json::array({{{"type", "image"}, {"color", "@accent"}, {"raycastTarget", false}}})}},
                                {{"name", "Badge"},
                                 {"rect", {{"anchorMin", {0, 0.5}}, {"anchorMax", {0, 0.5}}, {"pivot", {0, 0.5}}, {"size", {56, 28}}, {"position", {12, 0}}}},
                                 {"components", json::array({{{"type", "image"}, {"color", "@accent"}, {"raycastTarget", false}}})},
                                 {"children", json::array({{{"name", "Text"},
                                                            {"rect", {{"stretch", true}}},
                                                            {"components", json::array({{{"type", "text"}, {"text", "Ad"}, {"font", "bold"},
                                                                                         {"size", 18}, {"color", "#FFFFFF"}, {"fit", true}}})}}})}},
                                {{"name", "Label"},
                                 {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"offsetMin", {80, 2}}, {"offsetMax", {-12, -2}}}},
                                 {"components", json::array({{{"type", "text"}, {"text", label + "\n" + unit}, {"size", 18},
                                                              {"color", "@ink"}, {"fit", true}, {"align", "MiddleLeft"}}})}},
                            })}}})}};
}

// Screen pixels per canvas unit, used as a divisor by the callers; a missing canvas or a scale
// that is not positive gives 1, so the division stays valid.
float CanvasScale(const Eng::Node& n) {
    const Eng::Canvas* c = n.GetComponentInParent<Eng::Canvas>();
    const float s = c ? c->ScaleFactor() : 1.f;
    return s > 0 ? s : 1.f;
}

}  // namespace

// ---- the full-screen ad ----

Eng::Node* TestAdView::Open(Eng::Node* canvas, AdFormat format, const std::string& unit, float countdown, bool closeable) {
    // Returns the root of the new view, or null when there is no canvas or the template fails to
    // build.
    if (!canvas) return nullptr;
    Eng::Node* root = Eng::Template::Build(AdTemplate(format, unit), canvas, "TestAd");
    if (!root) return nullptr;
    root->SetAsLastSibling();
    auto* view = root->AddComponent<TestAdView>();
    view->format_ = format;
    // A negative countdown counts as 0, which ends at the first Update.
    view->remaining_ = std::max(0.f, countdown);
    view->close_ = root->Find("CloseButton");
    if (Eng::Node* t = root->Find("BodyButton/Panel/Countdown")) view->countdown_ = t->GetComponent<Eng::Text>();
    if (Eng::Node* body = root->Find("BodyButton"))
        if (auto* b = body->GetComponent<Eng::Button>()) b->onClick.Add([] {
                if (MobileAds* s = MobileAds::Existing()) s->ClickCurrent();
            });
    if (view->close_) {
        // `closeable` only decides whether the button is there from the start; Update activates it
        // at the end of the countdown in either case.
        view->close_->SetActive(closeable);
        if (auto* b = view->close_->GetComponent<Eng::Button>()) b->onClick.Add([] {
                if (MobileAds* s = MobileAds::Existing()) s->CloseCurrent();
            });
    }
    // The template leaves the countdown text empty, so it is filled here rather than at the first
    // Update.
    view->Refresh();
    return root;
}

void TestAdView::Update(float dt) {
    // Done before the `ended_` check, so the button keeps following the safe area after the
    // countdown is over.
    if (Eng::Engine* e = Eng::CurrentEngine(); e && close_) {
        // Clear of a cut-out at the top.
        const float top = e->GetScreen().SafeArea().y / CanvasScale(node());
        close_->SetAnchoredPosition({-24, -24 - top});
    }
    if (ended_) return;
    remaining_ -= dt;
    if (remaining_ > 0) {
        Refresh();
        return;
    }
    remaining_ = 0;
    // Set before CountdownEnded is called, so the end is reported once per view.
    ended_ = true;
    if (MobileAds* s = MobileAds::Existing()) s->CountdownEnded();
    if (close_) close_->SetActive(true);
    Refresh();
}

void TestAdView::Refresh() {
    if (!countdown_) return;
    // Rounded up, so 4.2 s left reads 5 and the last fraction of a second still reads 1.
    const int secs = static_cast<int>(std::ceil(remaining_));
    if (Rewarded(format_))
        countdown_->SetText(ended_ || secs <= 0 ? "Reward earned" : "Reward in " + std::to_string(secs) + " s");
    else
        countdown_->SetText(ended_ || secs <= 0 ? "" : "Close in " + std::to_string(secs));
}

// ---- the banner ----

void TestBannerStrip::Sync(BannerView& banner) {
    // Brings the strip into line with the banner's current state. It can be called repeatedly: a
    // destroyed banner loses its strip, and an existing strip is reused.
    Eng::Node* strip = banner.view_.Get();
    if (banner.destroyed_) {
        if (strip) strip->Destroy();
        banner.view_.Reset();
        return;
    }
    // No strip exists until the first successful load. If the build fails, `view_` stays unset and
    // a later Sync tries again.
    if (!strip && banner.loaded_) {
        strip = Eng::Template::Build(StripTemplate(banner.unit_, banner.size_), AdCanvas(), "TestBanner");
        if (!strip) return;
        auto* c = strip->AddComponent<TestBannerStrip>();
        // Weak, so the strip does not keep the banner alive. The banner must be owned by a
        // shared_ptr, or this pointer is empty and Place does nothing.
        c->banner_ = banner.weak_from_this();
        if (Eng::Node* body = strip->Find("BodyButton"))
            if (auto* b = body->GetComponent<Eng::Button>()) b->onClick.Add([weak = c->banner_] {
                    MobileAds* s = MobileAds::Existing();
                    // The lock holds the banner for the length of the call, even if the click
                    // makes the app drop its last reference.
                    if (auto bv = weak.lock(); s && bv) s->ClickBanner(*bv);
                });
        banner.view_ = strip;
    }
    if (!strip) return;
    // A banner hidden before its load finishes still gets a strip, but an inactive one. Placing it
    // at once spares it a frame at the template's position.
    strip->SetActive(banner.loaded_ && banner.visible_);
    if (auto* c = strip->GetComponent<TestBannerStrip>()) c->Place();
}

// Repeated every frame so that a new position, safe area or canvas scale takes effect without
// another Sync.
void TestBannerStrip::Update(float) { Place(); }

void TestBannerStrip::Place() {
    auto b = banner_.lock();
    if (!b) return;
    Eng::Engine* e = Eng::CurrentEngine();
    const float scale = CanvasScale(node());
    const float w = b->GetWidthInPixels() / scale, h = b->GetHeightInPixels() / scale;
    float top = 0, bottom = 0;
    if (e) {
        const Eng::RectF safe = e->GetScreen().SafeArea();
        top = safe.y;
        // The inset below the safe area: a 2400-pixel screen with y = 100 and h = 2200 leaves 100.
        bottom = static_cast<float>(e->GetScreen().Height()) - (safe.y + safe.h);
    }
    node().SetSize(w, h);
    // Custom coordinates run down from the screen's top-left corner while canvas y runs up, hence
    // the minus: (40, 60) at scale 2 becomes (20, -30). The safe area is not applied here.
    if (b->custom_) {
        node().SetAnchors({0, 1}, {0, 1});
        node().SetPivot({0, 1});
        node().SetAnchoredPosition({static_cast<float>(b->x_) / scale, -static_cast<float>(b->y_) / scale});
    } else if (b->position_ == AdPosition::Top) {
        node().SetAnchors({0.5f, 1}, {0.5f, 1});
        node().SetPivot({0.5f, 1});
        node().SetAnchoredPosition({0, -top / scale});
    } else {
        // Anchor and pivot both sit on the bottom edge, so a positive offset lifts the strip above
        // the inset; the top case mirrors this with a negative one.
        node().SetAnchors({0.5f, 0}, {0.5f, 0});
        node().SetPivot({0.5f, 0});
        node().SetAnchoredPosition({0, bottom / scale});
    }
}

}  // namespace Svc
