// Daily games through the running game: the calendar's message deals a Daily game of that day, and
// its win crowns the day the deal belongs to (not the day it was finished), once however often the
// day is won, while the statistics count it like any game of its draw count.
#include "data/DailyCalendar.h"
#include "data/DataStatistics.h"
#include "data/PlayerManager.h"
#include "play/QuTools.h"
#include "tests/play/running_fixture.h"

namespace play_test {
namespace {

// Every card on a foundation but the king of diamonds, which lies on pile 0.
const std::vector<std::pair<int, std::string>> kOneMoveFromWin = {
    {7, SuitRun('S', 13)}, {8, SuitRun('H', 13)}, {9, SuitRun('C', 13)}, {10, SuitRun('D', 12)}, {0, "KD"}};

class DailyGameTest : public RunningTest {
protected:
    void DealDaily(Quen::DailyDate day) {
        EventManager::Instance().PostMessageData(MsgType::UI_Menu_NewDailyGame, Quen::DailyCalendar::GameDate(day));
        Settle();
    }
    // Plays the last move of a table one king from won; the win dialog opens.
    const UDGameScore* Win() {
        SetTable(kOneMoveFromWin);
        Tap(C("KD"));
        Settle();
        Frames(5);
        auto* dialog = OpenView<UIGameComplete>();
        if (!dialog) return nullptr;
        const UDGameScore* d = dialog->DataAs<UDGameScore>();
        ui_->Close();
        Frames(60);
        return d;
    }
};

TEST_F(DailyGameTest, AWonDailyCrownsItsOwnDayOnceAndCountsLikeAnyGame) {
    Boot();
    Quen::DataDaily& daily = PlayerManager::Instance().GetDataDaily();
    DataStatistics& stats = PlayerManager::Instance().GetDataStatistics();
    const Quen::DailyDate day{2025, 1, 3};
    const Quen::DailyDate finished = Quen::DailyCalendar::LocalDay(Quen::QuTools::Now());
    ASSERT_NE(finished, day);

    DealDaily(day);
    EXPECT_EQ(Logic()->GetGameType(), GameType::Daily);
    EXPECT_EQ(Quen::DailyCalendar::LocalDay(Logic()->GetDateTime()), day);
    const int32_t won = stats.Get(1) ? stats.Get(1)->gameWin : 0;

    const UDGameScore* first = Win();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->type, GameType::Daily);
    EXPECT_EQ(first->crowns, 1);
    const int32_t firstScore = daily.GetScore(day.year, day.month, day.day);
    EXPECT_GT(firstScore, 0);
    EXPECT_FALSE(daily.Solved(finished.year, finished.month, finished.day));
    EXPECT_EQ(daily.GetTotalCrown(), 1);
    EXPECT_EQ(stats.Get(1)->gameWin, won + 1);

    // The same day again: its score is replaced, no second crown; a normal win crowns nothing.
    DealDaily(day);
    const UDGameScore* again = Win();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->crowns, 1);
    EXPECT_EQ(daily.GetTotalCrown(), 1);
    EXPECT_EQ(daily.GetCompleteCount(day.year, day.month), 1);
    EXPECT_EQ(stats.Get(1)->gameWin, won + 2);

    Post(MsgType::UI_Menu_NewGame);
    Settle();
    EXPECT_EQ(Logic()->GetGameType(), GameType::Normal);
    const UDGameScore* normal = Win();
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->crowns, 0);
    EXPECT_EQ(daily.GetTotalCrown(), 1);
    EXPECT_EQ(stats.Get(1)->gameWin, won + 3);
}

TEST_F(DailyGameTest, ADailyMessageWithoutItsDayDealsNothing) {
    Boot();
    const int32_t code = Logic()->GetLevelCode();
    const GameType type = Logic()->GetGameType();
    Post(MsgType::UI_Menu_NewDailyGame);
    Settle();
    EXPECT_EQ(Logic()->GetGameType(), type);
    EXPECT_EQ(Logic()->GetLevelCode(), code);
    bool logged = false;
    for (const std::string& line : Eng::Log::TakeCaptured()) logged |= line.find("a daily game without its day") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace play_test
