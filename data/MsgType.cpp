/*
 * Lists the message names in one table and tests a name against it.
 */
#include "data/MsgType.h"

#include <algorithm>

namespace Quen {

const std::array<const char*, 19>& MsgType::All() {
    // The size is fixed at 19: a name added to MsgType needs an entry here and a larger size, in
    // the header too.
    static const std::array<const char*, 19> all = {
        Game_Card_Move,        Game_Undo,
        Game_StateChange,      Game_ShowAutoComplete,
        Game_AutoComplete,     Game_BgMusic,
        UI_Menu_NewGame,       UI_Menu_NewWinableGame,
        UI_Menu_Undo,          UI_Menu_Replay,
        UI_Menu_Hit,           UI_Setting_Orientation_Changed,
        UI_Setting_LeftHand_Changed, UI_Setting_AutoHint_Changed,
        UI_Backdrop_Changed,   UI_Menu_State,
        UI_MagicWand_Use,      UI_MagicWand_VideoUse,
        UI_Menu_NewDailyGame,
    };
    return all;
}

bool MsgType::IsKnown(std::string_view name) {
    const auto& all = All();
    // `name` is a string_view, so this compares text, not addresses.
    return std::any_of(all.begin(), all.end(), [name](const char* n) { return name == n; });
}

}  // namespace Quen
