#pragma once
// The names of the game's messages, the only names that travel on EventManager. Each constant's
// value is its own name.
#include <array>
#include <string_view>

namespace Quen {

struct MsgType {
    static constexpr const char* Game_Card_Move = "Game_Card_Move";
    static constexpr const char* Game_Undo = "Game_Undo";
    static constexpr const char* Game_StateChange = "Game_StateChange";            // payload: the new game state
    static constexpr const char* Game_ShowAutoComplete = "Game_ShowAutoComplete";  // payload: bool
    static constexpr const char* Game_AutoComplete = "Game_AutoComplete";
    static constexpr const char* Game_BgMusic = "Game_BgMusic";  // payload: bool, music on
    static constexpr const char* UI_Menu_NewGame = "UI_Menu_NewGame";
    static constexpr const char* UI_Menu_NewWinableGame = "UI_Menu_NewWinableGame";
    static constexpr const char* UI_Menu_Undo = "UI_Menu_Undo";
    static constexpr const char* UI_Menu_Replay = "UI_Menu_Replay";
    static constexpr const char* UI_Menu_Hit = "UI_Menu_Hit";
    static constexpr const char* UI_Setting_Orientation_Changed = "UI_Setting_Orientation_Changed";  // payload: orientation
    static constexpr const char* UI_Setting_LeftHand_Changed = "UI_Setting_LeftHand_Changed";
    static constexpr const char* UI_Setting_AutoHint_Changed = "UI_Setting_AutoHint_Changed";
    static constexpr const char* UI_Backdrop_Changed = "UI_Backdrop_Changed";
    static constexpr const char* UI_Menu_State = "UI_Menu_State";  // payload: bool
    static constexpr const char* UI_MagicWand_Use = "UI_MagicWand_Use";
    static constexpr const char* UI_MagicWand_VideoUse = "UI_MagicWand_VideoUse";
    static constexpr const char* UI_Menu_NewDailyGame = "UI_Menu_NewDailyGame";  // payload: the day's DateTime

    static const std::array<const char*, 19>& All();
    static bool IsKnown(std::string_view name);
};

}  // namespace Quen
