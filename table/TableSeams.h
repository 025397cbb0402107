#pragma once
// The table's calls into parts of the game that sit outside table/ and may be missing or replaced
// (the deal library, the player profile, analytics, the saved table, sound). Each is one function here, so the table's code
// reads the same whichever of those parts exist yet, and a test can replace any of them through
// TableHooks (per context: a fresh context starts with the defaults).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "table/GameTypes.h"

namespace Quen {

// A deal for a new game: its code and its 52 card ids in dealing order (the first id lies at the
// bottom of the stock, the last is dealt first). `fixedOrder` deals it as given, never shuffled
// (a deck the script driver or a test asks for).
struct DealInfo {
    int32_t code = 0;
    std::vector<int32_t> cardIds;
    bool fixedOrder = false;
};

struct TableHooks {
    // The deal of a new game, or none (then the whole deck is shuffled). Default: the deal library.
    std::function<std::optional<DealInfo>(GameType type, int32_t difficulty, const DateTime& date)> fetchDeal;
    // How many games the player has started (counting the one being started). Default: the profile.
    std::function<int32_t()> gamesStarted;
    // A uniform double in [0, 1) from a fresh generator: the shuffle-a-library-deal draw.
    std::function<double()> shuffleDraw;
    // Analytics of a game being dealt / replayed.
    std::function<void(int32_t difficulty, int32_t levelCode, GameType type)> levelStart;
    std::function<void(int32_t difficulty, int32_t levelCode, GameType type)> levelReplay;
    // Writes the whole table into the saved game (the game in progress). Default: the saved-game helper.
    std::function<void()> saveTable;
    // Restores the saved table; false when there is no usable save.
    std::function<bool()> loadTable;
};

// The hooks of the current context.
TableHooks& Hooks();

std::optional<DealInfo> FetchDeal(GameType type, int32_t difficulty, const DateTime& date);
int32_t GamesStarted();
double ShuffleDraw();
void ReportLevelStart(int32_t difficulty, int32_t levelCode, GameType type);
void ReportLevelReplay(int32_t difficulty, int32_t levelCode, GameType type);

// The draw count of the game in progress ("GameData_Difficulty", default 0).
int32_t SavedGameDifficulty();
void SaveTable();
bool LoadTable();

void PlayTableSound(const std::string& name);

}  // namespace Quen
