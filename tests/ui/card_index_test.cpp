// A covered card still names itself: the left third a covered card of the draw-three fan shows
// and the top strip a covered column card shows (as tall as the rank glyph's box) each hold the
// whole rank glyph and a whole suit mark, on every face of every card style. The faces are put
// together from the card template and the generated pictures, as the card draws them.
#include <gtest/gtest.h>

#include <string>

#include "data/SettingManager.h"
#include "table/Card.h"
#include "tests/ui/card_face_compose.h"
#include "table/CardFaces.h"
#include "tests/ui/screen_fixture.h"
#include "tools/assetgen/Layout.h"

namespace ScreenTest {
namespace {

class CardIndexTest : public ScreenFixture {
protected:
    FacePictures pictures_{assets_};
};

// A part shows whole inside the strip x < maxX, y < maxY.
bool WholeIn(const FacePart& p, int maxX, int maxY) {
    return p.ink > 0 && p.shown == p.ink && p.x1 < maxX && p.y1 < maxY;
}

TEST_F(CardIndexTest, CoveredFanAndColumnStripsShowRankAndSuitInEveryStyleAndFace) {
    Quen::Card* card = Quen::Card::Create(background_);
    ASSERT_NE(card, nullptr);
    // The fan moves each card on by a third of a card width (rounded down in table units), so a
    // little under 60 of the 180 pixels show.
    const int fanStrip = 58;
    for (bool large : {false, true}) {
        Quen::SettingManager::Instance().SetLargeFaces(large);
        for (int style : {1, 2}) {
            for (int id = 0; id < 52; ++id) {
                const int rank = id % 13 + 1, suit = id / 13 + 1;
                SCOPED_TRACE(std::string(large ? "large" : "standard") + " style " + std::to_string(style) + " rank " +
                             std::to_string(rank) + " suit " + std::to_string(suit));
                card->Set(id, rank, suit, style);
                card->FlipUp(false);
                Step(1);
                const ComposedFace face = pictures_.Compose(card);
                ASSERT_GT(face.rankBoxHeight, 0);
                const std::string rankName = "card_num_s1_" + std::to_string(rank) + (large ? "_large" : "");
                const std::string suitName = "card_color_s1_" + std::to_string(suit) + "_small";
                bool rankInFan = false, rankOnTop = false, suitInFan = false, suitOnTop = false;
                for (const FacePart& p : face.parts) {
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
}

// The generator draws each picture for its box and its contact sheet composes cards from the same
// boxes; the template (and, for the large faces, the card) must place the parts there too. Back to
// the standard face, the template's places come back.
TEST_F(CardIndexTest, FacePartsLieInTheGeneratorsBoxes) {
    Quen::Card* card = Quen::Card::Create(background_);
    ASSERT_NE(card, nullptr);
    namespace F = Quen::CardFaces;
    using AssetGen::Box;
    const auto large = [](const F::Box& b) { return Box{b.x, b.y, b.w, b.h}; };
    const struct {
        bool large;
        const char* part;
        Box box;
    } cases[] = {
        {false, "Rank", AssetGen::RANK_BOX},    {false, "ColorSmall", AssetGen::SMALL_BOX},
        {false, "ColorIndex", AssetGen::INDEX_SUIT_BOX}, {false, "ColorBig", AssetGen::BIG_BOX},
        {false, "Pattern", AssetGen::FACE_BOX}, {true, "Rank", large(F::kLargeRank)},
        {true, "ColorSmall", large(F::kLargeSmall)}, {true, "ColorIndex", large(F::kLargeIndexSuit)},
        {true, "ColorBig", large(F::kLargeBig)}, {true, "Pattern", large(F::kLargeFace)},
    };
    for (bool again : {false, true}) {
        for (const auto& k : cases) {
            SCOPED_TRACE(std::string(k.part) + (k.large ? " large" : " standard") + (again ? " again" : ""));
            Quen::SettingManager::Instance().SetLargeFaces(k.large);
            card->Set(10, 11, 1, 2);
            card->FlipUp(false);
            Step(1);
            const Eng::RectF c = card->GetNode()->ScreenRect();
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
}

}  // namespace
}  // namespace ScreenTest
