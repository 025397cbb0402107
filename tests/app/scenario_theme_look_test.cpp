// Each theme as the player sees it, read from screenshots of the real program in both
// orientations: the theme screen's previews show each theme's own felt picture untinted, and the
// menu bar and the score bar are drawn in the bar colour the theme list gives that theme, laid
// over the theme's felt.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <string>

#include "engine/sdl/SdlPlatform.h"
#include "tests/app/GameRunner.h"

using TestSupport::FreshDir;
using TestSupport::RunGame;

namespace {

using Rgb = std::array<double, 3>;

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    bool Read(const std::string& path) { return Eng::ReadPngRgba(path, px, w, h); }
    // The mean colour of the box around (fx, fy), given as shares of the picture's size.
    Rgb Mean(double fx, double fy, double halfW, double halfH) const {
        Rgb sum{};
        int n = 0;
        const int x0 = static_cast<int>(fx * w - halfW), x1 = static_cast<int>(fx * w + halfW);
        const int y0 = static_cast<int>(fy * h - halfH), y1 = static_cast<int>(fy * h + halfH);
        for (int y = std::max(0, y0); y <= std::min(h - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(w - 1, x1); ++x, ++n)
                for (int c = 0; c < 3; ++c) sum[c] += px[(static_cast<size_t>(y) * w + x) * 4 + c];
        for (double& v : sum) v /= std::max(n, 1);
        return sum;
    }
};

std::string Show(const Rgb& c) {
    return "(" + std::to_string(std::lround(c[0])) + ", " + std::to_string(std::lround(c[1])) + ", " +
           std::to_string(std::lround(c[2])) + ")";
}

double Distance(const Rgb& a, const Rgb& b) {
    double d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::fabs(a[c] - b[c]));
    return d;
}

// "#RRGGBBAA" as colour and alpha (0..255, 0..1).
bool ParseHex(const std::string& hex, Rgb& rgb, double& alpha) {
    if (hex.size() != 9 || hex[0] != '#') return false;
    auto byte = [&](int i) { return std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16); };
    for (int c = 0; c < 3; ++c) rgb[c] = byte(c);
    alpha = byte(3) / 255.0;
    return true;
}

nlohmann::json Themes() {
    std::ifstream f(std::string(SOL_SOURCE_DIR) + "/assets/Theme/theme.json");
    return nlohmann::json::parse(f, nullptr, false);
}

std::string AssetPng(const std::string& name) { return std::string(SOL_ASSETS_DIR) + "/Texture/" + name + ".png"; }

struct Shape {
    const char* name;
    int width, height;
    bool landscape;
};
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }
constexpr Shape kShapes[] = {{"portrait", 720, 1280, false}, {"landscape", 1280, 720, true}};

constexpr double kTolerance = 10;  // per channel, on means of a few pixels

class ScenarioThemeLook : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        themes_ = Themes();
        ASSERT_TRUE(themes_.is_array() && !themes_.empty());
    }
    // A data folder where every theme is unlocked and the game starts in the shape's orientation.
    std::filesystem::path Folder(const std::string& name) {
        std::string ids;
        for (const auto& t : themes_) ids += (ids.empty() ? "" : ",") + std::to_string(t["id"].get<int>());
        const std::string orientation = GetParam().landscape ? "1" : "0";
        return TestSupport::FolderAfterFirstRun(
            name, "pref Setting_ThemeUnLockIds [" + ids + "]\npref Setting_Orientation " + orientation + "\n");
    }
    std::vector<std::string> Size() const { return TestSupport::SizeArgs(GetParam().width, GetParam().height); }
    nlohmann::json themes_;
};

TEST_P(ScenarioThemeLook, EachPreviewShowsItsThemesFeltUntinted) {
    auto dir = Folder("theme-previews");
    const std::string shot = (dir / "themes.png").string();
    auto run = RunGame(dir, "settle\npress UIMenu.themeButton\nsettle\nscreenshot " + shot + "\ndump\n", Size());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 1u);
    Picture screen;
    ASSERT_TRUE(screen.Read(shot));
    const auto& controls = run.dumps[0]["rects"]["controls"];
    for (const auto& theme : themes_) {
        const std::string id = std::to_string(theme["id"].get<int>());
        SCOPED_TRACE("theme " + id);
        ASSERT_TRUE(controls.contains("UITheme." + id)) << controls.dump();
        const auto& r = controls["UITheme." + id];
        Picture thumb;
        ASSERT_TRUE(thumb.Read(AssetPng("bg_thumbnail/" + theme["thumbnail"].get<std::string>())));
        // The strip above the preview cards shows only the felt; the in-use mark is at the corner.
        for (double fy : {0.08, 0.14}) {
            const double sx = r[0].get<double>() + r[2].get<double>() * 0.5;
            const double sy = r[1].get<double>() + r[3].get<double>() * fy;
            const Rgb seen = screen.Mean(sx / screen.w, sy / screen.h, 3, 3);
            const Rgb want = thumb.Mean(0.5, fy, 3, 3);
            EXPECT_LE(Distance(seen, want), kTolerance) << "at " << fy << ": " << Show(seen) << ", felt " << Show(want);
        }
    }
}

TEST_P(ScenarioThemeLook, TheBarsTakeTheThemesColour) {
    const Shape shape = GetParam();
    auto dir = Folder("theme-bars");
    std::string script = "settle\n";
    for (const auto& theme : themes_) {
        const std::string id = std::to_string(theme["id"].get<int>());
        script += "press UIMenu.themeButton\nsettle\npress UITheme." + id + "\nback\nsettle\nscreenshot " +
                  (dir / ("bars-" + id + ".png")).string() + "\ndump\n";
    }
    auto run = RunGame(dir, script, Size());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), themes_.size());
    for (size_t i = 0; i < themes_.size(); ++i) {
        const auto& theme = themes_[i];
        const std::string id = std::to_string(theme["id"].get<int>());
        SCOPED_TRACE("theme " + id);
        const auto& dump = run.dumps[i];
        ASSERT_EQ(dump["themeId"], theme["id"]);
        Rgb bar{};
        double alpha = 0;
        ASSERT_TRUE(theme.contains("barColor") && ParseHex(theme["barColor"].get<std::string>(), bar, alpha))
            << "the theme names its bar colour as #RRGGBBAA: " << theme.dump();
        Picture screen, felt;
        ASSERT_TRUE(screen.Read((dir / ("bars-" + id + ".png")).string()));
        const std::string bg = theme["gameBg"].get<std::string>() + (shape.landscape ? "_land" : "");
        ASSERT_TRUE(felt.Read(AssetPng("Bg/" + bg)));
        // A point of each bar away from its buttons and texts: near the left end, half-way up.
        for (const char* name : {"menuBar", "scoreBar"}) {
            const auto& r = dump["rects"][name];
            ASSERT_TRUE(r.is_array()) << name;
            const double fx = (r[0].get<double>() + r[2].get<double>() * 0.04) / screen.w;
            const double fy = (r[1].get<double>() + r[3].get<double>() * 0.5) / screen.h;
            const Rgb seen = screen.Mean(fx, fy, 2, 2);
            const Rgb under = felt.Mean(fx, fy, 2.0 * felt.w / screen.w, 2.0 * felt.h / screen.h);
            Rgb want{};
            for (int c = 0; c < 3; ++c) want[c] = bar[c] * alpha + under[c] * (1 - alpha);
            EXPECT_LE(Distance(seen, want), kTolerance) << name << ": " << Show(seen) << ", want " << Show(want);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScenarioThemeLook, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
