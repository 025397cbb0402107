/*
 * Parses and validates solved-deal records from JSON and converts them into database rows.
 * ParseList reads the whole text and passes each entry to FromJson, which checks types and number
 * ranges but not whether the cards form a deck. A failure travels up as a reason text, with the
 * entry's position added on the way. CompareTo defines the difficulty order, and GetLevelTable
 * yields the row to be stored.
 */
#include "data/LevelOriginal.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace Quen {

namespace {

bool GetInt32(const nlohmann::json& j, const char* key, int32_t& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) {
        error = std::string("missing \"") + key + "\"";
        return false;
    }
    if (!it->is_number_integer()) {
        error = std::string("\"") + key + "\" is not an integer";
        return false;
    }
    // Read as 64 bits so the range check sees the value before it is narrowed: 3000000000 is
    // rejected instead of wrapping to a negative number.
    int64_t v = it->get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        error = std::string("\"") + key + "\" is out of range";
        return false;
    }
    out = static_cast<int32_t>(v);
    return true;
}

}  // namespace

Level LevelOriginal::GetLevelTable() const {
    Level level;
    level.Code = id;
    level.Step = steps;
    level.Active = 1;
    // Writes a comma before each card but the first, so 5, 0, 51 becomes "5,0,51", the form
    // Level::GetCardIds accepts. Id stays 0 because the database assigns it.
    for (size_t i = 0; i < cards.size(); ++i) {
        if (i) level.Cards += ',';
        level.Cards += std::to_string(cards[i]);
    }
    return level;
}

std::vector<MoveRecord> LevelOriginal::GetMoveRecords() const {
    std::vector<MoveRecord> out;
    out.reserve(moves.size());
    // Moves that do not parse are skipped, so the result can be shorter than moves and its
    // positions may not match.
    for (const std::string& m : moves)
        if (auto rec = MoveRecord::Parse(m)) out.push_back(*rec);
    return out;
}

int LevelOriginal::CompareTo(const LevelOriginal* other) const {
    if (!other) return 1;
    // The rate decides first and steps only break ties: rate 2 with 90 steps comes before rate 3
    // with 40. Comparing instead of subtracting avoids integer overflow.
    if (difficultyRate != other->difficultyRate) return difficultyRate < other->difficultyRate ? -1 : 1;
    if (steps != other->steps) return steps < other->steps ? -1 : 1;
    return 0;
}

std::string LevelOriginal::ToString() const {
    return "Id:" + std::to_string(id) + ", Setp:" + std::to_string(steps);
}

bool LevelOriginal::FromJson(const nlohmann::json& j, LevelOriginal& out, std::string& error) {
    if (!j.is_object()) {
        error = "not an object";
        return false;
    }
    // Filled locally and moved to out at the end, so a failed parse leaves the caller's record
    // unchanged.
    LevelOriginal r;
    if (!GetInt32(j, "id", r.id, error) || !GetInt32(j, "difficulty", r.difficulty, error) ||
        !GetInt32(j, "steps", r.steps, error) || !GetInt32(j, "difficultyRate", r.difficultyRate, error))
        return false;

    auto cards = j.find("cards");
    if (cards == j.end() || !cards->is_array()) {
        error = "\"cards\" is missing or not an array";
        return false;
    }
    for (const auto& c : *cards) {
        if (!c.is_number_integer()) {
            error = "\"cards\" holds a value that is not an integer";
            return false;
        }
        int64_t v = c.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            error = "\"cards\" holds a value out of range";
            return false;
        }
        r.cards.push_back(static_cast<int32_t>(v));
    }

    auto moves = j.find("moves");
    if (moves == j.end() || !moves->is_array()) {
        error = "\"moves\" is missing or not an array";
        return false;
    }
    for (const auto& m : *moves) {
        if (!m.is_string()) {
            error = "\"moves\" holds a value that is not a string";
            return false;
        }
        r.moves.push_back(m.get<std::string>());
    }
    out = std::move(r);
    return true;
}

std::optional<std::vector<LevelOriginal>> LevelOriginal::ParseList(const std::string& text, std::string& error) {
    // The false argument turns off exceptions; malformed text comes back as a discarded value,
    // tested next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_array()) {
        error = "not a JSON array";
        return std::nullopt;
    }
    std::vector<LevelOriginal> list;
    list.reserve(doc.size());
    for (size_t i = 0; i < doc.size(); ++i) {
        LevelOriginal r;
        std::string why;
        // One bad entry rejects the whole list. Positions in the message count from 0.
        if (!FromJson(doc[i], r, why)) {
            error = "entry " + std::to_string(i) + ": " + why;
            return std::nullopt;
        }
        list.push_back(std::move(r));
    }
    return list;
}

}  // namespace Quen
