#pragma once
// UIOption is the settings dialog: draw one or three, left or right hand, music, sound and
// notifications, each as a pair of exclusive switches, plus the language and statistics
// dialogs, a row that says whether the game tells when it can no longer be won, and, where a
// consent choice is required, a privacy row that reopens the consent form. Every change is stored
// at once through SettingManager, and the screens that care are told by message (music, hand).
// Only the first switch of each pair is listened to; its partner follows through the pair's
// exclusivity.
//
// Opening sets every pair from the settings; a pair that changes that way stores its (same)
// value again and posts its message, as a player's tap would.
//
// A sliding dialog that hides the views below it. Main thread only.
#include <string_view>

#include "ui/UIDialog.h"

namespace Eng {
class Button;
class Node;
class Text;
class Toggle;
}  // namespace Eng

namespace Quen {

class UIOption : public UIDialog {
public:
    static constexpr std::string_view kViewName = Templates::kUIOption;
    // The children it needs (checked by every build of its template).
    static constexpr std::string_view kParts[] = {
        "Mask",
        "Panel",
        "Panel/TopBar/CloseButton",
        "Panel/Rows/Draw/Switch/Draw1Toggle",
        "Panel/Rows/Draw/Switch/Draw3Toggle",
        "Panel/Rows/Hand/Switch/LeftToggle",
        "Panel/Rows/Hand/Switch/RightToggle",
        "Panel/Rows/Music/Switch/MusicOnToggle",
        "Panel/Rows/Music/Switch/MusicOffToggle",
        "Panel/Rows/Sound/Switch/SoundOnToggle",
        "Panel/Rows/Sound/Switch/SoundOffToggle",
        "Panel/Rows/Notify/Switch/NtfOnToggle",
        "Panel/Rows/Notify/Switch/NtfOffToggle",
        "Panel/Rows/Language/LanguageButton/Value",
        "Panel/StatisticsButton",
        "Panel/Privacy/PrivacyButton",
        "Panel/Rows/FourColour/Switch/FourColourOnToggle",
        "Panel/Rows/FourColour/Switch/FourColourOffToggle",
        "Panel/Rows/LargeFaces/Switch/LargeFacesOnToggle",
        "Panel/Rows/LargeFaces/Switch/LargeFacesOffToggle",
        "Panel/Rows/Winnable/Switch/WinnableOnToggle",
        "Panel/Rows/Winnable/Switch/WinnableOffToggle",
    };

    Eng::Toggle* draw1Toggle = nullptr;
    Eng::Toggle* draw3Toggle = nullptr;
    Eng::Toggle* leftToggle = nullptr;
    Eng::Toggle* rightToggle = nullptr;
    Eng::Toggle* musicOnToggle = nullptr;
    Eng::Toggle* musicOffToggle = nullptr;
    Eng::Toggle* soundOnToggle = nullptr;
    Eng::Toggle* soundOffToggle = nullptr;
    Eng::Toggle* ntfOnToggle = nullptr;
    Eng::Toggle* ntfOffToggle = nullptr;
    Eng::Button* languageButton = nullptr;
    Eng::Text* languageText = nullptr;  // the current language's own name
    Eng::Button* statisticsButton = nullptr;
    // Shown only where the consent service says the player must be able to change the choice.
    Eng::Node* privacyRow = nullptr;
    Eng::Button* privacyButton = nullptr;
    Eng::Node* giftIcon = nullptr;  // "Panel/GiftIcon" (a UIGiftIcon)
    // Card faces: four-colour suits and large faces; a change redraws every card at once.
    Eng::Toggle* fourColourOnToggle = nullptr;
    Eng::Toggle* fourColourOffToggle = nullptr;
    Eng::Toggle* largeFacesOnToggle = nullptr;
    Eng::Toggle* largeFacesOffToggle = nullptr;
    // "Tell me when a game can't be won".
    Eng::Toggle* winnableOnToggle = nullptr;
    Eng::Toggle* winnableOffToggle = nullptr;

    UIMode GetUIMode() const override { return UIMode::HideOther; }
    void Init() override;
    void Refresh() override;
    void Layout() override;

    void OnDraw1Changed(bool value);
    void OnLeftChanged(bool value);
    void OnMusicChanged(bool value);
    void OnSoundChanged(bool value);
    void OnNtfChanged(bool value);
    void OnLanguageClick();
    void OnStatisticsClick();
    void OnPrivacyClick();
    void OnFourColourChanged(bool value);
    void OnLargeFacesChanged(bool value);
    void OnWinnableChanged(bool value);

private:
    void ShowLanguageName();
    // The template lays out six rows; with more, portrait steps them tighter in a taller panel
    // and landscape sets them in three narrower columns.
    void GrowForRows();
    void WidenForThreeColumns();
};

}  // namespace Quen
