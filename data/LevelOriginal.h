#pragma once
// LevelOriginal is one solved deal of a library source file ("klondlike_1.txt",
// "klondlike_3.txt": a JSON array of these records, members named like the fields). The library
// builder turns each into a Level row; the deal verifier replays its moves.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/Level.h"
#include "data/MoveRecord.h"

namespace Quen {

struct LevelOriginal {
    int32_t id = 0;
    int32_t difficulty = 0;
    std::vector<int32_t> cards;  // dealing order, as Level::Cards
    int32_t steps = 0;
    std::vector<std::string> moves;  // "T:from-index-to", "M:14"
    int32_t difficultyRate = 0;      // lower is easier

    // Code = id, Step = steps, Cards = the ids joined with ",", Active = 1; Id is the database's.
    Level GetLevelTable() const;
    // The moves that parse, in order; the others are skipped.
    std::vector<MoveRecord> GetMoveRecords() const;
    // Easier first: by difficultyRate, then by steps. Every record sorts after none.
    int CompareTo(const LevelOriginal* other) const;
    std::string ToString() const;

    // One record from JSON; false and `error` when a member is missing or has the wrong type.
    static bool FromJson(const nlohmann::json& j, LevelOriginal& out, std::string& error);
    // A whole source file's text; none and `error` (with the entry's position) on the first fault.
    static std::optional<std::vector<LevelOriginal>> ParseList(const std::string& text, std::string& error);
};

}  // namespace Quen
