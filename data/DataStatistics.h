#pragma once
// DataStatistics: the per-difficulty statistics of the player profile, stored under
// "Player_Statistics" as {"1":{SuitStatistics},"3":{SuitStatistics}} and flushed on every change,
// so a win or a counted loss survives a kill right after it.
//
// Owned by the player profile for the whole process; main thread only.
//
// RecordJson is the reader the profile's records share: stored text that is not JSON, or that
// holds a number outside the int32 range (every number of these records is an int32), is logged
// and read as no record; each record then falls back to its empty form.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "data/SuitStatistics.h"

namespace Quen {

struct RecordJson {
    // The parsed text, or none with a warning naming `source` (a key or resource path).
    static std::optional<nlohmann::ordered_json> Parse(std::string_view source, std::string_view text);

    // The record `j` converts to; none, logged, when a member has the wrong type (nlohmann reports
    // that by throwing; this is the one place that catches it).
    template <class T>
    static std::optional<T> Convert(std::string_view source, const nlohmann::ordered_json& j) {
        try {
            return j.template get<T>();
        } catch (const nlohmann::json::exception& e) {
            ReportUnusable(source, e.what());
            return std::nullopt;
        }
    }
    // Parse, then Convert.
    template <class T>
    static std::optional<T> Read(std::string_view source, std::string_view text) {
        auto j = Parse(source, text);
        if (!j) return std::nullopt;
        return Convert<T>(source, *j);
    }

    static void ReportUnusable(std::string_view source, std::string_view why);
};

// a + b, held at the int32 limits (counters read back from a tampered store may sit at the edge).
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b);

class DataStatistics {
public:
    static constexpr std::int32_t kDifficulties[] = {1, 3};

    // Difficulty -> record, always exactly the keys 1 and 3 once loaded or reset.
    std::map<std::int32_t, SuitStatistics> statisticsDict;

    // Reads "Player_Statistics"; anything but a record of exactly the difficulties 1 and 3 resets.
    void Load();
    // Fresh records for both difficulties, stored at once.
    void Reset();
    // Counts one game: won (`completed`) with its steps, score and seconds, or lost with zeros.
    // A difficulty other than 1 or 3 is logged and counts nothing.
    void Update(std::int32_t difficulty, bool completed, std::int32_t steps, std::int32_t score,
                std::int32_t time);
    void Save() const;

    const std::map<std::int32_t, SuitStatistics>& GetSuitStatistics() const { return statisticsDict; }
    // Null for a difficulty other than 1 or 3.
    const SuitStatistics* Get(std::int32_t difficulty) const;
    // 0 for a difficulty other than 1 or 3.
    std::int32_t GetBestScore(std::int32_t difficulty) const;
    std::int32_t GetWin(std::int32_t difficulty) const;
    // Wins of both difficulties.
    std::int32_t GetTotalWin() const;

    // The stored form: one member per difficulty, named by its decimal key, in ascending order.
    static std::string ToJson(const std::map<std::int32_t, SuitStatistics>& dict);
    // None (logged) when the text is not such an object.
    static std::optional<std::map<std::int32_t, SuitStatistics>> FromJson(std::string_view text);
};

}  // namespace Quen
