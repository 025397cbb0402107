#pragma once
// DataDaily: the daily challenge record. Per calendar month a JSON array of 31 scores under
// "Player_Daily_Month_<year>_<month>" (entry i is day i + 1, 0 = not solved), and the crowns, one
// per day ever solved, under "Player_Daily_TotoalCrown". Months are read on first use and cached
// for the run.
//
// Flushed: the crown count and a month's first list of zeros. A changed score is written without
// a flush, but a newly solved day's score is written before its crown is flushed, so the disk
// never holds a crown without its day.
//
// A stored month that is not a JSON array of int32 is logged and read as a month with nothing
// solved; an array of another length is cut or padded with zeros to 31 entries.
//
// Owned by the player profile for the whole process; main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Quen {

class DataDaily {
public:
    static constexpr std::int32_t kDaysInList = 31;

    std::int32_t showingMonth = 0;  // for a daily calendar screen; otherwise unused
    std::int32_t showingYear = 0;
    std::int32_t totalCrown = 0;
    std::map<std::string, std::vector<std::int32_t>> cachedScores;

    void Load();
    // Every change is stored when it happens.
    void Save() {}

    // A day outside 1..31 is a caller error: logged, read as unsolved, never recorded.
    bool Solved(std::int32_t year, std::int32_t month, std::int32_t day);
    std::int32_t GetScore(std::int32_t year, std::int32_t month, std::int32_t day);
    // Days of the month with a score above 0.
    std::int32_t GetCompleteCount(std::int32_t year, std::int32_t month);
    // Records a solved day; the score replaces any earlier one. The first solve of a day adds a crown.
    void SetTodayScore(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t score);

    std::int32_t GetTotalCrown() const { return totalCrown; }

    // The month of the first start as year * 100 + month: the stored one, or, when none is stored
    // (a first start, or a stored value that is no month), `thisMonth`, stored with a flush.
    static std::int32_t FirstMonth(std::int32_t thisMonth);

private:
    std::vector<std::int32_t>& Month(std::int32_t year, std::int32_t month);
    // The list slot of `day`, or null (logged) when the day is outside 1..31.
    std::int32_t* Entry(std::int32_t year, std::int32_t month, std::int32_t day);
};

}  // namespace Quen
