// The longest column a game can build (six face-down cards under a king-to-ace run) on every screen
// shape, read from the real program's `rects`: the column lies above the menu bar, each covered
// face-up card shows at least its whole rank glyph, and nothing of the table (stock, waste fan,
// foundations) sits under the menu bar or the score bar or past the screen's edges.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/app/DumpRects.h"
#include "tests/app/GameRunner.h"

using TestSupport::FreshDir;
using TestSupport::RunGame;
using Json = nlohmann::json;

using TestSupport::Rect;
using TestSupport::Show;
using TestSupport::ToRect;

namespace {

constexpr double kEps = 0.5;  // the dump rounds to a tenth of a pixel

// The rank glyph's height as a share of the card's, from the card template.
double RankGlyphShare() {
    std::ifstream f(std::string(SOL_SOURCE_DIR) + "/assets/Prefabs/Card.json");
    const Json card = Json::parse(f, nullptr, false);
    const double cardH = card["rect"]["size"][1].get<double>();
    for (const Json& child : card["children"])
        if (child["name"] == "Face")
            for (const Json& part : child["children"])
                if (part["name"] == "Rank") return part["rect"]["size"][1].get<double>() / cardH;
    ADD_FAILURE() << "no Face/Rank in the card template";
    return 0;
}

struct Shape {
    const char* name;
    int width, height;
    bool landscape;
};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }
constexpr Shape kShapes[] = {
    {"phone_720x1280", 720, 1280, false},   {"phone_1280x720", 1280, 720, true},
    {"wide_1080x2400", 1080, 2400, false},  {"wide_2400x1080", 2400, 1080, true},
    {"tablet_1536x2048", 1536, 2048, false}, {"tablet_2048x1536", 2048, 1536, true},
};

class ScenarioColumns : public ::testing::TestWithParam<Shape> {};

TEST_P(ScenarioColumns, TheLongestColumnFitsAboveTheMenuBarWithEveryIndexWhole) {
    const Shape shape = GetParam();
    auto dir = FreshDir(std::string("columns-") + shape.name);
    std::ofstream(dir / "prefs.json") << TestSupport::LongColumnGame(shape.landscape).dump();
    auto run = RunGame(dir, "settle\ndump\n", {"--size", std::to_string(shape.width), std::to_string(shape.height)});
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(run.err.size() > 2000 ? run.err.size() - 2000 : 0);
    ASSERT_EQ(run.dumps.size(), 1u);
    const Json& dump = run.dumps[0];
    ASSERT_EQ(dump["orientation"], shape.landscape ? "landscape" : "portrait");
    ASSERT_EQ(dump["stacks"][6].size(), 19u) << dump["stacks"].dump();
    const Json& rects = dump["rects"];
    const Rect menu = ToRect(rects["menuBar"]);
    const Rect score = ToRect(rects["scoreBar"]);
    ASSERT_GT(menu.w, 0);
    ASSERT_GT(score.w, 0);
    const double share = RankGlyphShare();

    const Json& column = dump["stacks"][6];
    Rect previous;
    for (size_t i = 0; i < column.size(); ++i) {
        const int id = std::stoi(column[i].get<std::string>());
        const Rect r = ToRect(rects["cards"][id]);
        SCOPED_TRACE("card " + std::to_string(i) + " of the column " + Show(r));
        EXPECT_LE(r.Bottom(), menu.y + kEps) << "above the menu bar " << Show(menu);
        EXPECT_LE(r.Bottom(), shape.height + kEps);
        if (i > 6) {
            // The card before this one is face up: its strip shows the whole rank glyph.
            EXPECT_GE(r.y - previous.y, share * previous.h - kEps) << "strip of the card above " << Show(previous);
        }
        previous = r;
    }

    // Stock, waste fan, foundations and every column's place: on the screen, clear of both bars.
    for (int id = 0; id < 15; ++id) {
        const Rect r = ToRect(rects["stacks"][id]);
        SCOPED_TRACE("stack " + std::to_string(id) + " " + Show(r));
        EXPECT_GE(r.x, -kEps);
        EXPECT_GE(r.y, -kEps);
        EXPECT_LE(r.Right(), shape.width + kEps);
        EXPECT_LE(r.Bottom(), shape.height + kEps);
        EXPECT_FALSE(r.OverlapsBeyond(menu, kEps)) << "menu bar " << Show(menu);
        EXPECT_FALSE(r.OverlapsBeyond(score, kEps)) << "score bar " << Show(score);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScenarioColumns, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
