/*
 * Counts games per difficulty, stores the records as one JSON object, and supplies the parsing and
 * adding helpers that other profile records use. Stored text first passes RecordJson::Parse, which
 * checks syntax and number ranges, and then Convert, which builds the typed record. FromJson adds
 * the check of member names and Load the check for the expected pair of difficulties, falling back
 * to Reset. Update changes a record in place and saves the whole map.
 */
#include "data/DataStatistics.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "data/PrefsKey.h"
#include "engine/Log.h"
#include "kit/core/KzPlayerPrefs.h"

namespace Quen {

using Kz::KzPlayerPrefs;
using Json = nlohmann::ordered_json;

namespace {

constexpr auto kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr auto kIntMax = std::numeric_limits<std::int32_t>::max();

// Whether every number in the tree is an int32 (a float only when it truncates to one). Walked
// with an explicit stack: a tampered text may nest deeper than the call stack allows.
bool NumbersFitInt32(const Json& root) {
    std::vector<const Json*> todo{&root};
    while (!todo.empty()) {
        const Json* j = todo.back();
        todo.pop_back();
        switch (j->type()) {
            case Json::value_t::number_integer: {
                auto v = j->get<std::int64_t>();
                if (v < kIntMin || v > kIntMax) return false;
                break;
            }
            case Json::value_t::number_unsigned:
                // Compared as unsigned, because a value above the int64 range would turn negative
                // in a signed comparison and pass.
                if (j->get<std::uint64_t>() > static_cast<std::uint64_t>(kIntMax)) return false;
                break;
            case Json::value_t::number_float: {
                double v = j->get<double>();
                // The bounds lie one beyond the limits and are excluded, since conversion cuts the
                // fraction: 2147483647.9 becomes 2147483647 and passes, 2147483648.0 does not. NaN
                // compares false with both bounds, so it needs the isfinite test.
                if (!std::isfinite(v) || v <= static_cast<double>(kIntMin) - 1.0 ||
                    v >= static_cast<double>(kIntMax) + 1.0)
                    return false;
                break;
            }
            case Json::value_t::array:
            case Json::value_t::object:
                // Only pointers are stacked; they stay valid because the tree is not changed
                // during the walk. Member names are not checked here, which is why FromJson tests
                // them with DecimalKey.
                for (const auto& child : *j) todo.push_back(&child);
                break;
            default:
                break;
        }
    }
    return true;
}

// A member name that is a decimal int32 ("1", "-3"); nothing else.
std::optional<std::int32_t> DecimalKey(const std::string& name) {
    std::int32_t v = 0;
    const char* end = name.data() + name.size();
    auto [p, ec] = std::from_chars(name.data(), end, v);
    // The comparison with end rejects trailing text such as "1x"; a value beyond int32 is reported
    // through ec. from_chars accepts neither a leading space nor a plus sign.
    if (ec != std::errc() || p != end || name.empty()) return std::nullopt;
    return v;
}

SuitStatistics FreshRecord(std::int32_t difficulty) {
    SuitStatistics s;
    s.difficulty = difficulty;
    return s;
}

// Keeps the smaller non-zero value; a zero best means none yet and takes any value.
std::int32_t BetterLow(std::int32_t best, std::int32_t value) {
    if (best == 0) return value;
    // The test for 0 keeps a lost game, which passes zeros, from becoming the best: with a best of
    // 120, a 0 leaves 120 and a 90 replaces it.
    return value != 0 && value < best ? value : best;
}

}  // namespace

std::optional<Json> RecordJson::Parse(std::string_view source, std::string_view text) {
    // The last argument turns exceptions off, so bad text comes back as a discarded value.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        ReportUnusable(source, "not JSON");
        return std::nullopt;
    }
    // Must come before any conversion: nlohmann casts numbers without a range check, so 4294967297
    // would quietly read as 1.
    if (!NumbersFitInt32(j)) {
        ReportUnusable(source, "a number outside the int32 range");
        return std::nullopt;
    }
    return j;
}

void RecordJson::ReportUnusable(std::string_view source, std::string_view why) {
    Eng::Log::Warning(std::string(source) + ": stored text is unusable (" + std::string(why) +
                      "), read as no record");
}

std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    // Widening one operand first makes the sum exact, so 2147483647 + 1 can be seen to exceed the
    // limit and is held at 2147483647.
    std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > kIntMax) return kIntMax;
    if (sum < kIntMin) return kIntMin;
    return static_cast<std::int32_t>(sum);
}

std::string DataStatistics::ToJson(const std::map<std::int32_t, SuitStatistics>& dict) {
    Json j = Json::object();
    // The map runs in ascending key order and ordered_json keeps insertion order, which together
    // give the stored member order.
    for (const auto& [difficulty, record] : dict) j[std::to_string(difficulty)] = record;
    return Eng::JsonText(j);
}

std::optional<std::map<std::int32_t, SuitStatistics>> DataStatistics::FromJson(std::string_view text) {
    const std::string_view source = PrefsKey::Player_Statistics;
    auto j = RecordJson::Parse(source, text);
    if (!j) return std::nullopt;
    // An array or a bare number is valid JSON and gets through Parse, so the shape is tested
    // separately.
    if (!j->is_object()) {
        RecordJson::ReportUnusable(source, "not an object");
        return std::nullopt;
    }
    std::map<std::int32_t, SuitStatistics> dict;
    for (const auto& [name, value] : j->items()) {
        auto key = DecimalKey(name);
        if (!key) {
            RecordJson::ReportUnusable(source, "member name \"" + name + "\" is not a difficulty");
            return std::nullopt;
        }
        auto record = RecordJson::Convert<SuitStatistics>(source, value);
        // One unusable record discards the whole text; a partial map is not returned.
        if (!record) return std::nullopt;
        dict[*key] = *record;
    }
    return dict;
}

void DataStatistics::Load() {
    std::string text = KzPlayerPrefs::GetString(PrefsKey::Player_Statistics, "");
    if (!text.empty()) {
        auto dict = FromJson(text);
        // Size 2 together with both keys rules out missing and extra difficulties alike.
        if (dict && dict->size() == 2 && dict->count(1) && dict->count(3)) {
            statisticsDict = std::move(*dict);
            return;
        }
        // Without a dict, FromJson has already logged the reason.
        if (dict) Eng::Log::Warning("Player_Statistics: not the records of difficulties 1 and 3, reset");
    }
    // Empty text ends here too, so a first start stores fresh records at once.
    Reset();
}

void DataStatistics::Reset() {
    std::map<std::int32_t, SuitStatistics> fresh;
    for (std::int32_t d : kDifficulties) fresh[d] = FreshRecord(d);
    statisticsDict = std::move(fresh);
    Save();
}

void DataStatistics::Save() const {
    std::string text = ToJson(statisticsDict);
    if (!text.empty()) KzPlayerPrefs::SaveString(PrefsKey::Player_Statistics, text);
}

void DataStatistics::Update(std::int32_t difficulty, bool completed, std::int32_t steps, std::int32_t score,
                            std::int32_t time) {
    auto it = statisticsDict.find(difficulty);
    if (it == statisticsDict.end()) {
        Eng::Log::Warning("statistics : no record of difficulty " + std::to_string(difficulty) +
                          ", game not counted");
        return;
    }
    SuitStatistics& s = it->second;
    Eng::Log::Info("statistics : " + std::to_string(s.difficulty) + " , played : " + std::to_string(s.gamePlayed));
    s.gamePlayed = SaturatingAdd(s.gamePlayed, 1);
    if (completed) {
        s.gameWin = SaturatingAdd(s.gameWin, 1);
        // Looks at the previous game's result, so it must run before lastGameResult is overwritten
        // below.
        if (s.lastGameResult) s.winningStreak = SaturatingAdd(s.winningStreak, 1);
    }
    s.lastGameResult = completed;
    s.bestSteps = BetterLow(s.bestSteps, steps);
    // A best of 0 means none yet. A lost game's score of 0 cannot lower a positive best.
    if (s.bestScore == 0 || s.bestScore < score) s.bestScore = score;
    s.bestTime = BetterLow(s.bestTime, time);
    s.totalScore = SaturatingAdd(s.totalScore, score);
    Save();
}

const SuitStatistics* DataStatistics::Get(std::int32_t difficulty) const {
    // The pointer refers into statisticsDict: Update changes the record behind it, but Load and
    // Reset replace the map and leave it dangling.
    auto it = statisticsDict.find(difficulty);
    return it == statisticsDict.end() ? nullptr : &it->second;
}

std::int32_t DataStatistics::GetBestScore(std::int32_t difficulty) const {
    const SuitStatistics* s = Get(difficulty);
    return s ? s->bestScore : 0;
}

std::int32_t DataStatistics::GetWin(std::int32_t difficulty) const {
    const SuitStatistics* s = Get(difficulty);
    return s ? s->gameWin : 0;
}

std::int32_t DataStatistics::GetTotalWin() const {
    std::int32_t total = 0;
    for (const auto& [difficulty, s] : statisticsDict) total = SaturatingAdd(total, s.gameWin);
    return total;
}

}  // namespace Quen
