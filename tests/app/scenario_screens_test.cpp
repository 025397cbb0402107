// Every screen of the game rendered by the real program, in portrait, in landscape and in the
// languages with the widest or the least common glyphs, so that a person can look at them. The
// pictures stay in the test's scratch folder; the test log lists them (docs/screenshots.md says
// what each one shows). Each picture is checked for its size and for the screen it was taken of,
// and compared with its reference in tests/data_files/screens/ (same file name, stored at half size;
// see tests/app/ScreenCompare.h for the tolerance). A picture that differs fails with the share and
// the box of the differing pixels, and leaves NAME.diff.png next to the render.
//
// A screen changed on purpose: run the tests once with SOL_UPDATE_SCREENSHOTS=1, which writes the
// references from the renders instead of comparing, look at the new references and commit them:
//     SOL_UPDATE_SCREENSHOTS=1 ./build/test_app --gtest_filter='ScenarioScreens.*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>

#include "engine/sdl/SdlPlatform.h"
#include "tests/app/GameRunner.h"
#include "tests/app/ScreenCompare.h"

using TestSupport::FreshDir;
using TestSupport::RunGame;

namespace {

// A draw-1 deck with no move at all: seven black tops of ranks 2 to 5, the aces and the red 2s to
// 4s face down, and a stock of cards that fit nowhere. Drawing the 24 stock cards ends in a dead
// end.
const char* kDeadEndDeck =
    "20,21,22,23,24,25,30,31,32,33,34,35,36,37,38,43,44,45,46,47,48,49,50,51,"
    "4,0,29,13,26,3,39,14,40,28,15,41,16,42,2,5,6,7,8,9,27,10,11,12,17,18,19,1";

// Moves of the library deal played before the table's pictures: the waste fan holds cards and two
// foundations are started.
constexpr size_t kOpening = 22;

// A script that takes pictures, with a dump after each so that the test knows what was open.
struct ShotScript {
    ShotScript(std::filesystem::path d, std::string p) : dir(std::move(d)), prefix(std::move(p)) {}
    std::filesystem::path dir;
    std::string prefix;  // file name prefix: "portrait_", "landscape_", "lang_Japanese_"
    std::string text;
    struct Shot {
        std::string path;
        std::string view;  // the view that must be open on it ("" for none)
    };
    std::vector<Shot> shots;

    void Add(const std::string& line) { text += line + "\n"; }
    void Shot(const std::string& name, const std::string& view) {
        std::string path = (dir / (prefix + name + ".png")).string();
        Add("screenshot " + path);
        Add("dump");
        shots.push_back({path, view});
    }
};

// The whole tour of the screens, in the order a player meets them.
void AddTour(ShotScript& s, const nlohmann::json& deal) {
    const auto& moves = deal["moves"];
    s.Add("wait 0.034");  // two frames: the loading screen's first picture
    s.Shot("loading_start", "");
    s.Add("wait 0.2");
    s.Shot("loading", "");
    s.Add("settle");
    s.Add("deck " + TestSupport::JoinIds(deal["cards"]));
    s.Add("newgame");
    s.Add("settle");
    s.Shot("table_dealt", "UITop");
    for (size_t i = 0; i < kOpening; ++i) s.Add("move " + moves[i].get<std::string>() + "\nsettle");
    s.Shot("table", "UIMenu");

    s.Add("press UIMenu.startButton\nsettle");
    s.Shot("start_box", "UIStartGameBox");
    s.Add("press UIStartGameBox.dailyButton\nsettle");
    s.Shot("daily", "UIDaily");
    s.Add("press UIDaily.closeButton\nsettle");

    s.Add("messagebox OK The deal could not be loaded. A shuffled deal is used instead.\nsettle");
    s.Shot("messagebox_ok", "UIMessageBoxOK");
    s.Add("press UIMessageBox.okButton\nsettle");
    s.Add("messagebox YN Reset all statistics? This cannot be undone.\nsettle");
    s.Shot("messagebox_yn", "UIMessageBoxYN");
    s.Add("press UIMessageBox.cancelButton\nsettle");
    s.Add("messagebox NY Leave the game? Your game is saved.\nsettle");
    s.Shot("messagebox_ny", "UIMessageBoxNY");
    s.Add("press UIMessageBox.okButton\nsettle");

    s.Add("toast The magic wand found no card to move this time, try again after a few more moves.");
    s.Add("wait 0.4");
    s.Shot("toast", "UIToast");
    s.Add("wait 1.5\nsettle");

    for (size_t i = kOpening; i + 1 < moves.size(); ++i) s.Add("move " + moves[i].get<std::string>() + "\nsettle");
    s.Add("move " + moves.back().get<std::string>() + "\nwait 1.2");
    s.Shot("win_celebration", "");
    s.Add("settle");
    s.Shot("win", "UIGameComplete");
    s.Add("press UIGameComplete.closeButton\nsettle");
    s.Shot("win_closed", "UIStartGameBox");
    s.Add("press UIStartGameBox.dailyButton\nsettle");
    s.Add("press UIDaily.closeButton\nsettle");

    s.Add("deck " + std::string(kDeadEndDeck) + "\nnewgame\nsettle");
    for (int i = 0; i < 24; ++i) s.Add("stock\nsettle");
    s.Shot("no_more_moves", "UINoMoreMoveVideoGet");
    s.Add("press UINoMoreMove.closeButton\nsettle");

    s.Add("press UIMenu.settingButton\nsettle");
    s.Shot("options", "UIOption");
    s.Add("press UIOption.languageButton\nsettle");
    s.Shot("languages", "UILanguages");
    s.Add("press UILanguages.closeButton\nsettle");
    s.Add("press UIOption.statisticsButton\nsettle");
    s.Shot("statistics", "UIStatistics");
    s.Add("press UIStatistics.closeButton\nsettle");
    s.Add("press UIOption.closeButton\nsettle");
    s.Add("press UIMenu.themeButton\nsettle");
    s.Shot("theme", "UITheme");
    s.Add("press UITheme.closeButton\nsettle");
    s.Shot("table_after", "UIMenu");
}

bool UpdatingReferences() {
    const char* v = std::getenv("SOL_UPDATE_SCREENSHOTS");
    return v && std::string(v) == "1";
}

// Writes the half-size reference of a render, or compares the render with it.
void CheckAgainstReference(const std::string& shotPath, const TestSupport::RgbaImage& render) {
    namespace fs = std::filesystem;
    const fs::path shot(shotPath);
    const fs::path refDir = fs::path(SOL_TEST_DATA_DIR) / "screens";
    const fs::path ref = refDir / shot.filename();
    TestSupport::RgbaImage small = TestSupport::HalfSize(render);
    if (UpdatingReferences()) {
        fs::create_directories(refDir);
        EXPECT_TRUE(Eng::WritePngRgba(ref.string(), small.px, small.w, small.h)) << ref;
        std::cout << "[ reference  ] " << ref.string() << std::endl;
        return;
    }
    TestSupport::RgbaImage want;
    if (!Eng::ReadPngRgba(ref.string(), want.px, want.w, want.h)) {
        ADD_FAILURE() << shot.stem().string() << ": no reference " << ref
                      << "; SOL_UPDATE_SCREENSHOTS=1 writes it";
        return;
    }
    const TestSupport::ScreenTolerance tolerance;
    TestSupport::ScreenDiff diff = TestSupport::CompareScreens(small, want, tolerance);
    if (diff.sizeMismatch) {
        ADD_FAILURE() << shot.stem().string() << ": render is " << small.w << "x" << small.h
                      << " at half size, reference " << ref << " is " << want.w << "x" << want.h;
        return;
    }
    if (diff.Passes(tolerance)) {
        // Differences within the tolerance are shown, so that a drift is seen before it fails.
        if (diff.maxChannel > 0) {
            std::cout << "[ near ref   ] " << shot.stem().string() << ": " << TestSupport::Describe(diff)
                      << std::endl;
        }
        return;
    }
    const fs::path diffPath = shot.parent_path() / (shot.stem().string() + ".diff.png");
    Eng::WritePngRgba(diffPath.string(), diff.picture.px, diff.picture.w, diff.picture.h);
    ADD_FAILURE() << shot.stem().string() << " differs from its reference: " << TestSupport::Describe(diff)
                  << " (half-size pixels; allowed " << std::setprecision(3) << 100.0 * tolerance.fraction
                  << "% beyond " << tolerance.channel << "/255). Diff: " << diffPath.string()
                  << ". If the change is meant, SOL_UPDATE_SCREENSHOTS=1 rewrites the references.";
}

// Runs the script and checks every picture against its dump and its reference.
void RunAndCheck(const std::filesystem::path& dir, const ShotScript& s, int width, int height,
                 const std::string& orientation, std::vector<nlohmann::json>* dumps = nullptr,
                 const std::vector<std::string>& extra = {}) {
    auto run = RunGame(dir, s.text, extra);
    if (dumps) *dumps = run.dumps;
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(run.err.size() > 4000 ? run.err.size() - 4000 : 0);
    ASSERT_EQ(run.dumps.size(), s.shots.size());
    for (size_t i = 0; i < s.shots.size(); ++i) {
        const auto& shot = s.shots[i];
        const auto& dump = run.dumps[i];
        std::cout << "[ screenshot ] " << shot.path << std::endl;
        TestSupport::RgbaImage render;
        ASSERT_TRUE(Eng::ReadPngRgba(shot.path, render.px, render.w, render.h)) << shot.path;
        EXPECT_EQ(render.w, width) << shot.path;
        EXPECT_EQ(render.h, height) << shot.path;
        EXPECT_EQ(dump["orientation"], orientation) << shot.path;
        CheckAgainstReference(shot.path, render);
        if (shot.view.empty()) continue;
        const auto& views = dump["views"];
        EXPECT_NE(std::find(views.begin(), views.end(), shot.view), views.end())
            << shot.path << " shows " << views.dump();
    }
}

}  // namespace

TEST(ScenarioScreens, EveryScreenInPortrait) {
    nlohmann::json deal = TestSupport::FirstLibraryDeal();
    ASSERT_TRUE(deal.is_object()) << "no deal file";
    auto dir = FreshDir("screens-portrait");
    ShotScript s(dir, "portrait_");
    s.Add("pref Setting_Difficulty 1");
    AddTour(s, deal);
    RunAndCheck(dir, s, 720, 1280, "portrait");
}

TEST(ScenarioScreens, EveryScreenInLandscape) {
    nlohmann::json deal = TestSupport::FirstLibraryDeal();
    ASSERT_TRUE(deal.is_object()) << "no deal file";
    auto dir = FreshDir("screens-landscape");
    // The stored orientation takes effect at the next start.
    auto first = RunGame(dir, "pref Setting_Difficulty 1\npref Setting_Orientation 1\nquit\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ShotScript s(dir, "landscape_");
    AddTour(s, deal);
    RunAndCheck(dir, s, 1280, 720, "landscape");
}

TEST(ScenarioScreens, TableAndOptionsInEachScript) {
    nlohmann::json deal = TestSupport::FirstLibraryDeal();
    ASSERT_TRUE(deal.is_object()) << "no deal file";
    auto dir = FreshDir("screens-languages");
    ShotScript s(dir, "lang_");
    s.Add("pref Setting_Difficulty 1\nsettle");
    s.Add("deck " + TestSupport::JoinIds(deal["cards"]) + "\nnewgame\nsettle");
    for (size_t i = 0; i < kOpening; ++i) s.Add("move " + deal["moves"][i].get<std::string>() + "\nsettle");
    const std::vector<std::string> languages = {"English", "Russian", "Japanese", "Korean", "ChineseSimplified"};
    for (const auto& language : languages) {
        s.Add("language " + language + "\nsettle");
        s.prefix = "lang_" + language + "_";
        s.Shot("table", "UIMenu");
        s.Add("press UIMenu.settingButton\nsettle");
        s.Shot("options", "UIOption");
        s.Add("press UIOption.closeButton\nsettle");
    }
    std::vector<nlohmann::json> dumps;
    RunAndCheck(dir, s, 720, 1280, "portrait", &dumps);
    ASSERT_EQ(dumps.size(), 2 * languages.size());
    for (size_t i = 0; i < dumps.size(); ++i) EXPECT_EQ(dumps[i]["language"], languages[i / 2]);
}

// The wide phone and the tablet in both orientations, where columns, fans and bars are tightest: the
// longest column a game can build (resumed), a draw-3 fan just turned, and the menu bar slid away
// by a tap on the felt with its handle showing.
TEST(ScenarioScreens, WidePhoneAndTabletShapes) {
    nlohmann::json deal = TestSupport::FirstLibraryDeal("klondlike_3.txt");
    ASSERT_TRUE(deal.is_object()) << "no deal file";
    struct Shape {
        const char* prefix;
        int width, height;
        bool landscape;
    };
    for (const Shape& shape : {Shape{"wide_landscape_", 2400, 1080, true}, Shape{"wide_portrait_", 1080, 2400, false},
                               Shape{"tablet_landscape_", 2048, 1536, true},
                               Shape{"tablet_portrait_", 1536, 2048, false}}) {
        SCOPED_TRACE(shape.prefix);
        auto dir = FreshDir(std::string("screens-") + shape.prefix);
        std::ofstream(dir / "prefs.json") << TestSupport::LongColumnGame(shape.landscape).dump();
        ShotScript s(dir, shape.prefix);
        s.Add("settle");
        s.Shot("long_column", "UIMenu");
        s.Add("deck " + TestSupport::JoinIds(deal["cards"]) + "\nnewgame\nsettle\nstock\nsettle\nstock\nsettle");
        s.Shot("draw3_fan", "UIMenu");
        // The felt between the columns and the menu bar is empty on a new deal in every shape.
        s.Add("touch " + std::to_string(shape.width / 2) + " " + std::to_string(shape.height * 3 / 4 - 40) +
              "\nsettle");
        s.Shot("menu_hidden", "UIMenu");
        std::vector<nlohmann::json> dumps;
        RunAndCheck(dir, s, shape.width, shape.height, shape.landscape ? "landscape" : "portrait", &dumps,
                    {"--size", std::to_string(shape.width), std::to_string(shape.height)});
        ASSERT_EQ(dumps.size(), 3u);
        EXPECT_TRUE(dumps[2]["rects"]["menuBar"].is_null()) << "the tap on the felt slides the bar away";
        EXPECT_TRUE(dumps[2]["rects"]["controls"].contains("UIMenu.handleButton"));
    }
}
