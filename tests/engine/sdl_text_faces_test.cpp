// The CJK font files hold one face per writing tradition; each CJK font name draws with its own
// face, found by the face's family name, so Han characters take the shapes their readers expect.
#include <gtest/gtest.h>

#include "tests/engine/sdl_test_util.h"

using namespace SdlTest;

namespace {

// The picture of one line of text in a font, on black, as lit pixels.
std::vector<bool> Glyphs(Eng::SdlPlatform& p, const std::string& font, const std::string& text,
                         const std::filesystem::path& file) {
    Eng::TextTexture t = p.RenderText({font, 48}, text);
    EXPECT_NE(t.texture, 0u) << font;
    Eng::DrawItem d;
    d.texture = t.texture;
    d.dst = {0, 0, static_cast<float>(t.width), static_cast<float>(t.height)};
    p.Present({d}, {0, 0, 0, 1});
    Shot s = Screenshot(p, file);
    std::vector<bool> lit;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            const Rgba c = s.At(x, y);
            lit.push_back(c.r + c.g + c.b > 300);
        }
    return lit;
}

int Differing(const std::vector<bool>& a, const std::vector<bool>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

}  // namespace

TEST(SdlTextFaces, EachCjkFontNameDrawsWithTheFaceOfItsLanguage) {
    auto p = Headless();
    ASSERT_TRUE(p);
    const struct {
        const char* font;
        const char* family;
    } cases[] = {
        {"cjk", "Noto Sans CJK JP"},          {"cjk-bold", "Noto Sans CJK JP"},
        {"cjk-kr", "Noto Sans CJK KR"},       {"cjk-kr-bold", "Noto Sans CJK KR"},
        {"cjk-sc", "Noto Sans CJK SC"},       {"cjk-sc-bold", "Noto Sans CJK SC"},
        {"cjk-tc", "Noto Sans CJK TC"},       {"cjk-tc-bold", "Noto Sans CJK TC"},
        {"latin-bold", "DejaVu Sans"},
    };
    for (const auto& c : cases) EXPECT_EQ(p->FontFace(c.font), c.family) << c.font;
}

TEST(SdlTextFaces, HanCharactersTakeTheShapesOfTheirLanguage) {
    auto dir = ScratchDir();
    auto p = Headless(320, 80);
    ASSERT_TRUE(p);
    // 直 and 骨 are drawn differently in Japan, China and Taiwan; the full stop sits in the
    // middle of its cell only in Traditional Chinese.
    const std::string sample = "直骨。";
    const auto jp = Glyphs(*p, "cjk", sample, dir / "jp.png");
    const auto sc = Glyphs(*p, "cjk-sc", sample, dir / "sc.png");
    const auto tc = Glyphs(*p, "cjk-tc", sample, dir / "tc.png");
    EXPECT_GT(Differing(jp, sc), 100);
    EXPECT_GT(Differing(jp, tc), 100);
    EXPECT_GT(Differing(sc, tc), 100);
    // The same font name gives the same picture (the comparison itself is sound).
    EXPECT_EQ(Differing(jp, Glyphs(*p, "cjk", sample, dir / "jp2.png")), 0);
}
