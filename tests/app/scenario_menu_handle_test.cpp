// A menu bar slid away by a tap on the felt can be found again, read from the real program's dumps
// on phone shapes in both orientations: while the bar is away a small handle lies at the bottom
// edge, inside the safe area, where the bar was and clear of the cards; a tap on it or on the felt
// brings the bar back and the handle goes. The taps change nothing on the table.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/app/DumpRects.h"
#include "tests/app/GameRunner.h"

using TestSupport::FreshDir;
using TestSupport::RunGame;

using TestSupport::Rect;
using TestSupport::Show;
using TestSupport::ToRect;

namespace {

constexpr double kEps = 0.5;
constexpr const char* kHandle = "UIMenu.handleButton";

struct Shape {
    const char* name;
    int width, height;
    bool landscape;
    int insetBottom;  // pixels of the screen's bottom edge outside the safe area
};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }
constexpr Shape kShapes[] = {
    {"portrait", 720, 1280, false, 0},
    {"landscape", 1280, 720, true, 0},
    {"tall_phone_with_insets", 1080, 2400, false, 66},
};

class ScenarioMenuHandle : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        const nlohmann::json deal = TestSupport::FirstLibraryDeal();
        ASSERT_TRUE(deal.is_object()) << "no deal file";
        start_ = "settle\ndeck " + TestSupport::JoinIds(deal["cards"]) + "\nnewgame\nsettle\n";
    }
    std::filesystem::path Folder(const std::string& name) {
        const std::string orientation = GetParam().landscape ? "1" : "0";
        return TestSupport::FolderAfterFirstRun(
            name, "pref Setting_Difficulty 1\npref Setting_Orientation " + orientation + "\n");
    }
    std::vector<std::string> Args() const {
        const Shape& s = GetParam();
        std::vector<std::string> a = TestSupport::SizeArgs(s.width, s.height);
        if (s.insetBottom) a.insert(a.end(), {"--safe-area", "0", "90", "0", std::to_string(s.insetBottom)});
        return a;
    }
    std::string start_;
};

// A point of bare felt on the dealt table: under no card, stack, bar or control.
std::optional<std::pair<int, int>> FeltPoint(const nlohmann::json& dump, int w, int h) {
    const auto& rects = dump["rects"];
    std::vector<Rect> taken;
    for (const char* group : {"cards", "stacks"})
        for (const auto& r : rects[group]) taken.push_back(ToRect(r));
    for (const char* bar : {"menuBar", "scoreBar"})
        if (rects[bar].is_array()) taken.push_back(ToRect(rects[bar]));
    for (const auto& [name, r] : rects["controls"].items()) taken.push_back(ToRect(r));
    for (int y = h / 3; y < h; y += 10)
        for (int x = w / 8; x < w; x += 10) {
            bool free = true;
            for (const Rect& r : taken) free = free && !r.Contains(x, y);
            if (free) return std::pair{x, y};
        }
    return std::nullopt;
}

TEST_P(ScenarioMenuHandle, AHiddenBarLeavesAHandleThatBringsItBack) {
    const Shape shape = GetParam();
    auto probe = RunGame(Folder("handle-probe"), start_ + "dump\n", Args());
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    ASSERT_EQ(probe.dumps.size(), 1u);
    const auto felt = FeltPoint(probe.dumps[0], shape.width, shape.height);
    ASSERT_TRUE(felt) << "no bare felt on the dealt table";
    const std::string touchFelt = "touch " + std::to_string(felt->first) + " " + std::to_string(felt->second) + "\n";

    auto run = RunGame(Folder("handle"),
                       start_ + "dump\n" +                                   // 0 shown
                           touchFelt + "settle\ndump\n" +                    // 1 hidden
                           "press UIMenu.handleButton\nsettle\ndump\n" +     // 2 shown by the handle
                           touchFelt + "settle\ndump\n" +                    // 3 hidden
                           touchFelt + "settle\ndump\n" +                    // 4 shown by the felt
                           touchFelt + "settle\nshow UIOption\nsettle\n" +   // hidden, a dialog open:
                           "press UIMenu.handleButton\nsettle\ndump\n",      // 5 the handle waits
                       Args());
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(run.err.size() > 1500 ? run.err.size() - 1500 : 0);
    ASSERT_EQ(run.dumps.size(), 6u);
    const auto& shown = run.dumps[0];
    ASSERT_TRUE(shown["rects"]["menuBar"].is_array());
    const Rect bar = ToRect(shown["rects"]["menuBar"]);

    for (size_t i : {0u, 2u, 4u}) {
        SCOPED_TRACE("dump " + std::to_string(i));
        EXPECT_EQ(run.dumps[i]["rects"]["menuBar"], shown["rects"]["menuBar"]) << "the bar is back in place";
        EXPECT_FALSE(run.dumps[i]["rects"]["controls"].contains(kHandle));
        EXPECT_EQ(run.dumps[i]["stacks"], shown["stacks"]) << "the taps leave the table as it was";
        EXPECT_EQ(run.dumps[i]["step"], 0);
    }
    for (size_t i : {1u, 3u, 5u}) {
        SCOPED_TRACE("dump " + std::to_string(i));
        const auto& hidden = run.dumps[i];
        EXPECT_TRUE(hidden["rects"]["menuBar"].is_null()) << "the bar slid away";
        ASSERT_TRUE(hidden["rects"]["controls"].contains(kHandle)) << hidden["rects"]["controls"].dump();
        const Rect handle = ToRect(hidden["rects"]["controls"][kHandle]);
        // Small, at the bottom edge of the safe area, inside the place the bar left.
        EXPECT_GT(handle.w, 0);
        EXPECT_LE(handle.w, shape.width / 3.0) << Show(handle);
        EXPECT_LE(handle.h, bar.h) << Show(handle);
        EXPECT_NEAR(handle.Bottom(), shape.height - shape.insetBottom, kEps) << Show(handle);
        EXPECT_GE(handle.x, bar.x - kEps) << Show(handle) << " in " << Show(bar);
        EXPECT_LE(handle.Right(), bar.Right() + kEps) << Show(handle) << " in " << Show(bar);
        EXPECT_GE(handle.y, bar.y - kEps) << Show(handle) << " in " << Show(bar);
        for (size_t id = 0; id < hidden["rects"]["cards"].size(); ++id)
            EXPECT_FALSE(handle.Overlaps(ToRect(hidden["rects"]["cards"][id]))) << "card " << id;
    }
    EXPECT_EQ(run.dumps[5]["views"], nlohmann::json({"UIMenu", "UITop", "UIOption"}));
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScenarioMenuHandle, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
