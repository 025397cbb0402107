#pragma once
// The game's preference keys. Each constant's value is its own name; what a key holds, its default
// and who writes it are decided by the key's owner (saved game, profile, daily record, themes,
// settings). Keys outside this list are named by the kit parts that keep them.
#include <cstdint>
#include <string>

namespace Quen {

struct PrefsKey {
    // The saved game.
    static constexpr const char* GameData_Stacks = "GameData_Stacks";
    static constexpr const char* GameData_CardState = "GameData_CardState";
    static constexpr const char* GameData_RandomCards = "GameData_RandomCards";
    static constexpr const char* GameData_Records = "GameData_Records";
    static constexpr const char* GameData_Win = "GameData_Win";
    static constexpr const char* GameData_Score = "GameData_Score";
    static constexpr const char* GameData_Step = "GameData_Step";
    static constexpr const char* GameData_Time = "GameData_Time";
    static constexpr const char* GameData_Date = "GameData_Date";
    static constexpr const char* GameData_State = "GameData_State";
    static constexpr const char* GameData_Difficulty = "GameData_Difficulty";
    static constexpr const char* GameData_Type = "GameData_Type";
    static constexpr const char* GameData_LevelCode = "GameData_LevelCode";

    // The player profile and the daily record.
    static constexpr const char* Player_Daily_TotoalCrown = "Player_Daily_TotoalCrown";
    // Never stored by itself: the prefix of the per-month keys (DailyMonthKey).
    static constexpr const char* Player_Daily_Month = "Player_Daily_Month";
    static constexpr const char* Player_Statistics = "Player_Statistics";
    static constexpr const char* Player_GameToday = "Player_GameToday";
    static constexpr const char* Player_PlayTime = "Player_PlayTime";
    static constexpr const char* Player_FirstWin = "Player_FirstWin";
    static constexpr const char* Player_FirstStart = "Player_FirstStart";
    static constexpr const char* Player_Guide = "Player_Guide";  // no reader or writer

    // Themes and settings.
    static constexpr const char* Setting_ThemeUnLockIds = "Setting_ThemeUnLockIds";
    static constexpr const char* Setting_ThemeId = "Setting_ThemeId";
    static constexpr const char* Setting_Backdrop = "Setting_Backdrop";
    static constexpr const char* Setting_CardBackStyle = "Setting_CardBackStyle";    // no reader or writer
    static constexpr const char* Setting_CardFrontStyle = "Setting_CardFrontStyle";  // no reader or writer
    static constexpr const char* Setting_AutoHint = "Setting_AutoHint";
    static constexpr const char* Setting_Difficulty = "Setting_Difficulty";
    static constexpr const char* Setting_Sound = "Setting_Sound";
    static constexpr const char* Setting_LeftHand = "Setting_LeftHand";
    static constexpr const char* Setting_Language = "Setting_Language";
    static constexpr const char* Setting_Orientation = "Setting_Orientation";
    static constexpr const char* Setting_Music = "Setting_Music";
    static constexpr const char* Setting_Notification = "Setting_Notification";

    // Card faces that read more easily: each suit its own ink, a larger index.
    static constexpr const char* Setting_FourColour = "Setting_FourColour";
    static constexpr const char* Setting_LargeFaces = "Setting_LargeFaces";
    // Whether the game says when it can no longer be won (int 1 on, 0 off; on by default).
    static constexpr const char* Setting_WinnableNotice = "Setting_WinnableNotice";
    // The daily calendar: the month of the first start, as year * 100 + month (202503); the
    // calendar pages back no further.
    static constexpr const char* Player_Daily_FirstMonth = "Player_Daily_FirstMonth";

    // "Player_Daily_Month_<year>_<month>", both plain decimal: March 2025 is
    // "Player_Daily_Month_2025_3".
    static std::string DailyMonthKey(std::int32_t year, std::int32_t month);
};

}  // namespace Quen
