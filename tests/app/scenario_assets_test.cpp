// Every template, clip, picture, sound, font and text key the game refers to resolves.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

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

// A text key the code looks up (outside the templates) that has lost its row is reported: the
// calendar's built keys, the daily win, the lost-game notice, the kit's own views, and a key a
// template holds.
TEST(ScenarioAssets, CheckAssetsReportsATextKeyTheCodeLooksUp) {
    namespace fs = std::filesystem;
    const auto dir = TestSupport::FreshDir("assets-keys");
    const fs::path assets = dir / "assets";
    fs::create_directories(assets / "Localization");
    for (const auto& e : fs::directory_iterator(SOL_ASSETS_DIR))
        if (e.path().filename() != "Localization") fs::create_symlink(e.path(), assets / e.path().filename());
    const std::vector<std::string> dropped = {"daily.wd3",     "daily.month12", "daily.day7",  "daily.withyear",
                                              "daily.win_crowns", "winnable.lost", "kit.adbreak", "option.four_colour"};
    for (const auto& e : fs::directory_iterator(fs::path(SOL_ASSETS_DIR) / "Localization")) {
        std::istringstream in(TestSupport::ReadFile(e.path()));
        std::ofstream out(assets / "Localization" / e.path().filename(), std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            const std::string key = line.substr(0, line.find(','));
            if (std::find(dropped.begin(), dropped.end(), key) == dropped.end()) out << line << "\n";
        }
    }
    const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + SOL_GAME_EXE +
                            "' --headless --check-assets --assets '" + assets.string() + "' --data-dir '" +
                            dir.string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string out = TestSupport::ReadFile(dir / "out.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << out;
    for (const auto& key : dropped)
        EXPECT_NE(out.find("missing: text key " + key + " ("), std::string::npos) << key << "\n" << out;
}
