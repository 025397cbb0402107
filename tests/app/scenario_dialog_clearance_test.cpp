// Dialogs stay clear of what lies on top of them or beside them: with a banner shown at the bottom,
// the win dialog and the options dialog keep off the banner, the menu bar and the score bar, on
// phone and wide phone shapes of both orientations.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/app/AdsScenario.h"
#include "tests/app/DumpRects.h"

using Json = nlohmann::json;
using TestSupport::Rect;
using TestSupport::ToRect;
namespace fs = std::filesystem;

namespace {

struct Shape {
    const char* name;
    int w, h;
    bool landscape;
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

class DialogClearance : public ::testing::TestWithParam<Shape> {};

std::string WinGame() {
    const Json deal = TestSupport::FirstLibraryDeal();
    std::string s = "pref Setting_Difficulty 1\nsettle\ndeck " + TestSupport::JoinIds(deal["cards"]) + "\nnewgame\nsettle\n";
    for (const Json& m : deal["moves"]) s += "move " + m.get<std::string>() + "\nsettle\n";
    return s + "settle\n";
}

void ExpectClear(const Json& d, const std::string& view) {
    SCOPED_TRACE(view);
    ASSERT_TRUE(d["ads"]["banner"].get<bool>()) << d["ads"].dump();
    const Json& rects = d["rects"];
    ASSERT_TRUE(rects["panels"].contains(view)) << rects["panels"].dump();
    const Rect panel = ToRect(rects["panels"][view]);
    const Rect banner = ToRect(rects["controls"]["TestBanner.bodyButton"]);
    ASSERT_GT(banner.h, 0) << rects["controls"].dump();
    EXPECT_FALSE(panel.OverlapsBeyond(banner, 0.5)) << Show(panel) << " banner " << Show(banner);
    for (const char* bar : {"menuBar", "scoreBar"}) {
        if (rects[bar].is_null()) continue;
        const Rect r = ToRect(rects[bar]);
        EXPECT_FALSE(panel.OverlapsBeyond(r, 0.5)) << Show(panel) << " " << bar << " " << Show(r);
    }
}

TEST_P(DialogClearance, WinAndOptionsDialogsKeepOffTheBannerAndTheBars) {
    const Shape& s = GetParam();
    const fs::path dir = TestSupport::FolderAfterFirstRun(std::string("clearance-") + s.name,
                                                          s.landscape ? "pref Setting_Orientation 1\n" : "");
    TestSupport::RemoteConfig(dir, {{"ad_opts", TestSupport::WithOption("ad_opts", "banner_on", "1")},
                                    {"admob_extra_config", "{}"}});
    std::string script = "wait 6\nsettle\n" + WinGame() + "dump\n";
    script += "press UIGameComplete.closeButton\nsettle\nback\nsettle\npress UIMenu.settingButton\nsettle\ndump\n";
    const auto r = TestSupport::RunAds(dir, script, TestSupport::SizeArgs(s.w, s.h));
    ASSERT_EQ(r.dumps.size(), 2u);
    ExpectClear(r.dumps[0], "UIGameComplete");
    ExpectClear(r.dumps[1], "UIOption");
}

INSTANTIATE_TEST_SUITE_P(Shapes, DialogClearance,
                         ::testing::Values(Shape{"phone_landscape", 1280, 720, true},
                                           Shape{"wide_landscape", 2400, 1080, true},
                                           Shape{"phone_portrait", 720, 1280, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
