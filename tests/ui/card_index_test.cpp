// A covered card still names itself: the left third a covered card of the draw-three fan shows
// and the top strip a covered column card shows (as tall as the rank glyph's box) each hold the
// whole rank glyph and a whole suit mark, on every face of every card style. The faces are put
// together from the card template and the generated pictures, as the card draws them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/sdl/SdlPlatform.h"
#include "table/Card.h"
#include "tests/ui/screen_fixture.h"
#include "tools/assetgen/Layout.h"

namespace ScreenTest {
namespace {

// The face at the pictures' resolution (two pixels a table unit): which part's ink shows where.
constexpr int GW = 180, GH = 260;

struct Part {
    std::string sprite;
    int ink = 0;                  // ink pixels the part draws
    int shown = 0;                // of those, not drawn over by a later part
    int x0 = GW, y0 = GH, x1 = -1, y1 = -1;  // bounds of the shown ink, inclusive
};

struct Face {
    std::vector<Part> parts;
    int rankBoxHeight = 0;  // grid pixels
};

class CardIndexTest : public ScreenFixture {
protected:
    const std::vector<unsigned char>& Picture(const std::string& name, int& w, int& h) {
        auto& p = pictures_[name];
        if (p.px.empty()) {
            const std::string file = (assets_ / "Texture" / "Card" / (name + ".png")).string();
            EXPECT_TRUE(Eng::ReadPngRgba(file, p.px, p.w, p.h)) << file;
        }
        w = p.w;
        h = p.h;
        return p.px;
    }

    Face Compose(Quen::Card* card) {
        Face face;
        const Eng::RectF c = card->GetNode()->ScreenRect();
        std::vector<int> owner(GW * GH, -1);
        Eng::Node* front = card->GetNode()->Find("Face");
        for (size_t i = 0; front && i < front->ChildCount(); ++i) {
            Eng::Node* n = front->Child(i);
            auto* img = n->GetComponent<Eng::Image>();
            if (!img || !n->ActiveInHierarchy() || n->Name() == "Bg" || n->Name() == "Back") continue;
            if (!img->GetSprite().Valid()) continue;
            Eng::RectF r = n->ScreenRect();
            // Card-grid rectangle of the part, then the picture fitted into it as the image does.
            double x = (r.x - c.x) * GW / c.w, y = (r.y - c.y) * GH / c.h;
            double w = r.w * GW / c.w, h = r.h * GH / c.h;
            if (n->Name() == "Rank") face.rankBoxHeight = static_cast<int>(h + 0.5);
            int pw = 0, ph = 0;
            const auto& px = Picture(img->GetSprite().name, pw, ph);
            if (pw <= 0 || ph <= 0) continue;
            if (img->preserveAspect) {
                const double aspect = double(pw) / ph;
                if (w / h > aspect) {
                    x += (w - h * aspect) / 2;
                    w = h * aspect;
                } else {
                    y += (h - w / aspect) / 2;
                    h = w / aspect;
                }
            }
            const int index = static_cast<int>(face.parts.size());
            face.parts.push_back({img->GetSprite().name});
            for (int gy = 0; gy < GH; ++gy) {
                for (int gx = 0; gx < GW; ++gx) {
                    const double u = (gx + 0.5 - x) / w, v = (gy + 0.5 - y) / h;
                    if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
                    const int sx = static_cast<int>(u * pw), sy = static_cast<int>(v * ph);
                    if (px[(static_cast<size_t>(sy) * pw + sx) * 4 + 3] < 128) continue;
                    ++face.parts[index].ink;
                    owner[gy * GW + gx] = index;
                }
            }
        }
        for (int gy = 0; gy < GH; ++gy) {
            for (int gx = 0; gx < GW; ++gx) {
                const int o = owner[gy * GW + gx];
                if (o < 0) continue;
                Part& p = face.parts[o];
                ++p.shown;
                p.x0 = std::min(p.x0, gx), p.y0 = std::min(p.y0, gy);
                p.x1 = std::max(p.x1, gx), p.y1 = std::max(p.y1, gy);
            }
        }
        return face;
    }

    struct Pic {
        std::vector<unsigned char> px;
        int w = 0, h = 0;
    };
    std::map<std::string, Pic> pictures_;
};

// A part shows whole inside the strip x < maxX, y < maxY.
bool WholeIn(const Part& p, int maxX, int maxY) {
    return p.ink > 0 && p.shown == p.ink && p.x1 < maxX && p.y1 < maxY;
}

TEST_F(CardIndexTest, CoveredFanAndColumnStripsShowRankAndSuitInEveryStyle) {
    Quen::Card* card = Quen::Card::Create(background_);
    ASSERT_NE(card, nullptr);
    // The fan moves each card on by a third of a card width (rounded down in table units), so a
    // little under 60 of the 180 pixels show.
    const int fanStrip = 58;
    for (int style : {1, 2}) {
        for (int id = 0; id < 52; ++id) {
            const int rank = id % 13 + 1, suit = id / 13 + 1;
            SCOPED_TRACE("style " + std::to_string(style) + " rank " + std::to_string(rank) + " suit " +
                         std::to_string(suit));
            card->Set(id, rank, suit, style);
            card->FlipUp(false);
            Step(1);
            const Face face = Compose(card);
            ASSERT_GT(face.rankBoxHeight, 0);
            const std::string rankName = "card_num_s1_" + std::to_string(rank);
            const std::string suitName = "card_color_s1_" + std::to_string(suit) + "_small";
            bool rankInFan = false, rankOnTop = false, suitInFan = false, suitOnTop = false;
            for (const Part& p : face.parts) {
                if (p.sprite == rankName) {
                    rankInFan = rankInFan || WholeIn(p, fanStrip, GH);
                    rankOnTop = rankOnTop || WholeIn(p, GW, face.rankBoxHeight);
                }
                if (p.sprite == suitName) {
                    suitInFan = suitInFan || WholeIn(p, fanStrip, GH);
                    suitOnTop = suitOnTop || WholeIn(p, GW, face.rankBoxHeight);
                }
            }
            EXPECT_TRUE(rankInFan) << "rank not whole in the fan strip";
            EXPECT_TRUE(suitInFan) << "no whole suit mark in the fan strip";
            EXPECT_TRUE(rankOnTop) << "rank not whole in the top strip";
            EXPECT_TRUE(suitOnTop) << "no whole suit mark in the top strip";
        }
    }
}

// The generator draws each picture for its box and its contact sheet composes cards from the same
// boxes; the template must place the parts there too.
TEST_F(CardIndexTest, TemplatePartsLieInTheGeneratorsBoxes) {
    Quen::Card* card = Quen::Card::Create(background_);
    ASSERT_NE(card, nullptr);
    card->Set(10, 11, 1, 2);
    card->FlipUp(false);
    Step(1);
    const Eng::RectF c = card->GetNode()->ScreenRect();
    const struct {
        const char* part;
        AssetGen::Box box;
    } cases[] = {{"Rank", AssetGen::RANK_BOX},       {"ColorSmall", AssetGen::SMALL_BOX},
                 {"ColorIndex", AssetGen::INDEX_SUIT_BOX}, {"ColorBig", AssetGen::BIG_BOX},
                 {"Pattern", AssetGen::FACE_BOX}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.part);
        Eng::Node* n = card->GetNode()->Find(std::string("Face/") + k.part);
        ASSERT_NE(n, nullptr);
        const Eng::RectF r = n->ScreenRect();
        const double sx = double(AssetGen::CARD_W) / c.w, sy = double(AssetGen::CARD_H) / c.h;
        EXPECT_NEAR((r.x - c.x) * sx, k.box.x, 0.5);
        EXPECT_NEAR((r.y - c.y) * sy, k.box.y, 0.5);
        EXPECT_NEAR(r.w * sx, k.box.w, 0.5);
        EXPECT_NEAR(r.h * sy, k.box.h, 0.5);
    }
}

}  // namespace
}  // namespace ScreenTest
