// The key index: every constant spells its own name.
#include <gtest/gtest.h>

#include "data/PrefsKey.h"

using Quen::PrefsKey;

TEST(PrefsKey, EveryConstantIsItsOwnName) {
// The # operator turns the macro argument into text, so each entry pairs a constant's value with
// that same constant's spelling. One entry can't name one constant and check another.
#define KEY(n) std::pair<const char*, const char*>{PrefsKey::n, #n}
    const std::pair<const char*, const char*> keys[] = {
        KEY(GameData_Stacks),        KEY(GameData_CardState),     KEY(GameData_RandomCards),
        KEY(GameData_Records),       KEY(GameData_Win),           KEY(GameData_Score),
        KEY(GameData_Step),          KEY(GameData_Time),          KEY(GameData_Date),
        KEY(GameData_State),         KEY(GameData_Difficulty),    KEY(GameData_Type),
        KEY(GameData_LevelCode),     KEY(Player_Daily_TotoalCrown), KEY(Player_Daily_Month),
        KEY(Player_Statistics),      KEY(Player_GameToday),       KEY(Player_PlayTime),
        KEY(Player_FirstWin),        KEY(Player_FirstStart),      KEY(Player_Guide),
        KEY(Setting_ThemeUnLockIds), KEY(Setting_ThemeId),        KEY(Setting_Backdrop),
        KEY(Setting_CardBackStyle),  KEY(Setting_CardFrontStyle), KEY(Setting_AutoHint),
        KEY(Setting_Difficulty),     KEY(Setting_Sound),          KEY(Setting_LeftHand),
        KEY(Setting_Language),       KEY(Setting_Orientation),    KEY(Setting_Music),
        KEY(Setting_Notification),   KEY(Setting_FourColour),     KEY(Setting_LargeFaces),
        KEY(Setting_WinnableNotice), KEY(Player_Daily_FirstMonth),
    };
#undef KEY
    // The list is kept by hand: a constant added to PrefsKey goes unchecked until it gets a KEY
    // entry here. The fixed count turns an entry dropped by accident into a compile error, and has
    // to be raised with each one added.
    static_assert(std::size(keys) == 38);
    for (auto& [value, name] : keys) EXPECT_STREQ(value, name);
}

// The month is not padded: 3 gives "_3", not "_03", while 12 keeps both digits. A change in
// padding would build different keys for the same month.
TEST(PrefsKey, MonthKeysUsePlainDecimals) {
    EXPECT_EQ(PrefsKey::DailyMonthKey(2025, 3), "Player_Daily_Month_2025_3");
    EXPECT_EQ(PrefsKey::DailyMonthKey(2024, 12), "Player_Daily_Month_2024_12");
}
