// Every template, clip, picture, sound, font and text key the game refers to resolves.
#include <gtest/gtest.h>

#include "tests/app/GameRunner.h"

TEST(ScenarioAssets, CheckAssetsFindsEverything) {
    auto dir = TestSupport::FreshDir("assets");
    std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + SOL_GAME_EXE +
                      "' --headless --check-assets --data-dir '" + dir.string() + "' > '" +
                      (dir / "out.txt").string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    std::string out = TestSupport::ReadFile(dir / "out.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("assets ok:"), std::string::npos) << out;
}
