#pragma once
// The saved game: the whole table written to the preference store one key per value, so a game
// in progress survives the app being closed or killed and is resumed, with its undo history, at
// the next start.
//
// GameSaveData is one saved table, built for one save or one load and then dropped; the live
// state stays in GameLogic, GameScore, RecordList, the cards and the stacks. Its list values are
// JSON texts ("GameData_Stacks", "GameData_CardState", "GameData_RandomCards", "GameData_Records");
// the others are plain ints and texts. The keys are written without a flush and flushed once at
// the end, so a crash in between leaves the previous flushed save whole on disk.
//
// GameSaveHelper (static) reads and writes the saved game's own keys: the state and the draw count
// of the game in progress, each written and flushed at once (inside a KzPlayerPrefs::FlushGroup,
// with the group's one flush). It also snapshots the live table into
// a save and restores one onto it; InstallTableHooks() hands those two to the table's session.
//
// A stored list text that is present but is not the expected JSON (not JSON at all, another shape,
// numbers that are not int32) is logged and read as no save, and so are lists that do not make a
// whole table (LoadTable): a game in progress without a usable save starts afresh with a new deal.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameTypes.h"
#include "table/RecordList.h"

namespace Quen {

struct GameSaveData {
    static constexpr const char* Tag = "[GameSaveData] ";

    std::vector<std::vector<int32_t>> stacks;  // per stack in id order, card ids bottom first
    std::vector<int32_t> cardState;            // per card: 0 face down, 1 face up, 2 hidden
    std::vector<int32_t> randomCards;          // the deal's card ids in dealing order
    std::vector<RecordSaveData> records;       // the undo history, oldest first
    bool isWin = false;
    int32_t score = 0;
    int32_t step = 0;
    std::string time;  // elapsed seconds as decimal text
    DateTime date{};   // an empty stored date leaves the clock's zero
    GameType type = GameType::Normal;
    int32_t levelCode = 0;

    // A record when the store holds a usable save (the stack, card-state and deal lists present
    // and non-empty), else none.
    static std::optional<GameSaveData> Load();
    // Whether the lists describe a whole table of `cardCount` cards on `stackCount` stacks: every
    // card on exactly one stack and face up or face down, and a deal of every card once. Anything
    // less resumes as a table that cannot be played. The reason goes to `why`.
    bool CoversTable(size_t cardCount, size_t stackCount, std::string& why) const;
    // Writes every key, then flushes once. Writes nothing without stacks, card states or deal.
    void Save() const;

    // The JSON forms of the list values.
    static std::string StacksToJson(const std::vector<std::vector<int32_t>>& stacks);
    static std::string IntsToJson(const std::vector<int32_t>& ints);
    static std::string RecordsToJson(const std::vector<RecordSaveData>& records);
    // None when the text is not that form (the reason goes to `why`).
    static std::optional<std::vector<std::vector<int32_t>>> StacksFromJson(std::string_view text, std::string& why);
    static std::optional<std::vector<int32_t>> IntsFromJson(std::string_view text, std::string& why);
    static std::optional<std::vector<RecordSaveData>> RecordsFromJson(std::string_view text, std::string& why);

    // "MM/dd/yyyy" of the local date.
    static std::string FormatDate(DateTime date);
    // Exactly "MM/dd/yyyy" (a real calendar day), local midnight; none otherwise.
    static std::optional<DateTime> ParseDate(std::string_view text);
};

class GameSaveHelper {
public:
    // "GameData_State", default 0 (UnStart).
    static int32_t GetGameState();
    // Written and flushed at once.
    static void SetGameState(GameState state);

    // "GameData_Difficulty", default 0: the draw count the game in progress was dealt with.
    static int32_t GetGameDifficulty();
    // Copies the difficulty setting into "GameData_Difficulty" (a new deal takes it from there).
    static void SetGameDifficulty();

    // "GameData_Type" and "GameData_LevelCode" of the last save, default 0. A stored type that
    // is not a game type reads as Normal.
    static GameType GetGameType();
    static int32_t GetLevelCode();

    // Snapshots the live table and writes it (while the deal is animated, the table it leaves);
    // errors are logged and swallowed.
    static void SaveGame();
    static std::optional<GameSaveData> LoadGame() { return GameSaveData::Load(); }
    // Puts a stored save onto the live table: score record, card faces, stacks, undo history and
    // the deal's data. False, changing nothing, when there is no usable save or it does not cover
    // the live table (logged).
    static bool LoadTable();
    static void Apply(const GameSaveData& data);

    // Makes the table's session save and restore through this helper, unless a test has already
    // given it other hooks.
    static void InstallTableHooks();
};

}  // namespace Quen
