#pragma once
// UIMenu is the menu bar at the bottom of the table: new game, hint, undo, settings and themes,
// and the auto-complete button that shows only while auto-complete is offered. It also owns the
// table's background picture and the background music, both found on the main scene by tag
// ("GameBgImage", "GameBgMusic"). A tap on the table background slides the buttons away and back;
// while they are away a small handle at the bottom edge shows where they went, and a tap on it
// brings them back. Both bars take their colour from the theme in use.
//
// The five buttons take the places of `buttonsRight` in order; a left-handed player sees them
// mirrored. The menu registers its message handlers once, in Init. A fixed view: never on the
// back stack. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "data/EventManager.h"
#include "engine/Component.h"
#include "engine/Platform.h"
#include "ui/UIView.h"

namespace Eng {
class Button;
class Image;
class Node;
}  // namespace Eng

namespace Quen {

// A pointer-click trigger on a scene object that has no button (the table background). Holds one
// action at most: setting it replaces the previous one.
class UIEventTrigger : public Eng::Component {
public:
    void SetClick(std::function<void()> action) { onClick_ = std::move(action); }
    bool HasClick() const { return static_cast<bool>(onClick_); }
    bool WantsPointer() const override { return true; }
    void OnPointerClick(const Eng::PointerEvent&) override {
        if (auto fn = onClick_) fn();
    }

private:
    std::function<void()> onClick_;
};

class UIMenu : public UIView {
public:
    static constexpr std::string_view kViewName = Templates::kUIMenu;
    // The children it needs (checked by every build of its template).
    static constexpr std::string_view kParts[] = {
        "ButtonsGo",
        "ButtonsGo/Bar",
        "ButtonsGo/Buttons",
        "ButtonsGo/Buttons/StartButton",
        "ButtonsGo/Buttons/HitButton",
        "ButtonsGo/Buttons/UndoButton",
        "ButtonsGo/Buttons/SettingButton",
        "ButtonsGo/Buttons/ThemeButton",
        "ButtonsGo/AutoCompleteButton",
        "HandleButton",
        "HandleButton/Grip",
        "HandleButton/Grip/Tab",
    };
    static constexpr float kSlideTime = 0.2f;
    static constexpr float kHiddenY = -400;
    static constexpr const char* kMusic = "Sound/bg_music";

    Eng::Button* startButton = nullptr;
    Eng::Button* hitButton = nullptr;
    Eng::Button* undoButton = nullptr;
    Eng::Button* settingButton = nullptr;
    Eng::Button* themeButton = nullptr;
    Eng::Button* autoCompleteButton = nullptr;
    Eng::Button* handleButton = nullptr;  // shown while the buttons are away
    Eng::Node* buttonsGo = nullptr;
    Eng::Image* arrowImage = nullptr;
    std::array<Eng::Node*, 5> buttonsRight{};
    std::array<std::int32_t, 5> portraitButtonPosRight{-280, -140, 0, 140, 280};
    std::array<std::int32_t, 5> portraitButtonPosLeft{280, 140, 0, -140, -280};
    Eng::Image* backgroundImage = nullptr;
    Eng::Node* backgroundMusic = nullptr;
    bool showMenu = true;

    UIType GetUIType() const override { return UIType::Fixed; }
    void Init() override;
    void Refresh() override;
    void Layout() override;
    void Active() override;

    void SetMenuState(bool value);
    // The buttons are sliding away or back (or the handle rising).
    bool IsSliding() const;
    void UpdateBackdrop();
    void UpdateCardStyle();
    // Switches the background music on or off (nothing plays without an audio device).
    void SetBackgroundMusic(bool on);
    bool IsBackgroundMusicOn() const { return musicOn_; }
    void SetAutoCompleteShown(bool shown);
    // The bars' colour for the theme in use: its `barColor`, else the style sheet's "@bar".
    static Eng::Color BarColor();

    void HandleBackdropChanged(const Message& msg);
    void HandleLeftHandChanged(const Message& msg);
    void HandleGameStateChange(const Message& msg);
    void HandleShowAutoComplete(const Message& msg);
    void HandleMusic(const Message& msg);
    void HandleMenuState(const Message& msg);

    // Nothing lies over the table: no dialog or message box is open (a toast is no dialog), no
    // start box and no loading screen. The bars are drawn over the dialogs of the normal layer,
    // so their buttons ask this; so do the table and the desktop keys.
    static bool TakesInput();
    // The desktop keys, with the checks of the buttons they stand for: N is the start box's new
    // game, Z undo, H hint and A the auto-complete button.
    static void KeyNewGame();
    static void KeyUndo();
    static void KeyHint();
    static void KeyAutoComplete();

private:
    void OnStart();
    void OnHit();
    void OnUndo();
    void OnSetting();
    void OnTheme();
    void OnAutoComplete();
    void OnBackgroundTap() { SetMenuState(!showMenu); }
    void OnHandle();
    void PlaceBar();
    void UpdateBarColor();

    Eng::Node* bar_ = nullptr;      // "ButtonsGo/Bar"
    Eng::Node* buttons_ = nullptr;  // "ButtonsGo/Buttons"
    Eng::Node* grip_ = nullptr;     // "HandleButton/Grip": rises while the buttons slide away
    Eng::Node* gripTab_ = nullptr;  // "HandleButton/Grip/Tab"
    bool musicOn_ = false;
};

}  // namespace Quen
