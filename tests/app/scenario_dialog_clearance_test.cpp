// Dialogs stay clear of what lies on top of them or beside them: with a banner shown at the bottom,
// the win dialog and the options dialog keep off the banner, the menu bar and the score bar, on
// phone and wide phone shapes of both orientations; a toast keeps off the banner and the menu
// bar, and so does a message box; the no-more-moves dialog, drawn over the dimmed bars, keeps off
// the banner.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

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

void ExpectClear(const Json& d, const std::string& view, std::vector<const char*> bars = {"menuBar", "scoreBar"}) {
    SCOPED_TRACE(view);
    ASSERT_TRUE(d["ads"]["banner"].get<bool>()) << d["ads"].dump();
    const Json& rects = d["rects"];
    ASSERT_TRUE(rects["panels"].contains(view)) << rects["panels"].dump();
    const Rect panel = ToRect(rects["panels"][view]);
    const Rect banner = ToRect(rects["controls"]["TestBanner.bodyButton"]);
    ASSERT_GT(banner.h, 0) << rects["controls"].dump();
    EXPECT_FALSE(panel.OverlapsBeyond(banner, 0.5)) << Show(panel) << " banner " << Show(banner);
    for (const char* bar : bars) {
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

TEST_P(DialogClearance, ToastMessageBoxAndNoMoreMovesKeepOffTheBanner) {
    const Shape& s = GetParam();
    const fs::path dir = TestSupport::FolderAfterFirstRun(std::string("clearance-popups-") + s.name,
                                                          s.landscape ? "pref Setting_Orientation 1\n" : "");
    TestSupport::RemoteConfig(dir, {{"ad_opts", TestSupport::WithOption("ad_opts", "banner_on", "1")},
                                    {"admob_extra_config", "{}"}});
    // Seven black tops of ranks 2 to 5 and a stock that fits nowhere: the first draw is a dead end.
    const char* deadEnd =
        "20,21,22,23,24,25,30,31,32,33,34,35,36,37,38,43,44,45,46,47,48,49,50,51,"
        "4,0,29,13,26,3,39,14,40,28,15,41,16,42,2,5,6,7,8,9,27,10,11,12,17,18,19,1";
    std::string script = "wait 6\nsettle\ntoast This game can no longer be won.\nwait 0.5\ndump\nwait 2\n";
    script += "messagebox YN Reset all statistics?\nsettle\ndump\npress UIMessageBox.cancelButton\nsettle\n";
    script += "pref Setting_Difficulty 1\ndeck " + std::string(deadEnd) + "\nnewgame\nsettle\nstock\nsettle\ndump\n";
    const auto r = TestSupport::RunAds(dir, script, TestSupport::SizeArgs(s.w, s.h));
    ASSERT_EQ(r.dumps.size(), 3u);
    ExpectClear(r.dumps[0], "UIToast", {"menuBar"});
    // A small box has room above the bar that a banner lifts.
    ExpectClear(r.dumps[1], "UIMessageBoxYN", {"menuBar"});
    ExpectClear(r.dumps[2], "UINoMoreMoveVideoGet", {});
}

INSTANTIATE_TEST_SUITE_P(Shapes, DialogClearance,
                         ::testing::Values(Shape{"phone_landscape", 1280, 720, true},
                                           Shape{"wide_landscape", 2400, 1080, true},
                                           Shape{"phone_portrait", 720, 1280, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
