// A present draws again only where the picture changed; the frame must come out exactly as a
// whole redraw of the same quads would.
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/sdl_test_util.h"

using namespace SdlTest;
using Eng::DrawItem;

namespace {

// Compares two ways of reaching the same picture, byte for byte. The test keeps one list of quads
// and changes it step by step; each step presents the list over the previous step's frame, then
// again after an empty list, and the two screenshots must be equal. Quads turn around their
// centre, but the pivot is worked out only here, so a step that moves a turned quad must move
// pivotX as well.
DrawItem Quad(Eng::TextureId tex, float x, float y, float w, float h, float rotation = 0, Eng::Color c = {}) {
    DrawItem d;
    d.texture = tex;
    d.dst = {x, y, w, h};
    d.rotation = rotation;
    d.pivotX = x + w / 2;
    d.pivotY = y + h / 2;
    d.color = c;
    return d;
}

}  // namespace

TEST(SdlPartialRedraw, EachPictureMatchesAWholeRedraw) {
    auto dir = ScratchDir();
    auto p = Headless(200, 160);
    ASSERT_TRUE(p);
    // A picture with soft edges and transparency, so smooth scaling reaches past the quad's edge.
    const std::string png = MakePng(dir / "ball.png", 16, 16, [](int x, int y) {
        // Squared distance from (8, 8): opaque below 56, half transparent from 56 to 63, and clear
        // from 64 on. With x and y at most 15, green stays at 155 or more and blue at 160 or less,
        // so no channel leaves its byte.
        const int d = (x - 8) * (x - 8) + (y - 8) * (y - 8);
        return Rgba{255, 200 - 3 * x, 40 + 8 * y, d < 56 ? 255 : (d < 64 ? 128 : 0)};
    });
    const Eng::TextureId ball = p->LoadTexture(png);

    const Eng::Color felt{0.1f, 0.4f, 0.2f, 1};
    std::vector<DrawItem> items = {
        Quad(0, 0, 0, 200, 160, 0, felt),
        Quad(ball, 10, 10, 50, 50),
        Quad(ball, 40.5f, 30.25f, 33, 41, 0, {1, 1, 1, 0.6f}),
        Quad(0, 120, 100, 30, 20, 0, {0.9f, 0.1f, 0.1f, 1}),
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // Steps build on each other, so an index means the quad at that place after the earlier steps;
    // adding or moving a step can change what later ones touch.
    const Step steps[] = {
        {"the first picture", [] {}},
        {"nothing changed", [] {}},
        {"a quad moved by a fraction of a pixel", [&] { items[2].dst.x += 0.4f; }},
        {"a quad turned", [&] { items[1].rotation = 33; }},
        {"a quad moved under another", [&] { items[3].dst.x = 30; items[3].pivotX = 45; }},
        {"a colour faded", [&] { items[2].color.a = 0.2f; }},
        {"a quad went off the frame's edge", [&] { items[1].dst.x = 180; items[1].pivotX = 205; }},
        {"the last quad gone", [&] { items.pop_back(); }},
        {"a quad put in between", [&] { items.insert(items.begin() + 1, Quad(0, 60, 70, 40, 30, 10, {0.2f, 0.3f, 0.9f, 0.8f})); }},
        {"a quad brought to the front", [&] {
             // Copy first, then erase: erasing first would make items[1] a different quad.
             items.push_back(items[1]);
             items.erase(items.begin() + 1);
         }},
        {"a quad taken from between", [&] { items.erase(items.begin() + 1); }},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        p->Present(items, {0, 0, 0, 1});
        const Shot a = Screenshot(*p, dir / ("partial" + std::to_string(i) + ".png"));
        // After another list of quads the same picture is drawn whole.
        p->Present({}, {0, 0, 0, 1});
        p->Present(items, {0, 0, 0, 1});
        const Shot b = Screenshot(*p, dir / ("whole" + std::to_string(i) + ".png"));
        ASSERT_EQ(a.px.size(), b.px.size());
        EXPECT_TRUE(a.px == b.px);
        ++i;
    }
}
