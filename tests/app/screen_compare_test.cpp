// The comparison the screen pictures are checked with: what it lets through and what it reports.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/app/ScreenCompare.h"

using TestSupport::CompareScreens;
using TestSupport::RgbaImage;
using TestSupport::ScreenTolerance;

namespace {

RgbaImage Flat(int w, int h, unsigned char v) {
    RgbaImage img;
    img.w = w;
    img.h = h;
    img.px.assign(static_cast<size_t>(w) * h * 4, v);
    for (size_t i = 3; i < img.px.size(); i += 4) img.px[i] = 255;
    return img;
}

// Pixels lie row by row, four bytes each, so on a 200-wide image x 7, y 3, channel 1 is byte (3 *
// 200 + 7) * 4 + 1 = 2429. Nothing checks the range: x and y must lie inside the image.
void Set(RgbaImage& img, int x, int y, int channel, unsigned char v) {
    img.px[(static_cast<size_t>(y) * img.w + x) * 4 + channel] = v;
}

}  // namespace

TEST(ScreenCompare, CountsOnlyPixelsBeyondTheChannelThresholdAndBoxesThem) {
    const ScreenTolerance t;  // 8/255, 0.02 %: 4 pixels of 20000
    const RgbaImage ref = Flat(200, 100, 100);
    struct Case {
        const char* what;
        std::vector<std::array<int, 3>> changes;  // x, y, new value of the green channel
        long differing;
        bool passes;
        std::array<int, 4> box;  // x0, y0, x1, y1
    };
    // 108 and 92 are exactly 8 away from the flat 100 and still count as equal; 109 is 9 away and
    // counts. In the last case no single pixel is a corner of the box: x 2 and y 90 come from one
    // change, x 195 and y 5 from another.
    const std::vector<Case> cases = {
        {"identical", {}, 0, true, {}},
        {"rounding everywhere", {{0, 0, 108}, {199, 99, 92}, {50, 50, 108}}, 0, true, {}},
        {"one channel just beyond", {{7, 3, 109}}, 1, true, {7, 3, 7, 3}},
        {"4 of 20000 is the limit", {}, 4, true, {10, 40, 13, 40}},
        {"5 is one too many", {}, 5, false, {10, 40, 14, 40}},
        {"far corners", {{2, 90, 0}, {195, 5, 255}, {40, 40, 0}}, 3, true, {2, 5, 195, 90}},
    };
    for (const auto& c : cases) {
        RgbaImage render = ref;
        for (const auto& [x, y, v] : c.changes) Set(render, x, y, 1, static_cast<unsigned char>(v));
        // A case without changes gets its `differing` pixels as a run in row 40 from x 10, red set
        // to 0: 5 of them end at x 14. For "identical" the loop runs zero times.
        if (c.changes.empty()) {
            for (long i = 0; i < c.differing; ++i) Set(render, 10 + static_cast<int>(i), 40, 0, 0);
        }
        auto d = CompareScreens(render, ref, t);
        EXPECT_EQ(d.differing, c.differing) << c.what;
        EXPECT_EQ(d.Passes(t), c.passes) << c.what;
        if (c.differing) {
            EXPECT_EQ((std::array<int, 4>{d.x0, d.y0, d.x1, d.y1}), c.box) << c.what;
        }
        EXPECT_FALSE(d.sizeMismatch) << c.what;
    }
    // Width and colour match here, so only the missing row can make this fail.
    EXPECT_FALSE(CompareScreens(Flat(200, 99, 100), ref, t).Passes(t));
}

TEST(ScreenCompare, HalfSizeAveragesEachBlockRounded) {
    RgbaImage img = Flat(5, 3, 0);  // the odd last column and row are dropped
    Set(img, 0, 0, 0, 255);
    Set(img, 1, 1, 0, 2);  // (255 + 2) / 4 rounds to 64
    Set(img, 2, 0, 2, 1);
    Set(img, 3, 0, 2, 1);  // 2 / 4 rounds up to 1
    Set(img, 4, 2, 0, 255);
    RgbaImage half = TestSupport::HalfSize(img);
    ASSERT_EQ(half.w, 2);
    ASSERT_EQ(half.h, 1);
    EXPECT_EQ(half.px[0], 64);
    EXPECT_EQ(half.px[4 + 2], 1);
    // Flat made every pixel opaque, and four alphas of 255 average to 255 again.
    EXPECT_EQ(half.px[3], 255);
}
