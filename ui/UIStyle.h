#pragma once
// The game's visual style, shared by every screen: palette, text sizes, the sprites of panels,
// buttons and icons, and the names the shared animations rely on. Colours and text styles are
// named in the templates' style sheet (below), the one source for templates and code.
//
// The look: a deep felt table, warm off-white rounded panels with dark warm ink, one amber
// accent for the action the player most likely wants, grey for the other choice, white icons on
// the dark translucent bars. Sizes are reference units of the 720 x 1280 portrait canvas.
//
// Conventions for screen templates:
//   - Panels: style "panel". Buttons: style "buttonPrimary" (amber) or "buttonSecondary" (grey),
//     at least kButtonHeight high; label style "buttonLabel".
//   - Every text that holds words has "fit": true (or "wrap" plus "fit" for paragraphs), so that
//     it fits its box in every language. Give boxes room: German and Russian run ~40% longer
//     than English.
//   - Fonts: "default" and "bold" only. I18NManager moves texts to the CJK family for Chinese,
//     Japanese and Korean: a view calls I18NManager::Instance().ApplyFonts(&node()) in Init, and
//     again for parts it builds later (copies of an entry template).
//   - A control a view keeps in a field is a node named like the field with an upper-case first
//     letter (undoButton -> "UndoButton"): the script driver's `press VIEW.FIELD` finds it so.
//   - Pop-up boxes that open with kClipBoxOpen and close with kClipBoxClose have the children
//     "Mask" (full-screen dim, "@mask") and "Box" (the scaled box) under the animated root.
#include <cstdint>
#include <string_view>

#include "engine/Platform.h"
#include "table/AssetNames.h"

namespace Quen::UIStyle {

// "#RRGGBB" or "#RRGGBBAA" as a colour; opaque black for anything else. Usable at compile time.
constexpr Eng::Color HexColor(std::string_view hex) {
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if ((hex.size() != 7 && hex.size() != 9) || hex[0] != '#') return {0, 0, 0, 1};
    float v[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i * 2 + 1 < hex.size(); ++i) {
        const int hi = nibble(hex[1 + i * 2]), lo = nibble(hex[2 + i * 2]);
        if (hi < 0 || lo < 0) return {0, 0, 0, 1};
        v[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {v[0], v[1], v[2], v[3]};
}

// ---- palette and text styles ----
// The named colours ("@ink") and component styles ("style": "buttonLabel") live in the templates'
// style sheet, assets/Prefabs/Styles/UI.json; code that paints something itself asks
// Eng::Template::StyleColor for the colour by name.

// The size of texts code makes itself (reference units).
inline constexpr int kFontBody = 32;

// ---- sprites (resource paths; white pictures are tinted by the image colour) ----
inline constexpr std::string_view kPanel = "Texture/UI/panel";  // white, rounded, 9-slice
inline constexpr int kPanelSlice = 32;
inline constexpr std::string_view kButtonPrimary = "Texture/UI/button_orange";
inline constexpr std::string_view kButtonSecondary = "Texture/UI/button_grey";
inline constexpr std::string_view kButtonPositive = "Texture/UI/button_green";
inline constexpr std::string_view kButtonInfo = "Texture/UI/button_blue";
inline constexpr int kButtonSlice = 30;
inline constexpr int kButtonHeight = 88;
inline constexpr std::string_view kButtonRound = "Texture/UI/button_round";  // white disc
inline constexpr std::string_view kToggleOn = "Texture/UI/toggle_on";
inline constexpr std::string_view kToggleOff = "Texture/UI/toggle_off";
inline constexpr std::string_view kIconNew = "Texture/UI/icon_new";
inline constexpr std::string_view kIconUndo = "Texture/UI/icon_undo";
inline constexpr std::string_view kIconHint = "Texture/UI/icon_hint";
inline constexpr std::string_view kIconSettings = "Texture/UI/icon_settings";
inline constexpr std::string_view kIconTheme = "Texture/UI/icon_theme";
inline constexpr std::string_view kIconMagic = "Texture/UI/icon_magic";
inline constexpr std::string_view kIconStats = "Texture/UI/icon_stats";
inline constexpr std::string_view kIconClose = "Texture/UI/icon_close";
inline constexpr std::string_view kIconBack = "Texture/UI/icon_back";
inline constexpr std::string_view kIconCheck = "Texture/UI/icon_check";
inline constexpr std::string_view kIconLock = "Texture/UI/icon_lock";
inline constexpr std::string_view kIconCrown = "Texture/UI/icon_crown";
inline constexpr std::string_view kIconSound = "Texture/UI/icon_sound";
inline constexpr std::string_view kIconMusic = "Texture/UI/icon_music";

// ---- shared animations ----
inline constexpr std::string_view kClipBoxOpen = Clips::kMessageBoxOpen;     // "Box" scales up, "Mask" fades in
inline constexpr std::string_view kClipBoxClose = Clips::kMessageBoxClose;  // the reverse, within 0.5 s
inline constexpr float kBoxCloseWait = 0.5f;  // a closing box stays open this long

}  // namespace Quen::UIStyle
