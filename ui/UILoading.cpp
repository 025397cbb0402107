/*
 * Covers the table during start-up and steps a percentage while the managers are created. Create
 * builds the screen from its template, or from plain nodes if that fails; Start then launches Run,
 * a coroutine that yields a frame between steps and ends by hiding the screen. Show and Hide work
 * on the graphics gathered in Awake, so a faded screen can be brought back with its first alphas.
 * The child lookups may come back null, and the methods check for that, which is what lets the
 * plain cover run the same sequence.
 */
#include "ui/UILoading.h"

#include <algorithm>

#include "data/EventManager.h"
#include "data/MsgType.h"
#include "data/PlayerManager.h"
#include "data/SettingManager.h"
#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "table/GameLogic.h"
#include "table/KitSeam.h"
#include "table/ShareData.h"
#include "ui/I18NManager.h"
#include "ui/SoundManager.h"
#include "ui/UIStyle.h"
#include "ui/UIViews.h"

namespace Quen {

namespace {

constexpr const char* kBgPortrait = "Texture/Bg/bg_1";
constexpr const char* kBgLandscape = "Texture/Bg/bg_1_land";

}  // namespace

UILoadingScene* UILoadingScene::Create(Eng::Node* parent) {
    RegisterCommonViews();
    if (!parent)
        if (Eng::Engine* engine = Eng::CurrentEngine()) parent = &engine->Root();
    if (!parent) return nullptr;
    Eng::Node* node = Eng::Single<Eng::Template>().Instantiate(std::string(kTemplate), parent);
    if (node)
        if (auto* scene = node->GetComponent<UILoadingScene>()) {
            scene->Show();
            return scene;
        }
    Eng::Log::Error("[UI] loading screen " + std::string(kTemplate) + " did not load; using a plain cover");
    // A template that loaded without the component would otherwise stay in the tree beside the
    // cover.
    if (node) node->Destroy();
    // The cover must still hide the table and count, or start-up would show a half-built table.
    Eng::Node* cover = Eng::Node::Create("UILoading", parent);
    cover->StretchToParent();
    // The style sheet may be as lost as the template: then the felt's own value.
    cover->AddComponent<Eng::Image>()->color =
        Eng::Single<Eng::Template>().StyleColor("felt", UIStyle::HexColor("#0E5A3A"));
    // Uses the template's names, so Awake finds the text under "Progress/Percent". The cover has
    // no "Bg" or "Track", so FitBackground and the bar part of SetProgress do nothing on it.
    Eng::Node* percent = cover->CreateChild("Progress")->CreateChild("Percent");
    percent->Parent()->StretchToParent();
    percent->StretchToParent();
    percent->AddComponent<Eng::Text>("", UIStyle::kFontBody);
    // Added last, so the children that Awake looks up already exist.
    auto* scene = cover->AddComponent<UILoadingScene>();
    scene->Show();
    return scene;
}

UILoadingScene* UILoadingScene::Find() {
    Eng::Engine* engine = Eng::CurrentEngine();
    return engine ? engine->Root().GetComponentInChildren<UILoadingScene>(true) : nullptr;
}

void UILoadingScene::Awake() {
    bg_ = node().Find("Bg");
    track_ = node().Find("Progress/Track");
    fill_ = node().Find("Progress/Track/Fill");
    if (Eng::Node* n = node().Find("Progress/Percent")) textLoading = n->GetComponent<Eng::Text>();
    node().GetComponentsInChildren(graphics_, true);
    // alphas_[i] belongs to graphics_[i]; Show relies on both lists keeping the same length and
    // order.
    for (Eng::Graphic* g : graphics_) alphas_.push_back(g->color.a);
    I18NManager::Instance().ApplyFonts(GetNode());
}

void UILoadingScene::Start() {
    // Keeps the sequence to one run: the count covers a run in progress, finished_ one that has
    // ended.
    if (!finished_ && runner_.Count() == 0) runner_.Start(Run());
}

void UILoadingScene::Show() {
    shown_ = true;
    // Stops the timer that Hide puts on this node; left running, it would switch the reshown
    // screen off.
    Eng::Tween::Kill(GetNode());
    node().SetAsLastSibling();
    node().SetActive(true);
    for (std::size_t i = 0; i < graphics_.size(); ++i) {
        Eng::Tween::Kill(graphics_[i]->GetNode());
        graphics_[i]->color.a = alphas_[i];
        graphics_[i]->raycastTarget = true;
    }
    FitBackground();
}

void UILoadingScene::Hide() {
    // Cleared before the fade, so IsShow() is already false while the picture is still fading and
    // UIMenu accepts input again.
    shown_ = false;
    // Touches reach the table at once; the picture fades away over it.
    for (Eng::Graphic* g : graphics_) g->raycastTarget = false;
    Eng::Node* self = GetNode();
    for (Eng::Graphic* g : graphics_) Eng::Tween::Fade(g, 0, kFadeOut);
    // The empty setter makes this tween a plain timer: it lasts as long as the fades, 0.25 s, and
    // then turns the node off.
    Eng::Tween::Value(self, 0, 1, kFadeOut, [](float) {}).OnComplete([self] { self->SetActive(false); });
}

void UILoadingScene::FitBackground() {
    if (!bg_) return;
    auto* image = bg_->GetComponent<Eng::Image>();
    const Eng::Vec2 screen = Eng::CurrentScreenSize();
    const bool landscape = screen.x > screen.y;
    // landscapeBg_ starts false, so on a first portrait call the orientation already matches; the
    // sprite check still lets the picture load if none is set. A square screen counts as portrait.
    if (!image || (landscape == landscapeBg_ && image->GetSprite().Valid())) return;
    Eng::Sprite s = Eng::Single<Eng::Resources>().LoadSprite(landscape ? kBgLandscape : kBgPortrait);
    if (s.Valid()) image->SetSprite(s);
    landscapeBg_ = landscape;
}

void UILoadingScene::SetProgress(int percent, const std::string& text) {
    percent_ = std::clamp(percent, 0, 100);
    if (textLoading) textLoading->SetText(text);
    if (fill_ && track_) {
        // The fill's right edge is anchored at a fraction of the track: 55 gives 0.55, so 220
        // units of a 400 wide track. Zero offsets keep it exactly on the anchors.
        fill_->SetAnchors({0, 0}, {static_cast<float>(percent_) / 100.0f, 1});
        fill_->SetOffsets({0, 0}, {0, 0});
    }
}

Eng::Task UILoadingScene::Run() {
    auto step = [this](int p) { SetProgress(p, std::to_string(p) + "%"); };
    Show();
    step(10);
    co_await Eng::NextFrame();
    step(15);
    co_await Eng::NextFrame();
    step(20);
    // The result is dropped on purpose here and for the two managers below: the call is made so
    // that the manager exists before the table is used.
    SoundManager::Instance();
    co_await Eng::NextFrame();
    step(30);
    SettingManager::Instance();
    co_await Eng::NextFrame();
    step(35);
    co_await Eng::NextFrame();
    step(40);
    PlayerManager::Instance();
    if (const auto& init = KitSeam::Instance().extraAdsInit) init();
    co_await Eng::NextFrame();
    step(55);
    co_await Eng::NextFrame();
    step(75);
    co_await Eng::NextFrame();
    step(78);
    // Counts one per frame, 21 frames from 80 to 100.
    for (int count = 80; count <= 100; ++count) {
        SetProgress(count, std::to_string(count) + " %");
        co_await Eng::NextFrame();
    }
    co_await Eng::Wait(kEndPause);
    // Set before the message goes out, so a listener that asks IsRunning() gets false.
    finished_ = true;
    // A new player's first game, or the deal that replaces a game that could not be resumed.
    const GameLogic* logic = ShareData::Get().gameLogic;
    if (PlayerManager::Instance().PlayTime() == 0 || (logic && logic->NeedsFreshDeal()))
        EventManager::Instance().PostMessage(MsgType::UI_Menu_NewGame);
    // Last, so the cover is still up when the new game is requested.
    Hide();
}

}  // namespace Quen
