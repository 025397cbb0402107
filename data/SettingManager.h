#pragma once
// SettingManager is the single access point to the player's settings. It keeps no copies: every
// getter reads the preference store and every setter writes it, so a change is seen everywhere at
// once. Music and notification changes are written without a flush (they reach the disk with the
// next flushed write or a normal quit); every other setting is flushed on write. It posts no
// messages: the screen that changes a setting does.
//
// One instance per context (Instance()). Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Quen {

class SettingManager {
public:
    static constexpr std::int32_t kDefaultDifficulty = 1;
    static constexpr std::int32_t kDefaultAutoHint = 0;
    static constexpr bool kDefaultSound = true;
    static constexpr bool kDefaultLeftHand = false;
    static constexpr bool kDefaultMusic = false;
    static constexpr bool kDefaultNotification = true;
    static constexpr std::int32_t kDefaultOrientation = 0;  // Portrait
    static constexpr bool kDefaultFourColour = false;
    static constexpr bool kDefaultLargeFaces = false;

    static SettingManager& Instance();

    // Draw count of new deals, 1 or 3.
    std::int32_t GetDifficulty() const;
    void SetDifficulty(std::int32_t difficulty);

    std::int32_t GetAutoHint() const;
    bool IsAutoHint() const;  // the stored value is 1
    void SetAutoHint(std::int32_t value);

    bool IsPlaySound() const;
    void SetSound(bool value);

    bool IsLeftHand() const;
    void SetLeftHand(bool value);

    bool IsMusicOn() const;
    void SetMusicOn(bool value);  // not flushed

    bool IsNtfOn() const;
    void SetNtfOn(bool value);  // not flushed

    // The chosen language's name; empty until one is set.
    std::string GetLanguage() const;
    void SetLanguage(std::string_view id);

    // Portrait 0, Landscape 1, Auto 2.
    std::int32_t GetScreenOrientation() const;
    void SetScreenOrientation(std::int32_t value);

    void SetBackdropId(std::string_view id);

    // Card faces: each suit in its own ink; the larger index. Read by every card as it is drawn.
    bool IsFourColour() const;
    void SetFourColour(bool value);
    bool IsLargeFaces() const;
    void SetLargeFaces(bool value);

    // Always empty: the supported languages belong to the localization manager.
    const std::vector<std::string>& GetLanguageList() const { return languageList_; }

    // Tell the player when the game on the table can no longer be won; off, nothing is computed.
    static constexpr bool kDefaultWinnableNotice = true;
    bool IsWinnableNotice() const;
    void SetWinnableNotice(bool value);

private:
    std::vector<std::string> languageList_;
};

}  // namespace Quen
