#pragma once
// DataTheme: one theme of the list resource "Theme/theme": a table background, a card back and a
// card face style. A plain record; its JSON members are the fields below, in this order.
#include <cstdint>
#include <string>

#include "kit/core/KzJson.h"

namespace Quen {

struct DataTheme {
    static constexpr std::int32_t STATE_UNLOCKED = 0;
    static constexpr std::int32_t STATE_LOCKED_BY_WINS = 2;  // unlocked once `win` games are won

    std::int32_t id = 0;
    std::string thumbnail;  // preview picture in "Texture/bg_thumbnail"
    std::string gameBg;     // table background, loaded as "Texture/Bg/" + gameBg
    std::string cardBg;     // card back in "Texture/Card"
    std::int32_t cardStyle = 0;
    std::int32_t state = 0;  // 0 unlocked; 2 locked until `win` total wins; any other value locked
    std::int32_t win = 0;
    bool inUse = false;      // the selected theme; set by the list at load, not taken from the file
    std::int32_t sort = 0;   // display order, ascending
    // The menu bar's and score bar's colour over this theme's felt, "#RRGGBBAA"; empty for the
    // style sheet's "@bar".
    std::string barColor;

    bool IsUnlocked() const { return state == STATE_UNLOCKED; }
    bool operator==(const DataTheme&) const = default;
};

KZ_JSON_RECORD(DataTheme, id, thumbnail, gameBg, cardBg, cardStyle, state, win, inUse, sort, barColor)

}  // namespace Quen
