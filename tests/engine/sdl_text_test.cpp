// Text through SDL_ttf: the four fonts, glyph coverage, tinting, and the text texture cache.
#include <gtest/gtest.h>

#include "tests/engine/sdl_test_util.h"

using namespace SdlTest;
using Eng::DrawItem;
using Eng::TextStyle;

namespace {

// Pixels of the box that the text lit up (clearly brighter than the black background).
int LitPixels(const Shot& s, int x0, int y0, int w, int h, Rgba* brightest = nullptr) {
    // best starts below any possible sum, so even a black first pixel fills in brightest; an empty
    // box leaves it untouched.
    int lit = 0, best = -1;
    // The far edges are cut to the shot, so a box may reach past it; x0 and y0 must not be
    // negative.
    for (int y = y0; y < std::min(s.h, y0 + h); ++y)
        for (int x = x0; x < std::min(s.w, x0 + w); ++x) {
            Rgba c = s.At(x, y);
            int sum = c.r + c.g + c.b;
            if (sum > 150) ++lit;
            if (brightest && sum > best) { best = sum; *brightest = c; }
        }
    return lit;
}

// Draws the text at its own pixel size, so nothing is scaled and lit pixels can be counted against
// the texture's width and height.
DrawItem TextItem(const Eng::TextTexture& t, float x, float y, Eng::Color c = {}) {
    DrawItem d;
    d.texture = t.texture;
    d.dst = {x, y, static_cast<float>(t.width), static_cast<float>(t.height)};
    d.color = c;
    return d;
}

}  // namespace

TEST(SdlText, RendersEveryScriptInItsFont) {
    auto dir = ScratchDir();
    auto p = Headless(480, 400);
    ASSERT_TRUE(p);
    struct Case { const char* font; const char* text; };
    const std::vector<Case> cases{
        {"default", "Klondike Solitaire"},
        {"bold", "Neues Spiel"},
        {"default", "Новая игра"},
        {"cjk", "新しいゲーム"},
        {"cjk-bold", "새 게임"},
        {"cjk", "新游戏"},
    };
    std::vector<DrawItem> items;
    std::vector<Eng::TextTexture> rendered;
    float y = 0;
    for (const Case& c : cases) {
        TextStyle st{c.font, 32};
        // Asking twice for the same style and text must give the same id, and measuring must agree
        // with the rendered size, or a layout made from measurements would not fit the drawn text.
        Eng::TextTexture t = p->RenderText(st, c.text);
        ASSERT_NE(t.texture, 0u) << c.text;
        int mw = 0, mh = 0;
        EXPECT_TRUE(p->MeasureText(st, c.text, mw, mh));
        EXPECT_EQ(mw, t.width) << c.text;
        EXPECT_EQ(mh, t.height) << c.text;
        EXPECT_GT(t.width, 40) << c.text;
        EXPECT_EQ(p->RenderText(st, c.text).texture, t.texture) << "cached";
        items.push_back(TextItem(t, 0, y));
        rendered.push_back(t);
        // Texts are stacked without gaps; the checking loop below adds up the same heights in the
        // same order to find each one again.
        y += static_cast<float>(t.height);
    }
    // Yellow tint on white glyphs.
    Eng::TextTexture tinted = p->RenderText({"default", 32}, "Yellow");
    items.push_back(TextItem(tinted, 300, 0, {1, 1, 0, 1}));
    p->Present(items, {0, 0, 0, 1});
    Shot s = Screenshot(*p, dir / "scripts.png");

    y = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& t = rendered[i];
        int lit = LitPixels(s, 0, static_cast<int>(y), t.width, t.height);
        EXPECT_GT(lit, t.width * t.height / 20) << cases[i].text;      // glyphs drawn...
        EXPECT_LT(lit, t.width * t.height * 2 / 3) << cases[i].text;   // ...not boxes of solid fill
        y += static_cast<float>(t.height);
    }
    EXPECT_EQ(LitPixels(s, 0, static_cast<int>(y) + 1, 480, 400), 0) << "nothing below the texts";
    Rgba top;
    // The brightest pixel comes from the solid core of a glyph, not from its blended edge. There
    // the tint must leave red and green high and take blue away.
    ASSERT_GT(LitPixels(s, 300, 0, tinted.width, tinted.height, &top), 0);
    EXPECT_GT(top.r, 200);
    EXPECT_GT(top.g, 200);
    EXPECT_LT(top.b, 30);
}

TEST(SdlText, GlyphCoverageByFont) {
    auto p = Headless();
    ASSERT_TRUE(p);
    struct Case { const char* font; std::string text; bool has; };
    for (const Case& c : std::vector<Case>{
             {"default", "Score: 1,250  Zeit 03:15", true},
             {"default", "Новая игра — Ёё", true},
             {"bold", "Ça marche! ¿Qué?", true},
             {"default", "新しいゲーム", false},
             {"default", "새 게임", false},
             {"default", "Mix 新", false},
             {"cjk", "新しいゲーム", true},
             {"cjk", "새 게임", true},
             {"cjk-bold", "新游戏 設定", true},
             {"default", "", true},
             {"default", "bad \xff utf-8", false},
             {"default", "cut \xe6\x96", false},
             {"default", "overlong \xc0\xaf", false},
             {"nosuchfont", "abc", false},
         }) {
        // One missing character makes the whole text fail, as in the mixed case, while empty text
        // has nothing to miss and passes. Malformed UTF-8 counts as not covered: a byte that never
        // occurs, a three-byte sequence with only two bytes, and an overlong form.
        EXPECT_EQ(p->FontHasGlyphs({c.font, 24}, c.text), c.has) << c.font << ": " << c.text;
    }
}

TEST(SdlText, EmptyTextAndMissingFonts) {
    auto p = Headless();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->RenderText({"default", 24}, "").texture, 0u);
    // Starting from -1 shows that the call really wrote both values: an empty text still succeeds,
    // with zero width.
    int w = -1, h = -1;
    EXPECT_TRUE(p->MeasureText({"default", 24}, "", w, h));
    EXPECT_EQ(w, 0);
    EXPECT_GT(h, 0);  // a line's height
    EXPECT_EQ(p->RenderText({"nosuchfont", 24}, "abc").texture, 0u);
    EXPECT_FALSE(p->MeasureText({"nosuchfont", 24}, "abc", w, h));
    // Absurd sizes are clamped, not passed on to FreeType.
    EXPECT_NE(p->RenderText({"default", 0}, "tiny").texture, 0u);
    EXPECT_NE(p->RenderText({"default", 100000}, "W").texture, 0u);

    // A platform whose assets hold no fonts renders no text and keeps working.
    Eng::SdlPlatform::Options o;
    o.headless = true;
    o.frameWidth = 64;
    o.frameHeight = 64;
    // The scratch folder has just been emptied, so this path does not exist; Create must succeed
    // all the same.
    o.assetsDir = (ScratchDir() / "no-assets").string();
    // The first platform is destroyed before the second is made, so the two never share SDL's
    // global state.
    p.reset();
    auto bare = Eng::SdlPlatform::Create(o);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->RenderText({"default", 24}, "abc").texture, 0u);
    EXPECT_FALSE(bare->FontHasGlyphs({"cjk", 24}, "新"));
    bare->Present({}, {0, 0, 0, 1});
}

TEST(SdlText, CacheDropsOldPixelsButKeepsIdsDrawable) {
    auto dir = ScratchDir();
    auto p = Headless(200, 60);
    ASSERT_TRUE(p);
    TextStyle st{"default", 20};
    Eng::TextTexture first = p->RenderText(st, "text 0");
    ASSERT_NE(first.texture, 0u);
    // With the first one this makes 700 different texts, more than the 512 that may keep pixels
    // after a present that draws none of them.
    for (int i = 1; i < 700; ++i) p->RenderText(st, "text " + std::to_string(i));
    p->Present({}, {0, 0, 0, 1});
    EXPECT_LE(p->CachedTextTextures(), 512);
    // Trimming must not simply empty the cache.
    EXPECT_GT(p->CachedTextTextures(), 0);

    // The oldest text lost its pixels; drawing its id renders it again.
    p->Present({TextItem(first, 0, 0)}, {0, 0, 0, 1});
    EXPECT_GT(LitPixels(Screenshot(*p, dir / "again.png"), 0, 0, first.width, first.height), 10);
    int w = 0, h = 0;
    // The size is read after the redraw and the text is then asked for again: same size and same
    // id show that the record outlived its pixels, so ids kept by callers stay valid.
    p->TextureSize(first.texture, w, h);
    EXPECT_EQ(w, first.width);
    EXPECT_EQ(h, first.height);
    EXPECT_EQ(p->RenderText(st, "text 0").texture, first.texture);

    // Freeing a text id drops its pixels only: another holder of the same text still draws it.
    int before = p->CachedTextTextures();
    p->FreeTexture(first.texture);
    EXPECT_EQ(p->CachedTextTextures(), before - 1);
    p->Present({TextItem(first, 0, 0)}, {0, 0, 0, 1});
    EXPECT_GT(LitPixels(Screenshot(*p, dir / "freed.png"), 0, 0, first.width, first.height), 10);

    // Texts drawn in a frame survive that frame's trimming, however many there are.
    std::vector<DrawItem> many;
    // All 600 lie on the same spot; what protects a text is being in the presented list, not being
    // visible.
    for (int i = 0; i < 600; ++i) many.push_back(TextItem(p->RenderText(st, "drawn " + std::to_string(i)), 0, 0));
    p->Present(many, {0, 0, 0, 1});
    EXPECT_GE(p->CachedTextTextures(), 600);
    // Nothing is drawn this time, so the same texts lose their protection and the limit applies
    // again.
    p->Present({}, {0, 0, 0, 1});
    EXPECT_LE(p->CachedTextTextures(), 512);
}

TEST(SdlText, CacheForgetsLongUnusedTexts) {
    auto p = Headless(64, 32);
    ASSERT_TRUE(p);
    TextStyle st{"default", 8};
    Eng::TextTexture oldest = p->RenderText(st, "t0");
    // The previous test dropped pixels and kept records; this many different texts makes the
    // records themselves go.
    for (int i = 1; i < 4200; ++i) p->RenderText(st, "t" + std::to_string(i));
    // This text was the last one made in the loop, so asking again returns its existing id, which
    // must survive the present below.
    Eng::TextTexture recent = p->RenderText(st, "t4199");
    p->Present({}, {0, 0, 0, 1});
    // The oldest record is gone: its id draws nothing, and the text gets a fresh id.
    int w = -1, h = -1;
    p->TextureSize(oldest.texture, w, h);
    EXPECT_EQ(w, 0);
    p->Present({TextItem(oldest, 0, 0)}, {0, 0, 0, 1});
    // The old id is not handed out again for this text, so a caller still holding it cannot be
    // mistaken for a holder of the new one.
    EXPECT_NE(p->RenderText(st, "t0").texture, oldest.texture);
    EXPECT_EQ(p->RenderText(st, "t4199").texture, recent.texture);
}
