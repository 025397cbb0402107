/*
 * Chooses deals by position in per-difficulty code lists and then fetches the chosen deal's cards
 * by code. The constructor fills the lists through GetLevelsCode; Next, Daily and GetGuideLevel
 * each work out an index, and Pick turns it into a code and calls GetLevel. Since the lists keep
 * Id order, a low index means an early row of the table, which the easy-deal choice relies on. The
 * lists are not refreshed later, while card data goes through Db at each request.
 */
#include "data/LevelManager.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "data/DealHooks.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace Quen {

namespace {

std::mt19937 ClockSeededGenerator() {
    auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    // Both halves of the 64-bit tick count go into the seed, so the high bits are not lost in the
    // narrowing to 32 bits.
    std::seed_seq seq{static_cast<uint32_t>(ticks), static_cast<uint32_t>(static_cast<uint64_t>(ticks) >> 32)};
    return std::mt19937(seq);
}

// Uniform in [0, count); count must be positive.
int32_t Draw(std::mt19937& generator, int32_t count) {
    return std::uniform_int_distribution<int32_t>(0, count - 1)(generator);
}

}  // namespace

LevelManager& LevelManager::Instance() { return Eng::Single<LevelManager>(); }

LevelManager::LevelManager() : path_(DatabasePath()) {
    // Must come before the loop: GetLevelsCode calls Db, which looks at holder_ to decide which
    // connection to use. path_ is already set by the initializer list.
    holder_ = Eng::Node::FindWithTag(SqliteDb::TAG);
    for (int32_t difficulty : {1, 3}) cache[difficulty] = GetLevelsCode(difficulty);
}

std::string LevelManager::DatabasePath() { return Eng::Single<Eng::Resources>().Root() + "/level.bytes"; }

int32_t LevelManager::DayOfYear(const DateTime& date) {
    std::time_t t = std::chrono::system_clock::to_time_t(date);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_yday + 1;
}

SqliteConnection* LevelManager::Db() {
    const std::string& path = path_;
    std::string error;
    SqliteConnection* conn = nullptr;
    // The holder is checked on each call, so if its node is gone the manager falls back to its own
    // connection. That one is opened on first need and reused while it is open on the same path.
    if (Eng::Node* node = holder_.Get()) {
        auto* db = node->GetComponent<SqliteDb>();
        if (!db) db = node->AddComponent<SqliteDb>();
        conn = db->OpenReadOnly(path, &error);
    } else if (own_.IsOpen() && own_.Path() == path) {
        conn = &own_;
    } else if (own_.Open(path, SqliteConnection::Mode::ReadOnly, &error)) {
        conn = &own_;
    }
    if (!conn) Eng::Log::Error("[Level] " + error);
    return conn;
}

std::vector<int32_t> LevelManager::GetLevelsCode(int32_t difficulty) {
    std::vector<int32_t> codes;
    SqliteConnection* db = Db();
    if (!db) return codes;
    SqliteStatement st(*db, "SELECT Id, Code FROM " + TableName(difficulty) + " WHERE Active = 1 ORDER BY Id ASC");
    if (!st.Ok()) {
        Eng::Log::Error("[Level] cannot read " + TableName(difficulty) + ": " + st.Error());
        return codes;
    }
    SqliteStatement::Step step;
    while ((step = st.Next()) == SqliteStatement::Step::Row) codes.push_back(static_cast<int32_t>(st.Int(1)));
    if (step == SqliteStatement::Step::Error) {
        Eng::Log::Error("[Level] cannot read " + TableName(difficulty) + ": " + st.Error());
        // A partial list is dropped, because a shorter one would map the same index or day to a
        // different deal.
        codes.clear();
    }
    return codes;
}

std::optional<Level> LevelManager::GetLevel(int32_t difficulty, int32_t code) {
    // Both numbers are integers, so their decimal text is safe inside the statement.
    const std::string sql =
        "SELECT Id, Code, Cards FROM " + TableName(difficulty) + " WHERE Code = " + std::to_string(code);
    Eng::Log::Info("sql: " + sql);
    SqliteConnection* db = Db();
    if (!db) return std::nullopt;
    SqliteStatement st(*db, sql);
    SqliteStatement::Step step = st.Ok() ? st.Next() : SqliteStatement::Step::Error;
    // Error and Done are kept apart: a failed read is logged, while a code without a row simply
    // returns none.
    if (step == SqliteStatement::Step::Error) {
        Eng::Log::Error("[Level] cannot read deal " + std::to_string(code) + ": " + st.Error());
        return std::nullopt;
    }
    if (step == SqliteStatement::Step::Done) return std::nullopt;
    Level level;
    level.Id = static_cast<int32_t>(st.Int(0));
    level.Code = static_cast<int32_t>(st.Int(1));
    level.Cards = st.Text(2);
    return level;
}

std::optional<Level> LevelManager::Pick(const char* what, int32_t difficulty, size_t index) {
    const std::vector<int32_t>& list = cache[difficulty];
    // The modulo needs a non-empty list, which the callers check first. With 300 codes, index 365
    // becomes 65.
    if (index >= list.size()) index %= list.size();
    const int32_t code = list[index];
    Eng::Log::Info(std::string("[Level] ") + what + ": index: " + std::to_string(index) +
                   " , code : " + std::to_string(code) + " , difficult : " + std::to_string(difficulty));
    return GetLevel(difficulty, code);
}

std::optional<Level> LevelManager::Next(int32_t difficulty) {
    std::mt19937 generator = ClockSeededGenerator();
    return Next(difficulty, generator);
}

std::optional<Level> LevelManager::Next(int32_t difficulty, std::mt19937& generator) {
    auto it = cache.find(difficulty);
    if (it == cache.end() || it->second.empty()) return std::nullopt;
    const int32_t count = static_cast<int32_t>(it->second.size());
    int32_t index;
    // With the limit at 3, counts of 0, 1 and 2 take the easy path; from 3 on, the draw covers the
    // whole list.
    if (GamesStarted() < EASY_PLAY_TIME) {
        Eng::Log::Info("[Level] Easy Level------------>");
        index = GetEasyIndex(difficulty, it->second, generator);
    } else {
        index = Draw(generator, count);
    }
    return Pick("Next", difficulty, static_cast<size_t>(index));
}

int32_t LevelManager::GetEasyIndex(int32_t difficulty, const std::vector<int32_t>& list, std::mt19937& generator) {
    const int32_t limit = std::min(static_cast<int32_t>(list.size()), EASY_LEVEL_COUNT);
    if (limit <= 0) return 0;
    std::vector<int32_t>& history = easyPlayDict[difficulty];
    // Once the history holds limit entries, all easy indexes have been used and a new round
    // begins. With 25 deals in the list the limit is 25, not 40.
    if (static_cast<int32_t>(history.size()) >= limit) {
        history.clear();
        Eng::Log::Info("clear easy index--------------------->" + std::to_string(difficulty));
    }
    int32_t number = 0;
    // The number of draws is capped so the search ends even when few indexes are left. If all of
    // them hit used indexes, the last one drawn is returned and the history stays as it was.
    for (int32_t n = 0; n < limit; ++n) {
        number = Draw(generator, limit);
        Eng::Log::Info("GetEasyIndex : " + std::to_string(number) + " , count : " + std::to_string(n));
        if (std::find(history.begin(), history.end(), number) == history.end()) {
            history.push_back(number);
            return number;
        }
    }
    return number;
}

std::optional<Level> LevelManager::Daily(int32_t difficulty, const DateTime& date) {
    auto it = cache.find(difficulty);
    if (it == cache.end() || it->second.empty()) return std::nullopt;
    // The day number counts from 1, so 1 January takes index 1, the second code; Pick wraps days
    // beyond the end of the list.
    return Pick("Daily", difficulty, static_cast<size_t>(DayOfYear(date)));
}

std::optional<Level> LevelManager::GetGuideLevel(int32_t difficulty) {
    auto it = cache.find(difficulty);
    if (it == cache.end() || it->second.empty()) return std::nullopt;
    return Pick("GetGuideLevel", difficulty, 0);
}

}  // namespace Quen
