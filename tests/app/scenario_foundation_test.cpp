// The program itself, headless through its script driver: screenshots, the store's durability
// on quit and on kill, and the driver's errors.
#include <gtest/gtest.h>

#include "engine/sdl/SdlPlatform.h"
#include "tests/app/GameRunner.h"

using TestSupport::FreshDir;
using TestSupport::RunGame;

// The picture is checked twice, as decoded from the PNG on disk and as the size the dump reports,
// so the file and the running game must agree on 720 by 1280 upright.
TEST(ScenarioFoundation, ScreenshotIsTheFrameSize) {
    auto dir = FreshDir("shot");
    auto png = (dir / "start.png").string();
    auto run = RunGame(dir, "wait 0.5\nscreenshot " + png + "\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(Eng::ReadPngRgba(png, rgba, w, h));
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 1280);
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_EQ(run.dumps[0]["screen"], nlohmann::json::array({720, 1280}));
    EXPECT_EQ(run.dumps[0]["orientation"], "portrait");
}

TEST(ScenarioFoundation, KillLosesOnlyUnflushedWrites) {
    auto dir = FreshDir("kill");
    // The first pref is flushed as it is set, while the noflush one stays in memory, where the
    // kill drops it. Kill still exits with 0.
    auto first = RunGame(dir, "pref Flushed 7\npref Unflushed 8 noflush\nkill\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;

    // A second start on the same folder shows that the store left by the kill still loads and
    // keeps the flushed value.
    auto second = RunGame(dir, "dump\n");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    std::string prefs = TestSupport::ReadFile(dir / "prefs.json");
    EXPECT_NE(prefs.find("\"Flushed\":7"), std::string::npos) << prefs;
    EXPECT_EQ(prefs.find("Unflushed"), std::string::npos) << prefs;
}

TEST(ScenarioFoundation, QuitFlushesWhatWasNotYetWritten) {
    auto dir = FreshDir("quit");
    // Name is set with noflush, so finding it on disk proves that quit wrote it. Never would be
    // flushed at once if its line ran.
    auto first = RunGame(dir, "pref Name Ann noflush\nquit\npref Never 1\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    std::string prefs = TestSupport::ReadFile(dir / "prefs.json");
    EXPECT_NE(prefs.find("\"Name\":\"Ann\""), std::string::npos) << prefs;
    EXPECT_EQ(prefs.find("Never"), std::string::npos) << "nothing after quit runs";
}

TEST(ScenarioFoundation, BadCommandsStopWithLineAndReason) {
    struct Case {
        std::string script;
        std::string expected;
    } cases[] = {
        {"wait 0.1\nfly away\n", "script:2: unknown command 'fly'"},
        {"# comment\n\nwait soon\n", "script:3: wait needs a number of seconds"},
        {"device sideways\n", "script:1: device needs"},
        {"pref OnlyKey\n", "script:1: pref needs KEY VALUE [noflush]"},
    };
    for (const auto& c : cases) {
        auto dir = FreshDir("bad");
        auto run = RunGame(dir, c.script);
        EXPECT_EQ(run.exitCode, 2) << c.script;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << "standard output carries only what commands print";
    }
}
