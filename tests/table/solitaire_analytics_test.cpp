// SolitaireAnalytics' level names and what each game report sends to the dispatcher.
#include <gtest/gtest.h>

#include "table/SolitaireAnalytics.h"
#include "tests/kit/analytics_fixture.h"

using namespace AnalyticsTest;
using Quen::GameType;
using Quen::SolitaireAnalytics;
using Strings = std::vector<std::string>;

namespace {

// Reports go in through the SolitaireAnalytics singleton and are read back from a recording
// backend or from log lines. InitWithOne supplies that backend, so it comes before the first
// report in a test that reads events.
class SolitaireAnalyticsTest : public AnalyticsTestBase {
protected:
    SolitaireAnalytics& Game() { return SolitaireAnalytics::Instance(); }
};

// The group is (code - 1) / 500 + 1: 500 gives 01, 501 gives 02 and 1234 gives 03. Winnable deals
// share the Main prefix with normal ones, and only Daily has its own.
TEST_F(SolitaireAnalyticsTest, LevelKeysGroupCodesByFiveHundredPerDifficultyAndType) {
    struct Case {
        int difficulty, code;
        GameType type;
        const char* key;
    };
    const Case cases[] = {
        {1, 500, GameType::Normal, "Main_1_01:L00500"},
        {1, 501, GameType::Normal, "Main_1_02:L00501"},
        {1, 1234, GameType::Normal, "Main_1_03:L01234"},
        {3, 1234, GameType::Winnable, "Main_3_03:L01234"},
        {3, 20, GameType::Daily, "Daily_3_01:L00020"},
    };
    for (const Case& c : cases) EXPECT_EQ(SolitaireAnalytics::LevelEventKey(c.difficulty, c.code, c.type), c.key);
}

TEST_F(SolitaireAnalyticsTest, StartReplayAndWinSendTheirEventsAndTheReplayKeepsTheStartsKeys) {
    RecordingBackend& b = InitWithOne();
    PrefsTest::LogRecorder log;
    Game().LevelStart(1, 1234, GameType::Normal);
    Game().LevelReplay(1, 1234, GameType::Normal);
    Game().LevelComplete(1, 1234, GameType::Normal, 900);
    Game().RVMagicWand("Watch");
    EXPECT_EQ(b.Calls(), (Strings{"event Level_Start", "event Level_Replay", "event Level_Complete",
                                  "event RVMagicWand:Watch"}));
    EXPECT_EQ(CountLines(log, "StartLevel level01: Main_1_03 ,level02: L01234"), 1u);
    // A replay is logged as failing the level that was started, under the same two keys.
    EXPECT_EQ(CountLines(log, "FailLevel level01: Main_1_03 ,level02: L01234"), 1u);
    EXPECT_EQ(CountLines(log, "FinishLevel level01: Main_1_03 ,level02: L01234,score: 900"), 1u);
    EXPECT_EQ(Game().GetLevelState(), SolitaireAnalytics::LevelState::Finish);
}

TEST_F(SolitaireAnalyticsTest, TheWandNamesTheDealOnTheTableEvenWithoutAStartInThisRun) {
    RecordingBackend& b = InitWithOne();
    // A game resumed from the last run: no LevelStart has been reported.
    Game().UseMagicWand(1234, GameType::Normal);
    EXPECT_EQ(b.Calls(), Strings{"event RSMagicWand:SinkGame:Main_1_03:L01234"});
    Game().LevelStart(1, 777, GameType::Normal);
    // Drops the Level_Start event, so the list below holds the second wand alone.
    b.Clear();
    // The type differs from the one started, yet the key still begins with Main; 777 falls in
    // group 02.
    Game().UseMagicWand(777, GameType::Winnable);
    EXPECT_EQ(b.Calls(), Strings{"event RSMagicWand:SinkGame:Main_1_02:L00777"});
}

}  // namespace
