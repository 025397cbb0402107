// The desktop keys through the real program: the script's `key` goes in as the key the keyboard
// gives, and the app's bindings turn it into the game's action.
#include <gtest/gtest.h>

#include "tests/app/GameRunner.h"

using TestSupport::FreshDir;
using TestSupport::RunGame;

namespace {

TEST(ScenarioKeys, TheTurnKeyTurnsTheDeviceAndAFollowingTableTurnsWithIt) {
    // Orientation setting 2 follows the device; each turn goes a quarter round.
    auto run = RunGame(FreshDir("keys-turn"),
                       "pref Setting_Orientation 2\nsettle\ndump\nkey T\nsettle\ndump\nkey T\nsettle\ndump\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 3u);
    EXPECT_EQ(run.dumps[0]["orientation"], "portrait");
    EXPECT_EQ(run.dumps[1]["orientation"], "landscape");
    EXPECT_EQ(run.dumps[2]["orientation"], "portrait");
}

TEST(ScenarioKeys, UnknownKeyNamesAreRefused) {
    for (const char* script : {"key O\n", "key\n", "key N Z\n"}) {
        SCOPED_TRACE(script);
        auto run = RunGame(FreshDir("keys-bad"), script);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find("key needs N, Z, H, A or T"), std::string::npos) << run.err;
    }
}

}  // namespace
