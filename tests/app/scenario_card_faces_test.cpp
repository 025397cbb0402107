// The four-colour and the large-face decks on the table of the real program, in the two free
// themes (one of each card style), portrait and landscape: the longest column a game can build and
// a draw-3 fan of three. Each picture is compared with its reference in tests/data_files/screens/;
// the four-colour pictures also as a deuteranope and a protanope see them (simulated from the
// render). The switches in the options change a game in progress at once: switched on in play,
// the table is drawn exactly as at a start with them stored, and the next start keeps them.
//
//     SOL_UPDATE_SCREENSHOTS=1 ./build/test_app --gtest_filter='ScenarioCardFaces.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/sdl/SdlPlatform.h"
#include "tests/app/GameRunner.h"
#include "tests/app/ScreenCompare.h"
#include "tests/support/ColourVision.h"

using TestSupport::FreshDir;
using TestSupport::RgbaImage;
using TestSupport::RunGame;
using TestSupport::Vision;

namespace {

namespace fs = std::filesystem;

bool UpdatingReferences() {
    const char* v = std::getenv("SOL_UPDATE_SCREENSHOTS");
    return v && std::string(v) == "1";
}

// Writes the half-size reference `name`.png, or compares the picture with it.
void CheckAgainstReference(const std::string& name, const RgbaImage& picture, const fs::path& scratch) {
    const fs::path ref = fs::path(SOL_TEST_DATA_DIR) / "screens" / (name + ".png");
    const RgbaImage small = TestSupport::HalfSize(picture);
    if (UpdatingReferences()) {
        EXPECT_TRUE(Eng::WritePngRgba(ref.string(), small.px, small.w, small.h)) << ref;
        std::cout << "[ reference  ] " << ref.string() << std::endl;
        return;
    }
    RgbaImage want;
    ASSERT_TRUE(Eng::ReadPngRgba(ref.string(), want.px, want.w, want.h))
        << name << ": no reference " << ref << "; SOL_UPDATE_SCREENSHOTS=1 writes it";
    const TestSupport::ScreenTolerance tolerance;
    const TestSupport::ScreenDiff diff = TestSupport::CompareScreens(small, want, tolerance);
    if (diff.Passes(tolerance)) return;
    const fs::path diffPath = scratch / (name + ".diff.png");
    if (!diff.sizeMismatch) Eng::WritePngRgba(diffPath.string(), diff.picture.px, diff.picture.w, diff.picture.h);
    ADD_FAILURE() << name << " differs from its reference: " << TestSupport::Describe(diff) << ". Diff: " << diffPath;
}

RgbaImage Simulated(const RgbaImage& in, Vision v) {
    RgbaImage out = in;
    for (size_t i = 0; i + 3 < out.px.size(); i += 4) {
        const TestSupport::Rgb8 s = TestSupport::SimulatePixel({in.px[i], in.px[i + 1], in.px[i + 2]}, v);
        for (int c = 0; c < 3; ++c) out.px[i + c] = s[c];
    }
    return out;
}

struct Deck {
    const char* name;
    bool four, large;
    int theme;
    bool landscape;
};

// The longest column game with the other columns' cards swapped for diamonds and clubs, so all
// four suits show.
nlohmann::json AllSuitsLongColumnGame(bool landscape) {
    nlohmann::json prefs = TestSupport::LongColumnGame(landscape);
    auto& values = prefs["values"];
    auto stacks = nlohmann::json::parse(values["GameData_Stacks"].get<std::string>());
    auto state = nlohmann::json::parse(values["GameData_CardState"].get<std::string>());
    // Ace, 10, 6 and queen of diamonds; 6 and jack of clubs.
    const int shown[6] = {39, 31, 48, 36, 44, 50};
    for (int col = 0; col < 6; ++col) {
        const int old = stacks[col][0].get<int>();
        for (auto& id : stacks[14])
            if (id.get<int>() == shown[col]) id = old;
        stacks[col][0] = shown[col];
        state[old] = 0;
        state[shown[col]] = 1;
    }
    values["GameData_Stacks"] = stacks.dump();
    values["GameData_CardState"] = state.dump();
    return prefs;
}

// The resumed longest column and fan, with the deck's settings and theme stored before the start.
RgbaImage Render(const Deck& d, const fs::path& dir, const std::string& script = "") {
    nlohmann::json prefs = AllSuitsLongColumnGame(d.landscape);
    prefs["values"]["Setting_FourColour"] = d.four ? 1 : 0;
    prefs["values"]["Setting_LargeFaces"] = d.large ? 1 : 0;
    prefs["values"]["Setting_ThemeId"] = d.theme;
    std::ofstream(dir / "prefs.json") << prefs.dump();
    const fs::path shot = dir / (std::string(d.name) + ".png");
    auto run = RunGame(dir, "settle\n" + script + "screenshot " + shot.string() + "\ndump\n");
    RgbaImage img;
    EXPECT_EQ(run.exitCode, 0) << run.err.substr(run.err.size() > 4000 ? run.err.size() - 4000 : 0);
    if (run.exitCode != 0 || run.dumps.empty()) return img;
    EXPECT_EQ(run.dumps.back()["orientation"], d.landscape ? "landscape" : "portrait");
    EXPECT_EQ(run.dumps.back()["themeId"], d.theme);
    EXPECT_TRUE(Eng::ReadPngRgba(shot.string(), img.px, img.w, img.h)) << shot;
    std::cout << "[ screenshot ] " << shot.string() << std::endl;
    return img;
}

}  // namespace

TEST(ScenarioCardFaces, FourColourAndLargeDecksInTwoThemesBothOrientations) {
    const Deck decks[] = {
        {"faces_four_theme1_portrait", true, false, 1, false},
        {"faces_four_theme2_landscape", true, false, 2, true},
        {"faces_large_theme2_portrait", false, true, 2, false},
        {"faces_large_theme1_landscape", false, true, 1, true},
    };
    for (const Deck& d : decks) {
        SCOPED_TRACE(d.name);
        const fs::path dir = FreshDir(std::string("card-") + d.name);
        const RgbaImage img = Render(d, dir);
        ASSERT_FALSE(img.px.empty());
        EXPECT_EQ(img.w, d.landscape ? 1280 : 720);
        CheckAgainstReference(d.name, img, dir);
        if (!d.four) continue;
        for (Vision v : {Vision::Deuteranopia, Vision::Protanopia}) {
            const RgbaImage seen = Simulated(img, v);
            const std::string name = std::string(d.name) + "_" + TestSupport::Name(v);
            const fs::path file = dir / (name + ".png");
            EXPECT_TRUE(Eng::WritePngRgba(file.string(), seen.px, seen.w, seen.h));
            std::cout << "[ screenshot ] " << file.string() << std::endl;
            CheckAgainstReference(name, seen, dir);
        }
    }
}

TEST(ScenarioCardFaces, SwitchedOnInPlayTheTableIsDrawnAsIfStoredAtTheStart) {
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        const Deck stored{"stored", true, true, 1, landscape};
        const RgbaImage want = Render(stored, FreshDir("card-faces-stored"));
        const Deck plain{"switched", false, false, 1, landscape};
        const fs::path dir = FreshDir("card-faces-switched");
        const RgbaImage got = Render(plain, dir,
                                     "press UIMenu.settingButton\nsettle\n"
                                     "press UIOption.fourColourOnToggle\npress UIOption.largeFacesOnToggle\n"
                                     "press UIOption.closeButton\nsettle\n");
        ASSERT_FALSE(want.px.empty());
        ASSERT_FALSE(got.px.empty());
        const TestSupport::ScreenTolerance tolerance;
        const TestSupport::ScreenDiff diff = TestSupport::CompareScreens(got, want, tolerance);
        EXPECT_TRUE(diff.Passes(tolerance)) << TestSupport::Describe(diff);
        // Stored like the other settings: the next start still has them.
        auto again = RunGame(dir, "settle\ndump\n");
        ASSERT_EQ(again.exitCode, 0) << again.err;
        ASSERT_FALSE(again.dumps.empty());
        EXPECT_EQ(again.dumps[0]["cardFaces"], (nlohmann::json{{"fourColour", true}, {"largeFaces", true}}));
    }
}
