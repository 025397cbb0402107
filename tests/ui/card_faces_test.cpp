// Cards everyone can read: every rank and suit mark keeps a contrast of at least 4.5:1 against the
// face under it, in the standard and the four-colour inks, standard and large faces, both card
// styles, measured over the generated pictures put together as the card draws them; the suits
// stay apart for a player with deuteranopia or protanopia; and the two option switches redraw
// every card of the table at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/MsgType.h"
#include "data/SettingManager.h"
#include "table/Card.h"
#include "table/CardFaces.h"
#include "table/ShareData.h"
#include "tests/support/ColourVision.h"
#include "tests/ui/card_face_compose.h"
#include "tests/ui/screen_fixture.h"
#include "ui/UIOption.h"

namespace ScreenTest {
namespace {

using TestSupport::Linear;
using TestSupport::Vision;

constexpr double kMinContrast = 4.5;
// CIELAB distance two suit inks keep in every view: about what black and the standard red keep
// for a protanope, who sees that red darkened.
constexpr double kMinApart = 30;

Linear LinearOf(const Eng::Color& c) {
    return {TestSupport::ToLinear(c.r), TestSupport::ToLinear(c.g), TestSupport::ToLinear(c.b)};
}

class CardFaces : public ScreenFixture {
protected:
    FacePictures pictures_{assets_};
    Quen::SettingManager& settings_ = Quen::SettingManager::Instance();
};

TEST_F(CardFaces, EveryMarkKeepsFourAndAHalfToOneAgainstTheFaceUnderIt) {
    // The ratio's known edge: #767676 is the lightest grey that passes on white, #777777 fails.
    const Linear white{1, 1, 1};
    EXPECT_GE(TestSupport::Contrast(TestSupport::ToLinear(TestSupport::Rgb8{0x76, 0x76, 0x76}), white), kMinContrast);
    EXPECT_LT(TestSupport::Contrast(TestSupport::ToLinear(TestSupport::Rgb8{0x77, 0x77, 0x77}), white), kMinContrast);

    Quen::Card* card = Quen::Card::Create(background_);
    ASSERT_NE(card, nullptr);
    int faceW = 0, faceH = 0;
    const auto& face = pictures_.Get("card_face", faceW, faceH);
    ASSERT_EQ(faceW, GW);
    ASSERT_EQ(faceH, GH);
    for (bool four : {false, true}) {
        for (bool large : {false, true}) {
            settings_.SetFourColour(four);
            settings_.SetLargeFaces(large);
            for (int style : {1, 2}) {
                for (int id = 0; id < 52; ++id) {
                    const int rank = id % 13 + 1, suit = id / 13 + 1;
                    card->Set(id, rank, suit, style);
                    card->FlipUp(false);
                    Step(1);
                    const ComposedFace composed = pictures_.Compose(card);
                    int marks = 0;
                    for (const FacePart& p : composed.parts) {
                        if (p.node == "Pattern") continue;  // the court picture is drawn as it is
                        ++marks;
                        const Linear ink = LinearOf(p.tint);
                        double worst = 100;
                        for (int i : p.pixels) {
                            const unsigned char* f = &face[static_cast<size_t>(i) * 4];
                            const Linear under = TestSupport::ToLinear(TestSupport::Rgb8{f[0], f[1], f[2]});
                            worst = std::min(worst, TestSupport::Contrast(ink, under));
                        }
                        EXPECT_GE(worst, kMinContrast)
                            << p.node << " of rank " << rank << " suit " << suit << " style " << style
                            << (four ? " four-colour" : " standard") << (large ? " large" : "");
                    }
                    EXPECT_GE(marks, 3) << "rank " << rank << " suit " << suit;
                }
            }
        }
    }
}

// The inks the cards really draw with, read back from cards of each suit.
std::vector<Linear> SuitInks(Quen::Card* card) {
    std::vector<Linear> inks;
    for (int suit = 1; suit <= 4; ++suit) {
        card->Set((suit - 1) * 13, 1, suit, 1);
        inks.push_back(LinearOf(card->rankImage->color));
    }
    return inks;
}

TEST_F(CardFaces, SuitsStayApartForDeuteranopesAndProtanopes) {
    Quen::Card* card = Quen::Card::Create(background_);
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->rankImage, nullptr);
    // The check can fail: the classic four-colour deck's green clubs and red hearts fall together
    // for a deuteranope.
    const Linear red = TestSupport::ToLinear(TestSupport::Rgb8{0xDC, 0x1E, 0x3C});
    const Linear green = TestSupport::ToLinear(TestSupport::Rgb8{0x1B, 0x7F, 0x3A});
    EXPECT_GT(TestSupport::Distance(red, green, Vision::Normal), kMinApart);
    EXPECT_LT(TestSupport::Distance(red, green, Vision::Deuteranopia), kMinApart);

    for (bool four : {false, true}) {
        settings_.SetFourColour(four);
        const std::vector<Linear> inks = SuitInks(card);
        for (int a = 0; a < 4; ++a) {
            for (int b = a + 1; b < 4; ++b) {
                // The standard deck tells suits of one colour apart by their shape alone.
                if (!four && a % 2 == b % 2) continue;
                for (Vision v : {Vision::Normal, Vision::Deuteranopia, Vision::Protanopia})
                    EXPECT_GE(TestSupport::Distance(inks[a], inks[b], v), kMinApart)
                        << "suits " << a + 1 << " and " << b + 1 << (four ? " four-colour" : " standard") << " in "
                        << TestSupport::Name(v);
            }
        }
    }
}

TEST_F(CardFaces, TheSwitchesRedrawEveryCardOfTheTableAtOnce) {
    std::vector<Quen::Card*>& table = Quen::ShareData::Cards();
    table.clear();
    for (int id = 0; id < 52; ++id) {
        Quen::Card* c = Quen::Card::Create(background_);
        ASSERT_NE(c, nullptr);
        c->Set(id, id % 13 + 1, id / 13 + 1, 1 + id % 2);
        c->FlipUp(false);
        table.push_back(c);
    }
    auto& heard = Listen({Quen::MsgType::UI_Setting_LeftHand_Changed});
    ui_->Show("UIOption");
    StepSeconds(0.4f);
    auto* options = View<Quen::UIOption>();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(heard.empty()) << "opening re-laid the table out";

    const auto expectFaces = [&](bool four, bool large) {
        for (Quen::Card* c : table) {
            const Quen::CardFaces::Ink ink = Quen::CardFaces::InkFor(c->Color, four);
            EXPECT_NEAR(c->rankImage->color.r, ink.r / 255.f, 1e-3) << c->ToString();
            EXPECT_NEAR(c->rankImage->color.b, ink.b / 255.f, 1e-3) << c->ToString();
            EXPECT_EQ(c->rankImage->GetSprite().name.ends_with("_large"), large) << c->ToString();
            EXPECT_NEAR(c->rankImage->node().Size().y, large ? Quen::CardFaces::kLargeRank.h / 2.f : 27.f, 1e-3);
            if (c->Rank > 10) {
                const std::string picture = c->colorBigPattern->GetSprite().name;
                EXPECT_EQ(picture.find("_four") != std::string::npos, four) << picture;
                EXPECT_EQ(picture.ends_with("_large"), large) << picture;
            }
        }
    };
    Tap(options->fourColourOnToggle);
    EXPECT_TRUE(settings_.IsFourColour());
    expectFaces(true, false);
    EXPECT_TRUE(heard.empty()) << "the inks alone need no new layout";

    Tap(options->largeFacesOnToggle);
    EXPECT_TRUE(settings_.IsLargeFaces());
    expectFaces(true, true);
    EXPECT_EQ(heard, std::vector<std::string>{Quen::MsgType::UI_Setting_LeftHand_Changed});

    Tap(options->fourColourOffToggle);
    Tap(options->largeFacesOffToggle);
    EXPECT_FALSE(settings_.IsFourColour());
    EXPECT_FALSE(settings_.IsLargeFaces());
    expectFaces(false, false);
    table.clear();
}

}  // namespace
}  // namespace ScreenTest
