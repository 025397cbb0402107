#pragma once
// Script support for the game dialogs and the options, language, statistics and theme screens.
// Their buttons and toggles are pressed with `press VIEW.FIELD` (AddScreenCommands): every
// control's node is named after its field ("UIOption.draw3Toggle" -> "Draw3Toggle"), language
// entries after their language ("UILanguages.German") and theme entries after their id
// ("UITheme.3"). This adds the dump fields
//   "gameComplete"  the win dialog's data while it is open, else null: score, steps, time,
//                   record, today, difficulty, type, totalWin;
//   "noMoreMove"    the no-more-moves dialog while open, else null: style, canUseMagicWand,
//                   videoEnabled;
//   "settings"      the stored settings: difficulty, leftHand, music, sound, notifications;
//   "themeId"       the theme in use;
// and tells `settle` to wait while one of these screens opens, closes or slides.
namespace App {

class ScriptDriver;
struct AssetCheckInput;

void AddDialogCommands(ScriptDriver& driver);

// Adds what these screens load by name besides their templates and clips (text keys set by code,
// the theme pictures of the theme list) to the asset check's list.
void AddDialogAssetReferences(AssetCheckInput& in);

}  // namespace App
