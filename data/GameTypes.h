#pragma once
// Small value types of the game session.
#include <chrono>
#include <cstdint>
#include <string>

namespace Quen {

enum class GameType : int32_t { Normal = 0, Daily = 1, Winnable = 2 };

enum class GameState : int32_t { UnStart = 0, Started = 1, Playing = 2, Complete = 3 };

// The game's date and time (for a daily game the day it belongs to).
using DateTime = std::chrono::system_clock::time_point;

inline const char* GameTypeName(GameType t) {
    switch (t) {
        case GameType::Normal: return "Normal";
        case GameType::Daily: return "Daily";
        case GameType::Winnable: return "Winnable";
    }
    return "Unknown";
}

}  // namespace Quen
