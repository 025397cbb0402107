// The dump's screen rectangles, read from the real program headless in both orientations: a dealt
// table lies on the screen in its columns, the bars sit where the player sees them, an open view's
// controls are listed by the names `press` takes, and a touch at a rectangle's centre lands on
// that card.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/DumpRects.h"
#include "tests/app/GameRunner.h"

using TestSupport::FreshDir;
using TestSupport::RunGame;

using TestSupport::Rect;
using TestSupport::Show;
using TestSupport::ToRect;

namespace {

constexpr double kEps = 0.5;  // the dump rounds to a tenth of a pixel

void ExpectOnScreen(const Rect& r, double width, double height, const std::string& what) {
    EXPECT_GT(r.w, 0) << what << " " << Show(r);
    EXPECT_GT(r.h, 0) << what << " " << Show(r);
    EXPECT_GE(r.x, -kEps) << what << " " << Show(r);
    EXPECT_GE(r.y, -kEps) << what << " " << Show(r);
    EXPECT_LE(r.Right(), width + kEps) << what << " " << Show(r);
    EXPECT_LE(r.Bottom(), height + kEps) << what << " " << Show(r);
}

// The id of a card code of the "stacks" field ("12u" -> 12).
int CardId(const nlohmann::json& code) { return std::stoi(code.get<std::string>()); }

struct Shape {
    const char* name;
    int width, height;
    bool landscape;
};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }
constexpr Shape kShapes[] = {{"portrait", 720, 1280, false}, {"landscape", 1280, 720, true}};

class ScenarioRects : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        const nlohmann::json deal = TestSupport::FirstLibraryDeal();
        ASSERT_TRUE(deal.is_object()) << "no deal file";
        start_ = "settle\ndeck " + TestSupport::JoinIds(deal["cards"]) + "\nnewgame\nsettle\n";
    }
    // A data folder whose game starts in the shape's orientation (read at start).
    std::filesystem::path Folder(const std::string& name) {
        const std::string orientation = GetParam().landscape ? "1" : "0";
        return TestSupport::FolderAfterFirstRun(
            name, "pref Setting_Difficulty 1\npref Setting_Orientation " + orientation + "\n");
    }
    std::vector<std::string> Size() const { return TestSupport::SizeArgs(GetParam().width, GetParam().height); }
    std::string start_;
};

TEST_P(ScenarioRects, ADealtTableAndAnOpenViewLieWhereThePlayerSeesThem) {
    const Shape shape = GetParam();
    auto run = RunGame(Folder("rects-table"),
                       start_ + "dump\nshow UIOption\nsettle\ndump\npress UIOption.closeButton\nsettle\ndump\n", Size());
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(run.err.size() > 2000 ? run.err.size() - 2000 : 0);
    ASSERT_EQ(run.dumps.size(), 3u);
    const auto& table = run.dumps[0];
    ASSERT_EQ(table["screen"], nlohmann::json::array({shape.width, shape.height}));
    ASSERT_EQ(table["orientation"], shape.name);
    const auto& rects = table["rects"];
    const double w = shape.width, h = shape.height;

    ASSERT_EQ(rects["cards"].size(), 52u);
    ASSERT_EQ(rects["stacks"].size(), 15u);
    for (int id = 0; id < 52; ++id) ExpectOnScreen(ToRect(rects["cards"][id]), w, h, "card " + std::to_string(id));
    for (int id = 0; id < 15; ++id) ExpectOnScreen(ToRect(rects["stacks"][id]), w, h, "stack " + std::to_string(id));
    const Rect menu = ToRect(rects["menuBar"]);
    const Rect score = ToRect(rects["scoreBar"]);
    ExpectOnScreen(menu, w, h, "menu bar");
    ExpectOnScreen(score, w, h, "score bar");
    if (!shape.landscape) {
        EXPECT_NEAR(menu.Bottom(), h, kEps) << "the menu bar ends at the bottom edge " << Show(menu);
        EXPECT_NEAR(menu.w, w, kEps) << Show(menu);
        EXPECT_NEAR(score.y, 0, kEps) << "the score bar starts at the top edge " << Show(score);
    }
    EXPECT_GT(menu.y, h / 2) << Show(menu);

    // The seven columns run left to right without overlapping, and each pile's face-up card lies
    // in its column, at or below the column's top.
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE("tableau " + std::to_string(i));
        const Rect column = ToRect(rects["stacks"][i]);
        if (i > 0) {
            EXPECT_LE(ToRect(rects["stacks"][i - 1]).Right(), column.x + kEps);
        }
        const auto& pile = table["stacks"][i];
        ASSERT_EQ(pile.size(), static_cast<size_t>(i + 1));
        ASSERT_EQ(pile.back().get<std::string>().back(), 'u');
        const Rect top = ToRect(rects["cards"][CardId(pile.back())]);
        EXPECT_GE(top.x, column.x - kEps) << Show(top) << " in " << Show(column);
        EXPECT_LE(top.Right(), column.Right() + kEps) << Show(top) << " in " << Show(column);
        EXPECT_GE(top.y, column.y - kEps) << Show(top) << " in " << Show(column);
        EXPECT_LT(top.Bottom(), menu.y) << Show(top) << " above the menu bar " << Show(menu);
    }

    // The bar's buttons on the dealt table; the option screen's controls while it is open, by the
    // names `press` takes (its close button closes it).
    const auto& barControls = rects["controls"];
    for (const char* name : {"UIMenu.startButton", "UIMenu.hitButton", "UIMenu.undoButton",
                             "UIMenu.settingButton", "UIMenu.themeButton"}) {
        ASSERT_TRUE(barControls.contains(name)) << name << " in " << barControls.dump();
        ExpectOnScreen(ToRect(barControls[name]), w, h, name);
    }
    EXPECT_FALSE(barControls.contains("UIOption.closeButton"));
    const auto& open = run.dumps[1];
    ASSERT_EQ(open["views"].back(), "UIOption");
    const auto& controls = open["rects"]["controls"];
    for (const char* name : {"UIOption.closeButton", "UIOption.draw3Toggle", "UIOption.statisticsButton"}) {
        ASSERT_TRUE(controls.contains(name)) << name << " in " << controls.dump();
        ExpectOnScreen(ToRect(controls[name]), w, h, name);
    }
    EXPECT_EQ(run.dumps[2]["views"], nlohmann::json({"UIMenu", "UITop"}));
}

TEST_P(ScenarioRects, ATouchAtTheStockCardsCentreDrawsIt) {
    auto first = RunGame(Folder("rects-stock-where"), start_ + "dump\n", Size());
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(first.dumps.size(), 1u);
    const auto& stock = first.dumps[0]["stacks"][14];
    ASSERT_FALSE(stock.empty());
    const int card = CardId(stock.back());
    const Rect r = ToRect(first.dumps[0]["rects"]["cards"][card]);
    const int cx = static_cast<int>(r.x + r.w / 2), cy = static_cast<int>(r.y + r.h / 2);

    // The same deal in a fresh folder, touched there.
    auto run = RunGame(Folder("rects-stock-touch"),
                       start_ + "touch " + std::to_string(cx) + " " + std::to_string(cy) + "\nsettle\ndump\n", Size());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 1u);
    const auto& after = run.dumps[0]["stacks"];
    EXPECT_EQ(after[14].size(), stock.size() - 1) << "touched at " << cx << "," << cy;
    ASSERT_FALSE(after[11].empty());
    EXPECT_EQ(after[11].back(), std::to_string(card) + "u");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScenarioRects, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
