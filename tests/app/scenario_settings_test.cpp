// The options dialog through the real program: the player's switches are stored, take effect and
// survive a restart on the same data folder, both ways.
#include <gtest/gtest.h>

#include <iostream>

#include "tests/app/GameRunner.h"

using TestSupport::FreshDir;
using TestSupport::RunGame;

namespace {

std::string Tail(const std::string& s) { return s.substr(s.size() > 4000 ? s.size() - 4000 : 0); }

struct Choice {
    std::string draw, hand, music, sound, language;
};

// Opens the options from the menu bar, presses the given toggles, picks the language and closes.
std::string ChooseOptions(const Choice& c) {
    return "press UIMenu.settingButton\nsettle\n"
           "press UIOption." + c.draw + "\npress UIOption." + c.hand + "\npress UIOption." + c.music +
           "\npress UIOption." + c.sound + "\n"
           "press UIOption.languageButton\nsettle\n"
           "press UILanguages." + c.language + "\nsettle\n"
           "press UIOption.closeButton\nsettle\n";
}

nlohmann::json Settings(int difficulty, bool leftHand, bool music, bool sound) {
    return {{"difficulty", difficulty}, {"leftHand", leftHand}, {"music", music}, {"sound", sound}};
}

// The dump's settings without the switches this test leaves alone.
nlohmann::json Chosen(const nlohmann::json& dump) {
    nlohmann::json s = dump["settings"];
    s.erase("notifications");
    return s;
}

}  // namespace

TEST(ScenarioSettings, OptionsAreStoredAppliedAndSurviveRestarts) {
    auto dir = FreshDir("settings");
    const std::string shot = (dir / "settings_lefthand_russian.png").string();

    // First start: the defaults, then draw 3, left hand, music on, sound off, Russian.
    auto first = RunGame(dir, "settle\ndump\n" +
                                  ChooseOptions({"draw3Toggle", "leftToggle", "musicOnToggle", "soundOffToggle",
                                                 "Russian"}) +
                                  "dump\nnewgame\nsettle\ndump\nquit\n");
    ASSERT_EQ(first.exitCode, 0) << Tail(first.err);
    ASSERT_EQ(first.dumps.size(), 3u);
    EXPECT_EQ(Chosen(first.dumps[0]), Settings(1, false, false, true));
    EXPECT_EQ(first.dumps[0]["language"], "English");
    EXPECT_EQ(first.dumps[0]["difficulty"], 1);

    EXPECT_EQ(Chosen(first.dumps[1]), Settings(3, true, true, false));
    EXPECT_EQ(first.dumps[1]["language"], "Russian");
    EXPECT_EQ(first.dumps[1]["difficulty"], 1) << "the game in progress keeps its draw count";
    EXPECT_EQ(first.dumps[2]["difficulty"], 3) << "the next deal draws three";

    // Second start on the same data: everything as chosen; then back to the other side.
    // The picture waits out the loading screen's fade, which `settle` does not wait for.
    auto second = RunGame(dir, "settle\ndump\nwait 0.5\nscreenshot " + shot + "\n" +
                                   ChooseOptions({"draw1Toggle", "rightToggle", "musicOffToggle", "soundOnToggle",
                                                  "English"}) +
                                   "quit\n");
    ASSERT_EQ(second.exitCode, 0) << Tail(second.err);
    ASSERT_EQ(second.dumps.size(), 1u);
    std::cout << "[ screenshot ] " << shot << std::endl;
    const auto& resumed = second.dumps[0];
    EXPECT_EQ(Chosen(resumed), Settings(3, true, true, false));
    EXPECT_EQ(resumed["language"], "Russian");
    EXPECT_EQ(resumed["difficulty"], 3) << "the saved draw-3 game is resumed";

    auto third = RunGame(dir, "settle\ndump\nnewgame\nsettle\ndump\n");
    ASSERT_EQ(third.exitCode, 0) << Tail(third.err);
    ASSERT_EQ(third.dumps.size(), 2u);
    EXPECT_EQ(Chosen(third.dumps[0]), Settings(1, false, false, true));
    EXPECT_EQ(third.dumps[0]["language"], "English");
    EXPECT_EQ(third.dumps[1]["difficulty"], 1);
}
