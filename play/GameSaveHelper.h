#pragma once
// GameSaveHelper reads and writes the saved game's own keys in the preference store: the state
// and the draw count of the game in progress (each written and flushed at once), and the deal's
// type and code as the last save stored them. The rest of the saved table is written by the
// table's save. Static; main thread only.
#include <cstdint>

#include "table/GameTypes.h"

namespace Quen {

class GameSaveHelper {
public:
    // "GameData_State", default 0 (UnStart).
    static int32_t GetGameState();
    static void SetGameState(GameState state);

    // "GameData_Difficulty", default 0: the draw count the game in progress was dealt with.
    static int32_t GetGameDifficulty();
    // Copies the difficulty setting into "GameData_Difficulty" (a new deal takes it from there).
    static void SetGameDifficulty();

    // "GameData_Type" and "GameData_LevelCode" of the last save, default 0. A stored type that
    // is not a game type reads as Normal.
    static GameType GetGameType();
    static int32_t GetLevelCode();
};

}  // namespace Quen
