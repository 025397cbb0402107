#pragma once
// LevelHelper builds the deal library from the solved-deal source files: it sorts each file's
// deals easiest first, writes them into "myLevel.sqlite" in its work folder (tables "Level_1" and
// "Level_3", parameterized inserts, one transaction per table), reads the tables back, and moves
// the file to the asset folder as "level.bytes", ready to be opened read-only. The build runs it
// through tools/levels; the game never calls it.
//
// Every step returns false with a reason in `error` when it fails; the output file is only replaced
// by a complete database.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/Level.h"
#include "data/LevelOriginal.h"
#include "data/SqliteDb.h"

namespace Quen {

class LevelHelper {
public:
    static constexpr const char* WORK_FILE = "myLevel.sqlite";

    explicit LevelHelper(std::string workFolder);
    ~LevelHelper();
    LevelHelper(const LevelHelper&) = delete;
    LevelHelper& operator=(const LevelHelper&) = delete;

    // Reads one source file: every record a full deck of the file's draw count. The list is sorted
    // easiest first.
    static std::optional<std::vector<LevelOriginal>> LoadSource(const std::string& path, int32_t difficulty,
                                                                std::string& error);
    // Easiest first by LevelOriginal::CompareTo; equal records keep their file order.
    static void Sort(std::vector<LevelOriginal>& list);

    // Fills levelList_1 and levelList_3; an empty path leaves that list empty.
    bool LoadLevelOriginData(const std::string& path1, const std::string& path3, std::string& error);
    // Creates both tables in a new work database, then InsertLevel().
    bool BulidLevelTable(std::string& error);
    bool InsertLevel(std::string& error);
    // Reads both tables back, compacts the file and moves it to `assetFolder`/"level.bytes".
    bool QueryAll(const std::string& assetFolder, std::string& error);
    void DropTable() {}

    // The whole build: sources to `outFile` (its folder is the asset folder; the work file sits
    // next to it).
    static bool Build(const std::string& path1, const std::string& path3, const std::string& outFile,
                      std::string& error);

    std::vector<Level> levelList_1;
    std::vector<Level> levelList_3;

private:
    bool CreateTable(const std::string& table, std::string& error);
    bool InsertTable(const std::string& table, const std::vector<Level>& list, std::string& error);
    std::optional<std::vector<Level>> ReadTable(const std::string& table, std::string& error);

    std::string workFolder_;
    std::string dbPath_;
    SqliteConnection db_;
};

}  // namespace Quen
