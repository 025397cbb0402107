#pragma once
// LevelManager hands the game session its deals from the deal library, the read-only SQLite
// database "level.bytes" in the assets folder (one table per difficulty, "Level_1" and "Level_3",
// easiest deals first). At creation it reads the codes of every active row of both tables and
// keeps only those; a deal's card list is read from the database when it is dealt.
//
// The connection belongs to the SqliteDb component of the scene object tagged "LevelDBManager"
// (added to that object when it has none); without such an object (tests, tools) the manager opens
// the file itself. A missing or unreadable database is logged and leaves the library empty: every
// request then returns none and the session shuffles instead.
//
// One instance per context (Instance()). Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/GameTypes.h"
#include "data/Level.h"
#include "data/SqliteDb.h"
#include "engine/Node.h"

namespace Quen {

class LevelManager {
public:
    // New players get one of this many easiest deals.
    static constexpr int32_t EASY_LEVEL_COUNT = 40;
    // Players who have started fewer games than this get easy deals.
    static constexpr int32_t EASY_PLAY_TIME = 3;

    static LevelManager& Instance();

    LevelManager();
    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;

    // A random deal, or an easy one while the player has started fewer than three games; none when
    // the difficulty has no active deal. The first form seeds a fresh generator from the clock.
    std::optional<Level> Next(int32_t difficulty);
    std::optional<Level> Next(int32_t difficulty, std::mt19937& generator);
    // The deal of the date's calendar day (local time): index = day of the year, wrapped.
    std::optional<Level> Daily(int32_t difficulty, const DateTime& date);
    // The first deal of the library.
    std::optional<Level> GetGuideLevel(int32_t difficulty);
    // The first row with this code (Id, Code and Cards read; Step and Active stay 0), or none.
    std::optional<Level> GetLevel(int32_t difficulty, int32_t code);
    // Codes of the active rows in Id order; empty (logged) when the table cannot be read.
    std::vector<int32_t> GetLevelsCode(int32_t difficulty);

    // An index among the first min(count, 40) of `list` that this run has not handed out yet for
    // the difficulty; the history starts again once it holds them all.
    int32_t GetEasyIndex(int32_t difficulty, const std::vector<int32_t>& list, std::mt19937& generator);

    // Codes per difficulty, read at creation.
    const std::map<int32_t, std::vector<int32_t>>& Cache() const { return cache; }
    // Easy indexes handed out per difficulty in this run.
    const std::map<int32_t, std::vector<int32_t>>& EasyHistory() const { return easyPlayDict; }

    // The assets folder's "level.bytes" (the instance keeps the path it was created with).
    static std::string DatabasePath();
    static std::string TableName(int32_t difficulty) { return "Level_" + std::to_string(difficulty); }
    // 1 for the first of January.
    static int32_t DayOfYear(const DateTime& date);

private:
    std::optional<Level> Pick(const char* what, int32_t difficulty, size_t index);
    SqliteConnection* Db();

    std::map<int32_t, std::vector<int32_t>> cache;
    std::map<int32_t, std::vector<int32_t>> easyPlayDict;
    std::string path_;       // the database file, fixed at creation like the codes read from it
    Eng::NodeRef holder_;    // the "LevelDBManager" object, when the scene has one
    SqliteConnection own_;   // used without it
};

}  // namespace Quen
