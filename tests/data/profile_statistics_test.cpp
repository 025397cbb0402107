// Per-difficulty statistics: the stored text, the update rules, the load fallbacks and the win
// rate text.
#include <gtest/gtest.h>

#include "data/DataStatistics.h"
#include "data/PrefsKey.h"
#include "engine/Context.h"
#include "engine/PrefStore.h"
#include "kit/core/KzPlayerPrefs.h"
#include "tests/data/prefs_testutil.h"

using Kz::KzPlayerPrefs;
using Quen::DataStatistics;
using Quen::PrefsKey;
using Quen::SuitStatistics;

namespace {

// One run of the app on the data folder; ending it without a flush is what a kill does.
struct AppRun {
    // The context member is constructed before this body runs, so it is in place when the store
    // loads.
    explicit AppRun(const std::string& dir) { Eng::PrefStore::Instance().Load(dir); }
    Eng::Context ctx;
};

// Compared byte for byte, so the order of the members and of the two difficulties is part of the
// stored format. Adding, renaming or moving a field means changing this text as well.
const char* const kFreshText =
    R"({"1":{"difficulty":1,"gamePlayed":0,"gameWin":0,"winningStreak":0,"lastGameResult":false,)"
    R"("bestSteps":0,"bestScore":0,"bestTime":0,"totalScore":0},)"
    R"("3":{"difficulty":3,"gamePlayed":0,"gameWin":0,"winningStreak":0,"lastGameResult":false,)"
    R"("bestSteps":0,"bestScore":0,"bestTime":0,"totalScore":0}})";

// Sets only the difficulty; the other members keep their defaults, which have to agree with the
// text above.
SuitStatistics Fresh(std::int32_t difficulty) {
    SuitStatistics s;
    s.difficulty = difficulty;
    return s;
}

// Each test gets an empty folder of its own. The log recorder is destroyed first, then the folder.
class StatisticsTest : public ::testing::Test {
protected:
    PrefsTest::ScratchDir dir;
    PrefsTest::LogRecorder log;
};

}  // namespace

TEST_F(StatisticsTest, FirstLoadStoresBothFreshRecordsAndFlushesThem) {
    {
        AppRun run(dir.str());
        DataStatistics stats;
        // With nothing stored, Load writes both records and flushes them itself. The second run
        // never calls Load on the statistics, so the text it finds can only have come from disk.
        stats.Load();
        EXPECT_EQ(KzPlayerPrefs::GetString(PrefsKey::Player_Statistics), kFreshText);
        EXPECT_FALSE(Eng::PrefStore::Instance().IsDirty());
        EXPECT_EQ(stats.statisticsDict.size(), 2u);
        EXPECT_EQ(*stats.Get(1), Fresh(1));
        EXPECT_EQ(*stats.Get(3), Fresh(3));
    }
    AppRun next(dir.str());
    EXPECT_EQ(KzPlayerPrefs::GetString(PrefsKey::Player_Statistics), kFreshText);
}

TEST_F(StatisticsTest, StoredTextRoundTripsInDeclarationOrder) {
    AppRun run(dir.str());
    // The values follow the order of the stored members: difficulty, played, won, streak, last
    // result, best steps, best score, best time and total score.
    SuitStatistics one{1, 10, 7, 3, true, 88, 4200, 95, 21000};
    SuitStatistics three{3, 4, 1, 0, false, 130, 900, 400, 900};
    // Difficulty 3 is listed first on purpose: the map sorts by key, so 1 still comes first in the
    // text.
    std::map<std::int32_t, SuitStatistics> dict{{3, three}, {1, one}};
    const std::string text = DataStatistics::ToJson(dict);
    EXPECT_EQ(text,
              R"({"1":{"difficulty":1,"gamePlayed":10,"gameWin":7,"winningStreak":3,"lastGameResult":true,)"
              R"("bestSteps":88,"bestScore":4200,"bestTime":95,"totalScore":21000},)"
              R"("3":{"difficulty":3,"gamePlayed":4,"gameWin":1,"winningStreak":0,"lastGameResult":false,)"
              R"("bestSteps":130,"bestScore":900,"bestTime":400,"totalScore":900}})");

    KzPlayerPrefs::SetString(PrefsKey::Player_Statistics, text);
    DataStatistics stats;
    stats.Load();
    EXPECT_EQ(stats.statisticsDict, dict);
    EXPECT_EQ(KzPlayerPrefs::GetString(PrefsKey::Player_Statistics), text);  // kept, not reset
    // Adds the 7 wins of difficulty 1 and the 1 win of difficulty 3.
    EXPECT_EQ(stats.GetTotalWin(), 8);
    EXPECT_EQ(stats.GetBestScore(1), 4200);
    EXPECT_EQ(stats.GetWin(3), 1);
}

TEST_F(StatisticsTest, UnknownAndMissingMembersAreIgnoredAndDefaulted) {
    AppRun run(dir.str());
    DataStatistics stats;
    // The keys are exactly 1 and 3, so the text is accepted although their order is reversed, one
    // member is unknown and others are missing.
    KzPlayerPrefs::SetString(PrefsKey::Player_Statistics,
                             R"({"3":{"difficulty":3,"gameWin":2,"extra":[1.5,"x"]},"1":{"gamePlayed":5}})");
    stats.Load();
    SuitStatistics one;  // a missing member keeps the field's default, difficulty included
    one.gamePlayed = 5;
    SuitStatistics three = Fresh(3);
    three.gameWin = 2;
    EXPECT_EQ(*stats.Get(1), one);
    EXPECT_EQ(*stats.Get(3), three);
}

// Each row plays a sequence of counted games on draw 1 and compares the whole record.
TEST_F(StatisticsTest, UpdateRules) {
    // The fields are in the order in which Update takes them after the difficulty.
    struct Game {
        bool won;
        std::int32_t steps, score, time;
    };
    const Game lose{false, 0, 0, 0};
    struct Case {
        const char* name;
        std::vector<Game> games;
        SuitStatistics expected;
    };
    // In the first row the streak goes 0, 1, 1, 1: the first win follows no win, the second
    // follows one, the loss leaves the streak alone, and the last win follows a loss. The three
    // wins of 500 make the total of 1500. In the last row three wins in a row give a streak of 2,
    // and 640 + 700 + 650 make 1990 while the best stays at 700.
    const Case cases[] = {
        {"win win lose win: the streak counts wins after a win and a loss does not reset it",
         {{true, 100, 500, 200}, {true, 100, 500, 200}, lose, {true, 100, 500, 200}},
         {1, 4, 3, 1, true, 100, 500, 200, 1500}},
        {"bests: fewer steps and less time win separately",
         {{true, 120, 300, 300}, {true, 150, 200, 200}},
         {1, 2, 2, 1, true, 120, 300, 200, 500}},
        {"a zero first score stays 0 and any later positive score becomes the best",
         {{true, 90, 0, 60}, {true, 95, 7, 70}},
         {1, 2, 2, 1, true, 90, 7, 60, 7}},
        {"a lost game's zeros leave every best and the total alone",
         {{true, 90, 640, 60}, lose, lose},
         {1, 3, 1, 0, false, 90, 640, 60, 640}},
        {"a loss first: nothing but the count changes",
         {lose},
         {1, 1, 0, 0, false, 0, 0, 0, 0}},
        {"a higher score replaces the best, a lower one does not",
         {{true, 90, 640, 60}, {true, 90, 700, 60}, {true, 90, 650, 60}},
         {1, 3, 3, 2, true, 90, 700, 60, 1990}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppRun run(dir.str());
        // The rows share one folder and each update is flushed, so without this a row would start
        // from the records of the row before.
        Eng::PrefStore::Instance().DeleteAll();
        DataStatistics stats;
        stats.Load();
        for (const auto& g : c.games) stats.Update(1, g.won, g.steps, g.score, g.time);
        EXPECT_EQ(*stats.Get(1), c.expected);
        // Games on difficulty 1 must leave the other record untouched.
        EXPECT_EQ(*stats.Get(3), Fresh(3));
    }
}

TEST_F(StatisticsTest, EveryUpdateIsFlushedAndSurvivesAKill) {
    {
        AppRun run(dir.str());
        DataStatistics stats;
        stats.Load();
        stats.Update(3, true, 140, 2100, 310);
        EXPECT_FALSE(Eng::PrefStore::Instance().IsDirty());
        // The logged count is the one before this game; the record read back below says 1.
        EXPECT_TRUE(log.Has("statistics : 3 , played : 0"));
    }  // killed
    AppRun next(dir.str());
    DataStatistics stats;
    stats.Load();
    EXPECT_EQ(*stats.Get(3), (SuitStatistics{3, 1, 1, 0, true, 140, 2100, 310, 2100}));
}

TEST_F(StatisticsTest, TotalWinAddsBothDifficultiesAndResetClearsThem) {
    AppRun run(dir.str());
    DataStatistics stats;
    stats.Load();
    stats.Update(1, true, 100, 10, 100);
    stats.Update(3, true, 100, 10, 100);
    stats.Update(3, true, 100, 10, 100);
    EXPECT_EQ(stats.GetTotalWin(), 3);
    // Reset stores the fresh text and flushes it without a separate Save.
    stats.Reset();
    EXPECT_EQ(stats.GetTotalWin(), 0);
    EXPECT_EQ(KzPlayerPrefs::GetString(PrefsKey::Player_Statistics), kFreshText);
    EXPECT_FALSE(Eng::PrefStore::Instance().IsDirty());
}

TEST_F(StatisticsTest, AGameOfAnUnknownDifficultyIsLoggedAndNotCounted) {
    AppRun run(dir.str());
    DataStatistics stats;
    stats.Load();
    stats.Update(0, true, 100, 500, 60);  // e.g. a win read from a save that lost its difficulty
    EXPECT_TRUE(log.Has(Eng::Log::Level::Warning, "no record of difficulty 0"));
    EXPECT_EQ(KzPlayerPrefs::GetString(PrefsKey::Player_Statistics), kFreshText);
    // Get returns null for a difficulty without a record, so callers must check it before use,
    // while GetBestScore and GetWin answer 0.
    EXPECT_EQ(stats.Get(0), nullptr);
    EXPECT_EQ(stats.GetBestScore(2), 0);
    EXPECT_EQ(stats.GetWin(2), 0);
}

TEST_F(StatisticsTest, CountersAtTheInt32LimitStayThere) {
    AppRun run(dir.str());
    KzPlayerPrefs::SetString(PrefsKey::Player_Statistics,
                             R"({"1":{"difficulty":1,"gamePlayed":2147483647,"gameWin":2147483647,)"
                             R"("winningStreak":2147483647,"lastGameResult":true,"totalScore":2147483000},)"
                             R"("3":{"difficulty":3,"gameWin":5}})");
    DataStatistics stats;
    stats.Load();
    // The counters stop at 2147483647 instead of wrapping to negative values. The total would be
    // 2147483000 + 5000, which is 4353 too many. The last result is stored as true, so this win
    // would raise the streak as well.
    stats.Update(1, true, 10, 5000, 10);
    const SuitStatistics& s = *stats.Get(1);
    EXPECT_EQ(s.gamePlayed, 2147483647);
    EXPECT_EQ(s.gameWin, 2147483647);
    EXPECT_EQ(s.winningStreak, 2147483647);
    EXPECT_EQ(s.totalScore, 2147483647);
    // The sum over both difficulties is limited too: the 5 wins of difficulty 3 would push it past
    // the maximum.
    EXPECT_EQ(stats.GetTotalWin(), 2147483647);
}

// Anything but the records of exactly difficulties 1 and 3 resets to the fresh text; text that is
// not a statistics record at all is also logged. Another key stays as it was.
TEST_F(StatisticsTest, UnusableStoredTextResetsAndIsStoredFresh) {
    // Numbers must fit the field, not merely parse: 4294967296 is 2 to the power of 32 and would
    // turn into 0 if cut to 32 bits. Strings and numbers are not converted to the type of the
    // field either, so "7" and a lastGameResult of 1 are refused.
    const char* const cases[] = {
        R"({"1":{"difficulty":1}})",  // one entry
        R"({"1":{},"2":{},"3":{}})",  // three entries
        R"({"1":{},"2":{}})",         // two entries, not 1 and 3
        R"([])",
        R"(null)",
        R"(not json)",
        R"({"1":{},"3":{})",  // cut short
        R"({"1":5,"3":{}})",
        R"({"1":{"gameWin":"7"},"3":{}})",
        R"({"1":{"lastGameResult":1},"3":{}})",
        R"({"1":{"gameWin":4294967296},"3":{}})",
        R"({"1":{"bestTime":1e300},"3":{}})",
        R"({"x1":{},"3":{}})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        AppRun run(dir.str());
        KzPlayerPrefs::SetString(PrefsKey::Player_Statistics, text);
        KzPlayerPrefs::SetString(PrefsKey::Player_GameToday, "[]");
        // Cleared after both keys are set, so the warning checked below comes from Load.
        log.Clear();
        DataStatistics stats;
        stats.Load();
        EXPECT_EQ(KzPlayerPrefs::GetString(PrefsKey::Player_Statistics), kFreshText);
        EXPECT_FALSE(Eng::PrefStore::Instance().IsDirty());
        EXPECT_EQ(*stats.Get(1), Fresh(1));
        EXPECT_EQ(*stats.Get(3), Fresh(3));
        // Expected for each row, including those that are well-formed JSON but hold the wrong
        // difficulties.
        EXPECT_TRUE(log.Has(Eng::Log::Level::Warning, "Player_Statistics")) << log.Dump();
        EXPECT_EQ(KzPlayerPrefs::GetString(PrefsKey::Player_GameToday), "[]");
    }
}

TEST(SuitStatisticsRate, WinRateAndItsText) {
    struct Case {
        std::int32_t wins, played;
        float rate;
        const char* text;
    };
    // No games at all gives a plain 0%, while three lost games give 0.0% with its decimal. 1 of 16
    // is 6.25%, which binary floating point holds exactly, so it is a true tie: rounding to even,
    // as printf usually does, would give 6.2% instead of the expected 6.3%.
    const Case cases[] = {
        {0, 0, 0.0f, "0%"},       {0, 3, 0.0f, "0.0%"},         {2, 3, 2.0f / 3.0f, "66.7%"},
        {1, 2, 0.5f, "50.0%"},    {3, 3, 1.0f, "100.0%"},       {1, 16, 0.0625f, "6.3%"},  // a half rounds up
        {1, 3, 1.0f / 3.0f, "33.3%"},
    };
    for (const auto& c : cases) {
        SuitStatistics s;
        s.gameWin = c.wins;
        s.gamePlayed = c.played;
        // Allows for a few units of rounding error, which thirds need because they have no exact
        // binary form.
        EXPECT_FLOAT_EQ(s.WinRate(), c.rate) << c.wins << "/" << c.played;
        EXPECT_EQ(s.WinRateText(), c.text) << c.wins << "/" << c.played;
    }
}
