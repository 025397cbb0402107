#include "ui/UIMenu.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "data/DataTheme.h"
#include "data/DataThemeList.h"
#include "data/GameTypes.h"
#include "data/MsgType.h"
#include "data/PlayerManager.h"
#include "data/ResManager.h"
#include "data/SettingManager.h"
#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/Tween.h"
#include "table/Card.h"
#include "table/CardGame.h"
#include "table/KitSeam.h"
#include "table/ShareData.h"
#include "table/TableSeams.h"
#include "ui/I18NManager.h"
#include "ui/UILoading.h"
#include "ui/UIManager.h"
#include "ui/UIStyle.h"

namespace Quen {

namespace {

// The room the table leaves the bar (ShareData) is the bar's own size.
constexpr float kBarHeight = ShareData::MENU_BAR_P_HEIGHT;  // portrait bar, above the safe area's bottom inset
constexpr float kPillMargin = 10;
// Landscape: a rounded bar under the buttons only, standing its margin above the bottom edge.
constexpr Eng::Vec2 kPillSize{ShareData::MENU_BAR_L_WIDTH, ShareData::MENU_BAR_L_HEIGHT - kPillMargin};
constexpr float kAutoGap = 26;  // between the bar and the auto-complete button
constexpr float kGripDrop = 100;  // the handle rises from below the edge as the bar leaves
constexpr float kGripTabShown = 50;  // the part of the handle's tab above the bottom inset

// The table makes moves by itself (auto-complete, the magic wand): the menu opens nothing then.
// The table controller reports the rule set's flag; reading it here spares the controller lookup.
bool TablePlaysItself() {
    const CardGame* game = ShareData::Game();
    return game && game->IsUpdateGamePlay();
}

// Whether auto-complete is offered right now.
bool AutoCompleteOffered() {
    const AutoCompleteControl* ac = ShareData::Get().autoComplete;
    return ac && ac->IsShowAutoButton();
}

// The theme in use, from the profile's list.
std::optional<DataTheme> CurrentTheme() {
    const DataTheme* theme = PlayerManager::Instance().GetThemeList().GetCurrentTheme();
    return theme ? std::optional<DataTheme>(*theme) : std::nullopt;
}

// The card back picture of a theme, from the card picture set.
Eng::Sprite LoadCardBack(const std::string& name) { return ResManager::LoadCardSprite(name); }

// Safe-area insets (left, top, right, bottom) in the reference units of `n`'s canvas.
Eng::RectF InsetsFor(const Eng::Node& n) {
    Eng::Engine* engine = Eng::CurrentEngine();
    if (!engine) return {};
    const auto* canvas = n.GetComponentInParent<Eng::Canvas>();
    const float k = canvas ? canvas->ScaleFactor() : 1.0f;
    if (k <= 0) return {};
    const Eng::RectF safe = engine->GetScreen().SafeArea();
    const float w = static_cast<float>(engine->GetScreen().Width());
    const float h = static_cast<float>(engine->GetScreen().Height());
    // A banner at the bottom counts as part of the bottom inset: the bar sits above it.
    const float banner = KitSeam::Instance().BannerHeight();
    return {safe.x / k, safe.y / k, (w - safe.x - safe.w) / k, (h - safe.y - safe.h + banner) / k};
}

bool IsHexColor(std::string_view s) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    return std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

Eng::Button* ButtonAt(Eng::Node& root, const char* path) {
    Eng::Node* n = root.Find(path);
    return n ? n->GetComponent<Eng::Button>() : nullptr;
}

}  // namespace

void UIMenu::Init() {
    Eng::Node& root = node();
    buttonsGo = root.Find("ButtonsGo");
    bar_ = root.Find("ButtonsGo/Bar");
    buttons_ = root.Find("ButtonsGo/Buttons");
    startButton = ButtonAt(root, "ButtonsGo/Buttons/StartButton");
    hitButton = ButtonAt(root, "ButtonsGo/Buttons/HitButton");
    undoButton = ButtonAt(root, "ButtonsGo/Buttons/UndoButton");
    settingButton = ButtonAt(root, "ButtonsGo/Buttons/SettingButton");
    themeButton = ButtonAt(root, "ButtonsGo/Buttons/ThemeButton");
    autoCompleteButton = ButtonAt(root, "ButtonsGo/AutoCompleteButton");
    handleButton = ButtonAt(root, "HandleButton");
    grip_ = root.Find("HandleButton/Grip");
    gripTab_ = root.Find("HandleButton/Grip/Tab");
    if (Eng::Node* n = root.Find("ArrowImage")) arrowImage = n->GetComponent<Eng::Image>();
    // Places in `buttonsRight` order: settings and themes on the far side, new game in the middle,
    // hint and undo under the playing thumb.
    const char* places[5] = {"SettingButton", "ThemeButton", "StartButton", "HitButton", "UndoButton"};
    for (std::size_t i = 0; i < buttonsRight.size(); ++i)
        buttonsRight[i] = buttons_ ? buttons_->Find(places[i]) : nullptr;

    if (arrowImage) arrowImage->GetNode()->SetActive(false);
    if (startButton) startButton->onClick.Add([this] { OnStart(); });
    if (hitButton) hitButton->onClick.Add([this] { OnHit(); });
    if (undoButton) undoButton->onClick.Add([this] { OnUndo(); });
    if (settingButton) settingButton->onClick.Add([this] { OnSetting(); });
    if (themeButton) themeButton->onClick.Add([this] { OnTheme(); });
    if (autoCompleteButton) autoCompleteButton->onClick.Add([this] { OnAutoComplete(); });
    if (handleButton) handleButton->onClick.Add([this] { OnHandle(); });

    auto& bus = EventManager::Instance();
    bus.AddListener(MsgType::UI_Backdrop_Changed, [this](const Message& m) { HandleBackdropChanged(m); });
    bus.AddListener(MsgType::UI_Setting_LeftHand_Changed, [this](const Message& m) { HandleLeftHandChanged(m); });
    bus.AddListener(MsgType::Game_StateChange, [this](const Message& m) { HandleGameStateChange(m); });
    bus.AddListener(MsgType::Game_ShowAutoComplete, [this](const Message& m) { HandleShowAutoComplete(m); });
    bus.AddListener(MsgType::Game_BgMusic, [this](const Message& m) { HandleMusic(m); });
    bus.AddListener(MsgType::UI_Menu_State, [this](const Message& m) { HandleMenuState(m); });

    I18NManager::Instance().ApplyFonts(GetNode());
}

void UIMenu::Active() {
    if (Eng::Node* bg = Eng::Node::FindWithTag("GameBgImage")) {
        backgroundImage = bg->GetComponent<Eng::Image>();
        // One tap action, however often the menu opens.
        auto* trigger = bg->GetComponent<UIEventTrigger>();
        if (!trigger) trigger = bg->AddComponent<UIEventTrigger>();
        trigger->SetClick([this] { OnBackgroundTap(); });
        UpdateBackdrop();
    }
    backgroundMusic = Eng::Node::FindWithTag("GameBgMusic");
    UpdateBarColor();
    UIView::Active();
}

void UIMenu::Refresh() {
    SetAutoCompleteShown(AutoCompleteOffered());
    SetBackgroundMusic(SettingManager::Instance().IsMusicOn());
}

void UIMenu::Layout() {
    const auto& pos = SettingManager::Instance().IsLeftHand() ? portraitButtonPosLeft : portraitButtonPosRight;
    for (std::size_t i = 0; i < buttonsRight.size(); ++i)
        if (buttonsRight[i]) buttonsRight[i]->SetAnchoredPosition({static_cast<float>(pos[i]), 0});
    PlaceBar();
    // The background picture has a landscape version.
    UpdateBackdrop();
}

void UIMenu::PlaceBar() {
    const Eng::RectF inset = InsetsFor(node());
    const float bottom = inset.h;  // RectF.h holds the bottom inset here
    float barTop = 0;
    if (bar_) {
        if (isLandscape) {
            bar_->SetAnchors({0.5f, 0}, {0.5f, 0});
            bar_->SetPivot({0.5f, 0});
            bar_->SetSize(kPillSize);
            bar_->SetAnchoredPosition({0, bottom + kPillMargin});
            barTop = bottom + kPillMargin + kPillSize.y;
        } else {
            // Wider than the screen and reaching below it, so only the straight edge shows.
            bar_->SetAnchors({0, 0}, {1, 0});
            bar_->SetPivot({0.5f, 0});
            bar_->SetSizeDelta({80, kBarHeight + bottom + 40});
            bar_->SetAnchoredPosition({0, -40});
            barTop = kBarHeight + bottom;
        }
    }
    if (buttons_) {
        const float h = isLandscape ? kPillSize.y : kBarHeight;
        buttons_->SetAnchoredPosition({0, bottom + (isLandscape ? kPillMargin : 0) + h / 2});
    }
    if (autoCompleteButton) {
        Eng::Node* n = autoCompleteButton->GetNode();
        n->SetAnchoredPosition({0, barTop + kAutoGap + n->Size().y / 2});
    }
    // The handle sits above the bottom inset; its tab reaches down past the screen's edge so
    // only its rounded top shows.
    if (handleButton) handleButton->GetNode()->SetAnchoredPosition({0, bottom});
    if (gripTab_) {
        gripTab_->SetSize(gripTab_->Size().x, kGripTabShown + bottom + 40);
        gripTab_->SetAnchoredPosition({0, -bottom - 40});
    }
}

void UIMenu::SetMenuState(bool value) {
    showMenu = value;
    if (buttonsGo) Eng::Tween::MoveLocal(buttonsGo, Eng::Vec3{0, value ? 0.0f : kHiddenY, 0}, kSlideTime);
    if (!handleButton) return;
    Eng::Node* handle = handleButton->GetNode();
    if (value) {
        if (grip_) Eng::Tween::Kill(grip_);
        handle->SetActive(false);
        return;
    }
    handle->SetActive(true);
    if (grip_) {
        grip_->SetAnchoredPosition({0, -kGripDrop});
        Eng::Tween::MoveAnchored(grip_, {0, 0}, kSlideTime);
    }
}

bool UIMenu::IsSliding() const {
    return (buttonsGo && Eng::Tween::IsTweening(buttonsGo)) || (grip_ && Eng::Tween::IsTweening(grip_));
}

void UIMenu::OnHandle() {
    if (TakesInput() && !showMenu) SetMenuState(true);
}

void UIMenu::SetAutoCompleteShown(bool shown) {
    if (autoCompleteButton) autoCompleteButton->GetNode()->SetActive(shown);
}

void UIMenu::SetBackgroundMusic(bool on) {
    if (on == musicOn_) return;
    musicOn_ = on;
    auto& audio = Eng::Single<Eng::Audio>();
    if (on) audio.PlayMusic(kMusic, true, 0.6f);
    else audio.StopMusic();
}

void UIMenu::UpdateBackdrop() {
    const auto theme = CurrentTheme();
    if (!theme || theme->gameBg.empty() || !backgroundImage) return;
    auto& res = Eng::Single<Eng::Resources>();
    const std::string path = "Texture/Bg/" + theme->gameBg;
    // A landscape version of the picture, where the theme has one.
    Eng::Sprite s;
    if (isLandscape) s = res.LoadSprite(path + "_land");
    if (!s.Valid()) s = res.LoadSprite(path);
    if (s.Valid()) backgroundImage->SetSprite(s);
}

Eng::Color UIMenu::BarColor() {
    const Eng::Color sheet = Eng::Single<Eng::Template>().StyleColor("bar", UIStyle::HexColor("#06241ACC"));
    const auto theme = CurrentTheme();
    if (!theme || theme->barColor.empty()) return sheet;
    if (!IsHexColor(theme->barColor)) {
        Eng::Log::Warning("theme " + std::to_string(theme->id) + ": bar colour \"" + theme->barColor +
                          "\" is no #RRGGBB[AA]; the default bar colour is used");
        return sheet;
    }
    return UIStyle::HexColor(theme->barColor);
}

void UIMenu::UpdateBarColor() {
    const Eng::Color c = BarColor();
    for (Eng::Node* n : {bar_, gripTab_})
        if (auto* image = n ? n->GetComponent<Eng::Image>() : nullptr) image->color = c;
}

void UIMenu::UpdateCardStyle() {
    const auto theme = CurrentTheme();
    if (!theme) return;
    const Eng::Sprite back = theme->cardBg.empty() ? Eng::Sprite{} : LoadCardBack(theme->cardBg);
    for (Card* card : ShareData::Cards()) {
        if (!card) continue;
        card->SetStyle(theme->cardStyle);
        card->SetCardImage();
        if (back.Valid()) card->SetCardBackStyle(back);
    }
}

bool UIMenu::TakesInput() {
    const UIManager* ui = UIManager::Instance();
    if (!ui) return true;
    for (const UIView* view : ui->viewList)
        if (view->IsActive() && view->ViewName() != Templates::kUIToast) return false;
    // The start box is a fixed view, off the stack, and the loading screen no view at all, but
    // both cover the table all the same.
    const UIView* box = ui->FindView("UIStartGameBox");
    if (box && box->IsActive()) return false;
    const UILoadingScene* loading = UILoadingScene::Find();
    return !loading || !loading->IsShow();
}

void UIMenu::KeyNewGame() {
    if (!TakesInput() || TablePlaysItself()) return;
    EventManager::Instance().PostMessage(MsgType::UI_Menu_NewGame);
}

void UIMenu::KeyUndo() {
    if (TakesInput()) EventManager::Instance().PostMessage(MsgType::UI_Menu_Undo);
}

void UIMenu::KeyHint() {
    if (TakesInput()) EventManager::Instance().PostMessage(MsgType::UI_Menu_Hit);
}

void UIMenu::KeyAutoComplete() {
    if (!TakesInput() || !AutoCompleteOffered()) return;
    const UIManager* ui = UIManager::Instance();
    if (UIMenu* menu = ui ? ui->GetUIView<UIMenu>() : nullptr) menu->SetAutoCompleteShown(false);
    EventManager::Instance().PostMessage(MsgType::Game_AutoComplete);
}

void UIMenu::OnStart() {
    if (!TakesInput() || TablePlaysItself()) return;
    if (UIManager* ui = UIManager::Instance()) ui->Show("UIStartGameBox");
}

void UIMenu::OnHit() { KeyHint(); }

void UIMenu::OnUndo() { KeyUndo(); }

void UIMenu::OnSetting() {
    if (!TakesInput() || TablePlaysItself()) return;
    if (UIManager* ui = UIManager::Instance()) ui->Show("UIOption");
}

void UIMenu::OnTheme() {
    if (!TakesInput() || TablePlaysItself()) return;
    if (UIManager* ui = UIManager::Instance()) ui->Show("UITheme");
}

void UIMenu::OnAutoComplete() {
    if (!TakesInput()) return;
    SetAutoCompleteShown(false);
    EventManager::Instance().PostMessage(MsgType::Game_AutoComplete);
}

void UIMenu::HandleBackdropChanged(const Message&) {
    UpdateBarColor();
    UpdateBackdrop();
    UpdateCardStyle();
}

void UIMenu::HandleLeftHandChanged(const Message&) { Layout(); }

void UIMenu::HandleGameStateChange(const Message& msg) {
    // The new state is read and, like the menu state below, changes nothing on the bar.
    (void)msg.Data<GameState>();
}

void UIMenu::HandleShowAutoComplete(const Message& msg) {
    if (const bool* show = msg.Data<bool>()) SetAutoCompleteShown(*show);
}

void UIMenu::HandleMusic(const Message& msg) {
    if (const bool* on = msg.Data<bool>()) SetBackgroundMusic(*on);
}

void UIMenu::HandleMenuState(const Message&) {}

}  // namespace Quen
