// Headless drawing through the SDL backend, checked on the pixels of its screenshots.
#include <gtest/gtest.h>

#include "tests/engine/sdl_test_util.h"

using namespace SdlTest;
using Eng::Color;
using Eng::DrawItem;
using Eng::RectF;

namespace {

DrawItem Quad(Eng::TextureId tex, RectF dst, Color c = {}) {
    DrawItem d;
    d.texture = tex;
    d.dst = dst;
    d.color = c;
    return d;
}

void ExpectColor(const Shot& s, int x, int y, Rgba want, int tolerance = 2) {
    Rgba got = s.At(x, y);
    EXPECT_NEAR(got.r, want.r, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(got.g, want.g, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(got.b, want.b, tolerance) << "at " << x << "," << y;
}

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
constexpr Rgba kClear{0, 0, 51, 255};  // Color{0, 0, 0.2}

}  // namespace

TEST(SdlDraw, SolidRectanglesBlendAndRotate) {
    auto dir = ScratchDir();
    auto p = Headless();
    ASSERT_TRUE(p);
    std::vector<DrawItem> items{
        Quad(0, {10, 10, 20, 20}, {1, 0, 0, 1}),
        Quad(0, {20, 10, 20, 20}, {0, 1, 0, 0.5f}),  // half over the red one
        Quad(0, {50, 50, 10, 10}, {1, 1, 1, 0}),     // fully transparent: nothing
    };
    // A 40x6 bar turned a quarter around its centre (100, 60) stands upright.
    DrawItem bar = Quad(0, {80, 57, 40, 6}, {1, 1, 1, 1});
    bar.rotation = 90;
    bar.pivotX = 100;
    bar.pivotY = 60;
    items.push_back(bar);
    p->Present(items, {0, 0, 0.2f, 1});
    Shot s = Screenshot(*p, dir / "solid.png");
    ASSERT_EQ(s.w, 160);
    ASSERT_EQ(s.h, 120);

    ExpectColor(s, 0, 0, kClear);
    ExpectColor(s, 12, 15, kRed);
    ExpectColor(s, 25, 15, {128, 128, 0, 255}, 3);     // green at half alpha over red
    ExpectColor(s, 35, 15, {0, 128, 25, 255}, 3);      // green at half alpha over the clear colour
    ExpectColor(s, 29, 29, {128, 128, 0, 255}, 3);
    ExpectColor(s, 30, 30, kClear);                   // right/bottom edges are exclusive
    ExpectColor(s, 55, 55, kClear);
    ExpectColor(s, 100, 45, kWhite);                  // upright bar
    ExpectColor(s, 100, 75, kWhite);
    ExpectColor(s, 85, 60, kClear);                   // no longer horizontal
    ExpectColor(s, 115, 60, kClear);
}

TEST(SdlDraw, TexturesTintCropFlipAndAlpha) {
    auto dir = ScratchDir();
    auto p = Headless();
    ASSERT_TRUE(p);
    // 40x40 in quadrants: white, red / transparent, blue.
    std::string png = MakePng(dir / "quad.png", 40, 40, [](int x, int y) {
        if (y < 20) return x < 20 ? kWhite : kRed;
        return x < 20 ? Rgba{0, 0, 0, 0} : kBlue;
    });
    Eng::TextureId tex = p->LoadTexture(png);
    ASSERT_NE(tex, 0u);
    int w = 0, h = 0;
    p->TextureSize(tex, w, h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 40);

    DrawItem tinted = Quad(tex, {0, 0, 40, 40}, {1, 0.5f, 0.5f, 1});
    DrawItem cropped = Quad(tex, {50, 0, 20, 20});
    cropped.src = {20, 0, 20, 20};  // the red quadrant only
    DrawItem flipped = Quad(tex, {80, 0, 40, 40});
    flipped.flipX = true;
    DrawItem faded = Quad(tex, {0, 60, 40, 40}, {1, 1, 1, 0.5f});
    // Opaque pictures take a copy path without blending; tint still applies.
    Eng::TextureId solid = p->LoadTexture(MakePng(dir / "white.png", 20, 20, [](int, int) { return kWhite; }));
    DrawItem opaqueTinted = Quad(solid, {50, 60, 20, 20}, {0.5f, 1, 0.25f, 1});
    p->Present({tinted, cropped, flipped, faded, opaqueTinted}, {0, 0, 0.2f, 1});
    Shot s = Screenshot(*p, dir / "tex.png");

    ExpectColor(s, 10, 10, {255, 128, 128, 255});  // white tinted
    ExpectColor(s, 30, 10, {255, 0, 0, 255});      // red tinted stays red
    ExpectColor(s, 10, 30, kClear);                // transparent texels
    ExpectColor(s, 30, 30, {0, 0, 128, 255});      // blue tinted
    ExpectColor(s, 55, 5, kRed);
    ExpectColor(s, 65, 15, kRed);
    ExpectColor(s, 75, 5, kClear);                 // cropped quad ends at 70
    ExpectColor(s, 90, 10, kRed);                  // mirrored: red on the left
    ExpectColor(s, 110, 10, kWhite);
    ExpectColor(s, 10, 70, {128, 128, 153, 255}, 3);  // half-transparent white over the clear colour
    ExpectColor(s, 60, 70, {128, 255, 64, 255});

    EXPECT_EQ(p->LoadTexture((dir / "missing.png").string()), 0u);
    // A picture cut short, as by an interrupted copy.
    std::string whole;
    {
        std::ifstream f(png, std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(f), {});
    }
    EXPECT_EQ(p->LoadTexture(WriteFile(dir / "cut.png", whole.substr(0, whole.size() / 2))), 0u);
    EXPECT_EQ(p->LoadTexture(WriteFile(dir / "text.png", "not a picture")), 0u);
    p->FreeTexture(tex);
    p->TextureSize(tex, w, h);
    EXPECT_EQ(w, 0);
    // Drawing a freed or unknown id draws nothing and does not fail.
    p->Present({Quad(tex, {0, 0, 40, 40}), Quad(999, {0, 0, 40, 40})}, {0, 0, 0.2f, 1});
    ExpectColor(Screenshot(*p, dir / "after.png"), 10, 10, kClear);
}

TEST(SdlDraw, NineSliceKeepsBordersAtTheirScale) {
    auto dir = ScratchDir();
    auto p = Headless();
    ASSERT_TRUE(p);
    // 6x6: a 2-texel red frame around a green 2x2 centre.
    std::string png = MakePng(dir / "frame.png", 6, 6, [](int x, int y) {
        bool border = x < 2 || y < 2 || x >= 4 || y >= 4;
        return border ? kRed : kGreen;
    });
    Eng::TextureId tex = p->LoadTexture(png);
    ASSERT_NE(tex, 0u);
    DrawItem box = Quad(tex, {10, 10, 60, 40});
    box.sliceL = box.sliceT = box.sliceR = box.sliceB = 2;
    box.sliceScale = 2;  // borders 4 px wide on screen
    DrawItem tiny = Quad(tex, {100, 10, 4, 4});  // smaller than its borders: they shrink
    tiny.sliceL = tiny.sliceT = tiny.sliceR = tiny.sliceB = 2;
    tiny.sliceScale = 2;
    p->Present({box, tiny}, {0, 0, 0.2f, 1});
    Shot s = Screenshot(*p, dir / "nine.png");

    struct Case { int x, y; Rgba want; };
    for (Case c : std::vector<Case>{
             {10, 10, kRed}, {13, 30, kRed}, {14, 30, kGreen},  // left border is 4 px
             {40, 13, kRed}, {40, 14, kGreen},                  // top border
             {65, 30, kGreen}, {66, 30, kRed}, {69, 49, kRed},  // right border and corner
             {40, 45, kGreen}, {40, 46, kRed}, {70, 30, kClear}, {40, 50, kClear},
             {100, 10, kRed}, {103, 13, kRed}, {104, 13, kClear}}) {
        ExpectColor(s, c.x, c.y, c.want);
    }
}

TEST(SdlDraw, FrameSizeMetricsAndScreenshots) {
    auto dir = ScratchDir();
    Eng::SdlPlatform::Options o;
    o.headless = true;
    o.assetsDir = SOL_ASSETS_DIR;
    auto p = Eng::SdlPlatform::Create(o);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->Headless());
    EXPECT_FALSE(p->AudioAvailable());

    Eng::ScreenMetrics m = p->Metrics();
    EXPECT_EQ(m.width, 720);
    EXPECT_EQ(m.height, 1280);
    EXPECT_EQ(m.dpi, 0);
    EXPECT_EQ(m.safeArea.w, 720);
    EXPECT_EQ(m.safeArea.h, 1280);

    // The frame is usable before anything was presented.
    Shot first = Screenshot(*p, dir / "nested" / "deeper" / "first.png");
    EXPECT_EQ(first.w, 720);
    EXPECT_EQ(first.h, 1280);

    // Turning the frame keeps the textures made before it.
    std::string png = MakePng(dir / "px.png", 1, 1, [](int, int) { return kRed; });
    Eng::TextureId tex = p->LoadTexture(png);
    p->SetFrameSize(1280, 720);
    p->SetFrameSize(0, 720);  // ignored
    m = p->Metrics();
    EXPECT_EQ(m.width, 1280);
    EXPECT_EQ(m.height, 720);
    EXPECT_EQ(m.safeArea.w, 1280);
    p->Present({Quad(tex, {1200, 600, 80, 120})}, {0, 0, 0.2f, 1});
    Shot turned = Screenshot(*p, dir / "turned.png");
    ASSERT_EQ(turned.w, 1280);
    ASSERT_EQ(turned.h, 720);
    ExpectColor(turned, 1279, 719, kRed);
    ExpectColor(turned, 1199, 719, kClear);

    p->SetSimulatedSafeArea({0, 44, 1280, 640});
    p->SetSimulatedDpi(320);
    m = p->Metrics();
    EXPECT_EQ(m.safeArea.y, 44);
    EXPECT_EQ(m.safeArea.h, 640);
    EXPECT_EQ(m.dpi, 320);
    p->ClearSimulatedSafeArea();
    EXPECT_EQ(p->Metrics().safeArea.y, 0);

    EXPECT_FALSE(p->SaveScreenshot("/proc/no/such/place/shot.png"));
}

TEST(SdlDraw, LetterboxFitsAndMapsBack) {
    struct Case { int outW, outH, frameW, frameH; RectF want; };
    for (Case c : std::vector<Case>{
             {360, 640, 720, 1280, {0, 0, 360, 640}},      // same aspect: no bars
             {1000, 640, 720, 1280, {320, 0, 360, 640}},   // wide window: bars left and right
             {360, 1000, 720, 1280, {0, 180, 360, 640}},   // tall window: bars above and below
             {1280, 720, 1280, 720, {0, 0, 1280, 720}},
             {0, 100, 720, 1280, {0, 0, 0, 0}}}) {
        RectF r = Eng::LetterboxRect(c.outW, c.outH, c.frameW, c.frameH);
        EXPECT_EQ(r.x, c.want.x);
        EXPECT_EQ(r.y, c.want.y);
        EXPECT_EQ(r.w, c.want.w);
        EXPECT_EQ(r.h, c.want.h);
        if (r.w <= 0) continue;
        // The letterbox corners land on the frame's corners.
        float fx = 0, fy = 0;
        Eng::OutputToFrame(r, c.frameW, c.frameH, r.x, r.y, fx, fy);
        EXPECT_FLOAT_EQ(fx, 0);
        EXPECT_FLOAT_EQ(fy, 0);
        Eng::OutputToFrame(r, c.frameW, c.frameH, r.x + r.w, r.y + r.h, fx, fy);
        EXPECT_FLOAT_EQ(fx, c.frameW);
        EXPECT_FLOAT_EQ(fy, c.frameH);
    }
    // A point in the bar maps outside the frame rather than onto its edge.
    float fx = 0, fy = 0;
    Eng::OutputToFrame({320, 0, 360, 640}, 720, 1280, 100, 320, fx, fy);
    EXPECT_LT(fx, 0);
    EXPECT_FLOAT_EQ(fy, 640);
}

TEST(SdlDraw, WindowedOnTheDummyDriver) {
    // The windowed path (window, letterboxed present, turning) without a real display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto dir = ScratchDir();
    Eng::SdlPlatform::Options o;
    o.assetsDir = SOL_ASSETS_DIR;
    o.vsync = false;
    std::string error;
    auto p = Eng::SdlPlatform::Create(o, &error);
    if (!p) GTEST_SKIP() << "no dummy video driver: " << error;
    EXPECT_FALSE(p->Headless());
    EXPECT_EQ(p->VideoDriver(), "dummy");
    p->Present({Quad(0, {0, 0, 10, 10}, {1, 0, 0, 1})}, {0, 0, 0.2f, 1});
    std::vector<Eng::PlatformEvent> events;
    p->PollEvents(events);
    p->SetFrameSize(1280, 720);
    p->Present({Quad(0, {1270, 710, 10, 10}, {0, 1, 0, 1})}, {0, 0, 0.2f, 1});
    Shot s = Screenshot(*p, dir / "windowed.png");
    ASSERT_EQ(s.w, 1280);
    ASSERT_EQ(s.h, 720);
    ExpectColor(s, 1275, 715, kGreen);
    ExpectColor(s, 5, 5, kClear);
}

TEST(SdlDraw, DefaultDataDirFollowsXdg) {
    auto dir = ScratchDir();
    std::string oldXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    std::string d = Eng::SdlPlatform::DefaultDataDir();
    EXPECT_EQ(d, (dir / "xdg" / "solitaire").string());
    EXPECT_TRUE(std::filesystem::is_directory(d));

    setenv("XDG_DATA_HOME", "", 1);  // empty counts as unset
    setenv("HOME", (dir / "home").c_str(), 1);
    EXPECT_EQ(Eng::SdlPlatform::DefaultDataDir(), (dir / "home" / ".local" / "share" / "solitaire").string());

    if (oldXdg.empty()) unsetenv("XDG_DATA_HOME"); else setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    if (oldHome.empty()) unsetenv("HOME"); else setenv("HOME", oldHome.c_str(), 1);
}

TEST(SdlDraw, ScaledPicturesAreSmoothAndFollowTheirSource) {
    auto dir = ScratchDir();
    auto p = Headless();
    ASSERT_TRUE(p);
    // A fine black and white checker shrunk to half its size turns grey, not into a pattern of
    // whichever texels happen to be sampled; the same in the first frame and later ones.
    std::string checker = MakePng(dir / "checker.png", 40, 40, [](int x, int y) {
        return (x + y) % 2 ? kWhite : Rgba{0, 0, 0, 255};
    });
    Eng::TextureId tex = p->LoadTexture(checker);
    for (int frame = 0; frame < 2; ++frame) {
        p->Present({Quad(tex, {0, 0, 20, 20})}, {0, 0, 0.2f, 1});
        Shot s = Screenshot(*p, dir / ("checker" + std::to_string(frame) + ".png"));
        for (auto [x, y] : std::vector<std::pair<int, int>>{{1, 1}, {10, 10}, {18, 5}})
            ExpectColor(s, x, y, {128, 128, 128, 255}, 8);
    }
    // A picture loaded after another was freed never shows the old one's scaled pixels.
    Eng::TextureId red = p->LoadTexture(MakePng(dir / "red.png", 8, 8, [](int, int) { return kRed; }));
    p->Present({Quad(red, {0, 0, 30, 30})}, {0, 0, 0.2f, 1});
    p->FreeTexture(red);
    Eng::TextureId green = p->LoadTexture(MakePng(dir / "green.png", 8, 8, [](int, int) { return kGreen; }));
    p->Present({Quad(green, {0, 0, 30, 30}, {1, 1, 1, 0.5f})}, {0, 0, 0.2f, 1});
    Shot s = Screenshot(*p, dir / "green.png");
    ExpectColor(s, 15, 15, {0, 128, 25, 255}, 3);  // tint and alpha apply to the scaled copy too
}
