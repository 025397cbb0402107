// Daily challenges in the running program: an earlier day chosen on the calendar deals that day's
// library deal as a daily game; a kill in the middle resumes the same day's game; its library
// solution wins it, the day is crowned and counted once in the crowns, and both survive restarts
// and a second win of the same day.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/sdl/SdlPlatform.h"
#include "tests/app/GameRunner.h"
#include "tests/app/ScreenCompare.h"

using TestSupport::FreshDir;
using TestSupport::RunGame;
using Json = nlohmann::json;

namespace {

// The solved deal of the committed draw-1 library source with this code.
Json LibraryDeal(int code) {
    std::ifstream f(std::string(SOL_SOURCE_DIR) + "/tools/deals/data/klondlike_1.txt");
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] != '{') continue;
        if (line.back() == ',') line.pop_back();
        Json deal = Json::parse(line, nullptr, false);
        if (deal.is_object() && deal.value("id", -1) == code) return deal;
    }
    return {};
}

std::string Moves(const Json& deal, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to; ++i) s += "move " + deal["moves"][i].get<std::string>() + "\nsettle\n";
    return s;
}

std::string Tail(const std::string& s) { return s.substr(s.size() > 3000 ? s.size() - 3000 : 0); }

// Compares a render with its half-size reference in tests/data_files/screens/ (SOL_UPDATE_SCREENSHOTS=1
// writes the reference instead), as the screens scenario does.
void CheckPicture(const std::filesystem::path& shot) {
    namespace fs = std::filesystem;
    std::cout << "[ screenshot ] " << shot.string() << std::endl;
    TestSupport::RgbaImage render, want;
    ASSERT_TRUE(Eng::ReadPngRgba(shot.string(), render.px, render.w, render.h)) << shot;
    const fs::path ref = fs::path(SOL_TEST_DATA_DIR) / "screens" / shot.filename();
    TestSupport::RgbaImage small = TestSupport::HalfSize(render);
    const char* update = std::getenv("SOL_UPDATE_SCREENSHOTS");
    if (update && std::string(update) == "1") {
        EXPECT_TRUE(Eng::WritePngRgba(ref.string(), small.px, small.w, small.h)) << ref;
        return;
    }
    ASSERT_TRUE(Eng::ReadPngRgba(ref.string(), want.px, want.w, want.h)) << "no reference " << ref;
    const TestSupport::ScreenTolerance tolerance;
    const TestSupport::ScreenDiff diff = TestSupport::CompareScreens(small, want, tolerance);
    EXPECT_FALSE(diff.sizeMismatch) << shot;
    EXPECT_TRUE(diff.sizeMismatch || diff.Passes(tolerance))
        << shot.stem().string() << " differs from its reference: " << TestSupport::Describe(diff);
}

const char* kOpenCalendar = "press UIMenu.startButton\nsettle\npress UIStartGameBox.dailyButton\nsettle\n";

}  // namespace

TEST(ScenarioDaily, AnEarlierDayIsDealtResumedAfterAKillWonCrownedOnceAndKept) {
    auto dir = FreshDir("daily-earlier");

    // January 6th (the clock starts on the 1st): the calendar offers the 3rd.
    TestSupport::GameRun deal = RunGame(dir, std::string("settle\nclock 5d\n") + kOpenCalendar +
                                                 "dump\npress UIDaily.Day3\npress UIDaily.playButton\nsettle\ndump\nquit\n");
    ASSERT_EQ(deal.exitCode, 0) << Tail(deal.err);
    ASSERT_EQ(deal.dumps.size(), 2u);
    const Json& calendar = deal.dumps[0]["daily"];
    EXPECT_TRUE(calendar["open"].get<bool>());
    EXPECT_EQ(calendar["today"], "2025-01-06");
    EXPECT_EQ(calendar["firstMonth"], "2025-01");
    EXPECT_FALSE(calendar["prev"].get<bool>());
    EXPECT_FALSE(calendar["next"].get<bool>());
    const Json& dealt = deal.dumps[1];
    EXPECT_EQ(dealt["type"], 1);
    EXPECT_EQ(dealt["daily"]["gameDay"], "2025-01-03");
    EXPECT_FALSE(dealt["daily"]["open"].get<bool>());
    // Analytics names the deal by the daily level keys.
    EXPECT_TRUE(TestSupport::HasLogLine(dealt, "GetLevelGroupKey : Daily_1_")) << dealt["log"].dump().substr(0, 3000);
    const int code = dealt["levelCode"].get<int>();
    const Json solution = LibraryDeal(code);
    ASSERT_TRUE(solution.is_object()) << "no library deal with code " << code;
    std::vector<int> cards;
    for (const Json& s : dealt["stacks"])
        for (const Json& c : s) cards.push_back(std::stoi(c.get<std::string>()));
    ASSERT_EQ(cards.size(), 52u);
    const size_t total = solution["moves"].size();
    const size_t half = total / 2;

    // Half the solution, then the process dies.
    TestSupport::GameRun killed = RunGame(dir, "settle\n" + Moves(solution, 0, half) + "dump\nkill\n");
    ASSERT_EQ(killed.exitCode, 0) << Tail(killed.err);
    ASSERT_EQ(killed.dumps.size(), 1u);
    const Json& before = killed.dumps[0];
    EXPECT_EQ(before["type"], 1);

    // The next start resumes that day's game where it stood, and the rest of the solution wins it.
    const auto winShot = dir / "daily_win.png";
    TestSupport::GameRun won = RunGame(dir, "settle\ndump\n" + Moves(solution, half, total) + "settle\ndump\nscreenshot " +
                                                winShot.string() + "\nquit\n");
    ASSERT_EQ(won.exitCode, 0) << Tail(won.err);
    ASSERT_EQ(won.dumps.size(), 2u);
    const Json& resumed = won.dumps[0];
    EXPECT_EQ(resumed["type"], 1);
    EXPECT_EQ(resumed["levelCode"], code);
    EXPECT_EQ(resumed["daily"]["gameDay"], "2025-01-03");
    EXPECT_EQ(resumed["stacks"], before["stacks"]);
    EXPECT_EQ(resumed["step"], before["step"]);
    const Json& end = won.dumps[1];
    EXPECT_TRUE(end["isWin"].get<bool>());
    ASSERT_TRUE(end["gameComplete"].is_object()) << end["views"].dump();
    EXPECT_EQ(end["gameComplete"]["type"], 1);
    EXPECT_EQ(end["gameComplete"]["crowns"], 1);
    EXPECT_EQ(end["daily"]["crowned"], Json::array({3}));
    EXPECT_EQ(end["daily"]["totalCrown"], 1);
    CheckPicture(winShot);

    // A restart keeps the crown; winning the same day again adds none.
    TestSupport::GameRun again =
        RunGame(dir, std::string("settle\n") + kOpenCalendar +
                         "dump\npress UIDaily.Day3\npress UIDaily.playButton\nsettle\n" + Moves(solution, 0, total) +
                         "settle\ndump\npress UIGameComplete.closeButton\nsettle\n"
                         // The closed win dialog leaves the start box open.
                         "press UIStartGameBox.dailyButton\nsettle\ndump\nquit\n");
    ASSERT_EQ(again.exitCode, 0) << Tail(again.err);
    ASSERT_EQ(again.dumps.size(), 3u);
    const Json& kept = again.dumps[0]["daily"];
    EXPECT_EQ(kept["crowned"], Json::array({3}));
    EXPECT_EQ(kept["totalCrown"], 1);
    EXPECT_EQ(kept["monthCount"], 1);
    EXPECT_TRUE(again.dumps[1]["isWin"].get<bool>());
    EXPECT_EQ(again.dumps[1]["gameComplete"]["crowns"], 1);
    EXPECT_EQ(again.dumps[2]["daily"]["crowned"], Json::array({3}));
    EXPECT_EQ(again.dumps[2]["daily"]["totalCrown"], 1);
}

// The calendar of a month with crowned days, in two languages whose weeks start on different days.
TEST(ScenarioDaily, CalendarPicturesInTwoLanguages) {
    auto dir = FreshDir("daily-pictures");
    std::string script =
        // Stored before the profile loads, which the loading screen does in its first frames.
        "pref Player_Daily_TotoalCrown 3\n"
        "pref Player_Daily_Month_2025_1 [812,0,0,640,0,950,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]\n"
        // A fixed first deal, so the table behind the calendar is the same in every run.
        "deck " + TestSupport::JoinIds(TestSupport::FirstLibraryDeal()["cards"]) + "\nsettle\nclock 9d\n";
    std::vector<std::filesystem::path> shots;
    for (const char* language : {"Japanese", "Russian"}) {
        shots.push_back(dir / (std::string("daily_calendar_") + language + ".png"));
        script += std::string("language ") + language + "\n" + kOpenCalendar + "press UIDaily.Day4\nwait 0.2\nscreenshot " +
                  shots.back().string() + "\ndump\npress UIDaily.closeButton\nsettle\n";
    }
    TestSupport::GameRun run = RunGame(dir, script + "quit\n");
    ASSERT_EQ(run.exitCode, 0) << Tail(run.err);
    ASSERT_EQ(run.dumps.size(), 2u);
    for (const Json& d : run.dumps) {
        EXPECT_EQ(d["daily"]["crowned"], Json::array({1, 4, 6}));
        EXPECT_EQ(d["daily"]["selected"], 4);
        EXPECT_EQ(d["daily"]["totalCrown"], 3);
    }
    for (const auto& shot : shots) CheckPicture(shot);
}
