#pragma once
// The table's interface to the parts of the game above it (play/, ui/, app/): the deal library's
// pick, the saved table, sound, the auto-complete controller. table/ owns these declarations and
// never includes the code that fills them; start-up fills them (InstallDealLibrary,
// GameSaveHelper::InstallTableHooks, the table controller for sound), and a test replaces any of
// them through TableHooks (per context: a fresh context starts with them empty, and an empty hook
// does nothing). Calls into the ad and analytics kit go through KitSeam instead.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/GameTypes.h"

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
    // A uniform double in [0, 1) from a fresh generator: the shuffle-a-library-deal draw.
    std::function<double()> shuffleDraw;
    // Writes the whole table into the saved game (the game in progress). Filled by the saved-game helper.
    std::function<void()> saveTable;
    // Restores the saved table; false when there is no usable save.
    std::function<bool()> loadTable;
    // Plays a sound effect by name (SoundRes). Filled by the sound manager.
    std::function<void(const std::string& name)> playSound;
};

// The auto-complete controller as the table sees it; play/ implements it and the table controller
// registers it as ShareData::Get().autoComplete.
class AutoCompleteControl {
public:
    virtual ~AutoCompleteControl() = default;
    virtual bool IsRunning() const = 0;
    // Whether the auto-complete button is offered.
    virtual bool IsShowAutoButton() const = 0;
    virtual void SetShowAutoButton(bool show) = 0;
    // Begins a run unless one is under way or the table cannot finish by itself now.
    virtual void Start() = 0;
};

// The hooks of the current context.
TableHooks& Hooks();

// Makes FetchDeal pick from the deal library (LevelManager).
void InstallDealLibrary();

std::optional<DealInfo> FetchDeal(GameType type, int32_t difficulty, const DateTime& date);
double ShuffleDraw();

// The saved game's own keys: the draw count of the game in progress ("GameData_Difficulty",
// default 0; stored from the setting when a game is dealt) and its state ("GameData_State").
int32_t SavedGameDifficulty();
void SaveGameDifficulty();
int32_t SavedGameState();
void SaveGameState(GameState state);
void SaveTable();
bool LoadTable();

void PlayTableSound(const std::string& name);

}  // namespace Quen
