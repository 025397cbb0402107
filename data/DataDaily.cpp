/*
 * Keeps one score per calendar day and a running crown count in the key-value store. Day lookups
 * go through Entry, which checks the day and asks Month for the list; Month reads the store on
 * first use and from then on hands out the cached list itself. SetTodayScore edits that list in
 * place through the pointer and writes the whole month back.
 */
#include "data/DataDaily.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "data/DataStatistics.h"
#include "data/PrefsKey.h"
#include "engine/Log.h"
#include "kit/core/KzPlayerPrefs.h"

namespace Quen {

using Kz::KzPlayerPrefs;

namespace {

std::string ToJson(const std::vector<std::int32_t>& list) { return Eng::JsonText(nlohmann::ordered_json(list)); }

}  // namespace

void DataDaily::Load() {
    totalCrown = KzPlayerPrefs::GetInt(PrefsKey::Player_Daily_TotoalCrown, 0);
    showingMonth = 0;
    showingYear = 0;
}

std::vector<std::int32_t>& DataDaily::Month(std::int32_t year, std::int32_t month) {
    const std::string key = PrefsKey::DailyMonthKey(year, month);
    auto cached = cachedScores.find(key);
    if (cached != cachedScores.end()) return cached->second;

    std::vector<std::int32_t> list;
    std::string text = KzPlayerPrefs::GetString(key, "");
    if (!text.empty()) {
        auto stored = RecordJson::Read<std::vector<std::int32_t>>(key, text);
        if (stored) {
            if (stored->size() != kDaysInList)
                Eng::Log::Warning(key + ": " + std::to_string(stored->size()) + " days stored, kept as 31");
            list = std::move(*stored);
        }
        // A failed read leaves the list empty, so this call also builds its 31 zeros. 30 stored
        // entries gain one zero, 33 lose the last two. The store keeps its old text until a score
        // of that month is written.
        list.resize(kDaysInList, 0);
    } else {
        list.assign(kDaysInList, 0);
        KzPlayerPrefs::SaveString(key, ToJson(list));
    }
    // Map nodes do not move, so the returned reference stays valid while other months are added.
    return cachedScores.emplace(key, std::move(list)).first->second;
}

std::int32_t* DataDaily::Entry(std::int32_t year, std::int32_t month, std::int32_t day) {
    if (day < 1 || day > kDaysInList) {
        Eng::Log::Error("daily : day " + std::to_string(day) + " is outside 1..31");
        return nullptr;
    }
    return &Month(year, month)[static_cast<std::size_t>(day - 1)];
}

bool DataDaily::Solved(std::int32_t year, std::int32_t month, std::int32_t day) {
    std::int32_t* e = Entry(year, month, day);
    return e && *e != 0;
}

std::int32_t DataDaily::GetScore(std::int32_t year, std::int32_t month, std::int32_t day) {
    std::int32_t* e = Entry(year, month, day);
    return e ? *e : 0;
}

std::int32_t DataDaily::GetCompleteCount(std::int32_t year, std::int32_t month) {
    const auto& list = Month(year, month);
    return static_cast<std::int32_t>(std::count_if(list.begin(), list.end(), [](std::int32_t s) { return s > 0; }));
}

void DataDaily::SetTodayScore(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t score) {
    std::int32_t* e = Entry(year, month, day);
    if (!e) return;
    // Must be read before the score overwrites the slot, or no day would look newly solved.
    const bool firstSolve = *e == 0;
    *e = score;
    // Month returns the cached list that e points into, so the new score is in the text.
    KzPlayerPrefs::SetString(PrefsKey::DailyMonthKey(year, month), ToJson(Month(year, month)));
    if (firstSolve) {
        totalCrown = SaturatingAdd(totalCrown, 1);
        KzPlayerPrefs::SaveInt(PrefsKey::Player_Daily_TotoalCrown, totalCrown);
    }
}

std::int32_t DataDaily::FirstMonth(std::int32_t thisMonth) {
    const std::int32_t stored = KzPlayerPrefs::GetInt(PrefsKey::Player_Daily_FirstMonth, 0);
    // 202503 gives month 3 and is kept; 202513 gives 13 and is replaced. A 0 means nothing stored
    // and is replaced without a warning.
    const std::int32_t month = stored % 100;
    if (stored > 0 && month >= 1 && month <= 12) return stored;
    if (stored != 0) Eng::Log::Warning("daily : first month " + std::to_string(stored) + " is no month; starting again");
    KzPlayerPrefs::SaveInt(PrefsKey::Player_Daily_FirstMonth, thisMonth);
    return thisMonth;
}

}  // namespace Quen
