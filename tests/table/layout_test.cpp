// Table layout: reference size, card size, stack places for every orientation and hand, the
// waste fan's drawing order, and fanning and fitting of the piles.
#include "data/SettingManager.h"
#include "tests/table/TableFixture.h"

namespace table_test {
namespace {

using LayoutTest = TableTest;

// The short side becomes 720 unless that leaves the long side under 1280. For 1080x2400 this gives
// 720x1600. For 480x800 it would give 720x1200, so the long side is set to 1280 and the short one
// becomes 768. A landscape screen gives the same pair as its portrait twin.
TEST_F(LayoutTest, ReferenceSizeKeepsTheAspectWithAMinimumOf720By1280) {
    struct Case {
        int w, h;
        bool landscape;
        int refW, refH;
    } cases[] = {
        {1080, 2400, false, 720, 1600}, {1536, 2048, false, 960, 1280}, {720, 1280, false, 720, 1280},
        {2400, 1080, true, 720, 1600},  {480, 800, false, 768, 1280},
    };
    for (const Case& c : cases) {
        auto& screen = engine_->GetScreen();
        screen.SetOrientation(Eng::ScreenOrientation::Portrait);
        screen.SetSize(c.w, c.h);
        screen.SetOrientation(c.landscape ? Eng::ScreenOrientation::LandscapeLeft : Eng::ScreenOrientation::Portrait);
        // Zero makes the getters compute again; without this each later row would read the first
        // row's size.
        ShareData::Get().referenceScreenWidth = 0;
        ShareData::Get().referenceScreenHeight = 0;
        EXPECT_EQ(ShareData::GetReferenceScreenWidth(), c.refW) << c.w << "x" << c.h;
        EXPECT_EQ(ShareData::GetReferenceScreenHeight(), c.refH) << c.w << "x" << c.h;
    }
    // Computed once, then kept.
    engine_->GetScreen().SetSize(720, 1600);
    // These are still the values of the 480x800 row; the 720x1600 screen set just above has no
    // effect on them.
    EXPECT_EQ(ShareData::GetReferenceScreenWidth(), 768);
    EXPECT_EQ(ShareData::GetReferenceScreenHeight(), 1280);
}

// The first two insets come off the horizontal side and the last two off the vertical: 720 - 30 =
// 690 and 1280 - 70 = 1210. Until a landscape size is set, the landscape width is simply the
// portrait height, 1210; afterwards it is 1280 - 30 = 1250.
TEST_F(LayoutTest, TableSizeFromTheInsets) {
    ShareData::SetGameTableSize(0, TableInsets{10, 20, 30, 40});
    EXPECT_EQ(ShareData::GetGameTableWidth(false), 690);
    EXPECT_EQ(ShareData::GetGameTableHeight(false), 1210);
    EXPECT_EQ(ShareData::GetGameTableWidth(true), 1210);
    ShareData::SetGameTableSize(1, TableInsets{10, 20, 30, 40});
    EXPECT_EQ(ShareData::GetGameTableWidth(true), 1250);
    EXPECT_EQ(ShareData::GetGameTableHeight(true), 650);
    ShareData::SetGameTableSize(2, TableInsets{1, 1, 1, 1});  // other orientations change nothing
    EXPECT_EQ(ShareData::GetGameTableWidth(true), 1250);
}

// Expected position of one stack in its parent's coordinates. There is no z because ExpectPlaces
// wants 1 for every stack.
struct Place {
    int id;
    float x, y;
};

void ExpectPlaces(const std::vector<Place>& places) {
    for (const Place& p : places) {
        Eng::Vec3 at = ShareData::GetStack(p.id)->GetLocalPosition();
        EXPECT_FLOAT_EQ(at.x, p.x) << "stack " << p.id;
        EXPECT_FLOAT_EQ(at.y, p.y) << "stack " << p.id;
        EXPECT_FLOAT_EQ(at.z, 1) << "stack " << p.id;
    }
}

// Pairs ids and xs by position, all at the same y. Give at least as many xs as ids, because the
// walk over xs has no end check.
std::vector<Place> Row(std::initializer_list<int> ids, std::initializer_list<float> xs, float y) {
    std::vector<Place> out;
    auto x = xs.begin();
    for (int id : ids) out.push_back({id, *x++, y});
    return out;
}

// Seven cards of 97 leave 720 - 679 = 41 units, and eight gaps share them as 5 whole units each.
// Columns therefore stand 97 + 5 = 102 apart, centred on 0. The waste stacks 13, 12 and 11 are 32
// apart, with 11 in line with column 5.
TEST_F(LayoutTest, PortraitRightHanded) {
    Layout(false);
    EXPECT_EQ(Card::width, 97);
    EXPECT_EQ(Card::height, 140);
    EXPECT_NEAR(Card::Scale(), 97.0f / 90.0f, 1e-6);
    EXPECT_EQ(game_->SetUpHorizontalSpacing(false, 7, 8), 5);
    ExpectPlaces(Row({0, 1, 2, 3, 4, 5, 6}, {-306, -204, -102, 0, 102, 204, 306}, 255));
    ExpectPlaces(Row({14, 7, 8, 9, 10, 11, 12, 13}, {306, -306, -204, -102, 0, 204, 172, 140}, 410));
    EXPECT_EQ(S(14)->GetStackType(), Stack::Type::Main);
    EXPECT_EQ(S(8)->GetStackType(), Stack::Type::Foundation);
    EXPECT_EQ(S(12)->GetStackType(), Stack::Type::Discard);
    EXPECT_EQ(S(3)->GetStackType(), Stack::Type::Tableau);
    EXPECT_TRUE(S(14)->IsTouchable());
    EXPECT_FALSE(S(3)->IsTouchable());
    EXPECT_TRUE(S(3)->tableauStyle->ActiveSelf());
    EXPECT_FALSE(S(3)->mainStyle->ActiveSelf());
    EXPECT_FALSE(S(12)->tableauStyle->ActiveSelf());
    // Cards and stack outlines take the card size.
    EXPECT_FLOAT_EQ(C("7D")->node().LocalScale().x, Card::Scale());
    EXPECT_FLOAT_EQ(S(4)->bgGo->LocalScale().x, Card::Scale());
    EXPECT_EQ(S(4)->node().Size(), (Eng::Vec2{97, 140}));
    // 11 is drawn over 12 over 13.
    EXPECT_GT(S(11)->node().GetSiblingIndex(), S(12)->node().GetSiblingIndex());
    EXPECT_GT(S(12)->node().GetSiblingIndex(), S(13)->node().GetSiblingIndex());
}

// The fan is not a plain mirror image: 13, 12 and 11 still run from left to right, so 13 takes the
// outer place at -204 and 11 the inner one at -140.
TEST_F(LayoutTest, PortraitLeftHandedMirrorsAllButTheTableau) {
    SettingManager::Instance().SetLeftHand(true);
    Layout(false);
    ExpectPlaces(Row({0, 1, 2, 3, 4, 5, 6}, {-306, -204, -102, 0, 102, 204, 306}, 255));
    ExpectPlaces(Row({14, 7, 8, 9, 10, 13, 12, 11}, {-306, 306, 204, 102, 0, -204, -172, -140}, 410));
    EXPECT_GT(S(11)->node().GetSiblingIndex(), S(12)->node().GetSiblingIndex());
    EXPECT_GT(S(12)->node().GetSiblingIndex(), S(13)->node().GetSiblingIndex());
}

// The reference height grows from 1280 to 1600, which moves the top edge up by 160. The top row
// follows it in full, 410 to 570, but the tableau rises only 130, 255 to 385, so the gap between
// them widens from 155 to 185.
TEST_F(LayoutTest, PortraitOnATallScreenLowersTheTableau) {
    engine_->GetScreen().SetSize(1080, 2400);
    ShareData::Get().referenceScreenWidth = 0;
    ShareData::Get().referenceScreenHeight = 0;
    // Done after the reset above, so that the table size comes from the new reference size.
    ShareData::SetGameTableSize(0, TableInsets{});
    Layout(false);
    ExpectPlaces({{14, 306, 570}, {7, -306, 570}, {0, -306, 385}, {6, 306, 385}});
}

// Eleven cards of 93 leave 1280 - 1023 = 257 units for twelve gaps, 21 each, so columns stand 114
// apart. Changing hands swaps the sides of the foundations and the stock with its waste, while the
// tableau stays in place.
TEST_F(LayoutTest, LandscapeRightAndLeftHanded) {
    // Thirteen card widths across: the longest pile fits above the menu bar at this size, so the
    // cards keep their full size (on shorter screens they shrink until it fits).
    engine_->GetScreen().SetOrientation(Eng::ScreenOrientation::LandscapeLeft);
    ShareData::SetGameTableSize(1, TableInsets{});
    Layout(true);
    EXPECT_EQ(Card::width, 93);
    EXPECT_EQ(Card::height, 134);
    EXPECT_EQ(game_->SetUpHorizontalSpacing(true, 11, 12), 21);
    ExpectPlaces({{14, 542, -82}, {11, 542, 67}, {12, 511, 67}, {13, 480, 67}});
    ExpectPlaces({{7, -542, 273}, {8, -542, 131}, {9, -542, -11}, {10, -542, -153}});
    ExpectPlaces(Row({0, 1, 2, 3, 4, 5, 6}, {-342, -228, -114, 0, 114, 228, 342}, 273));
    EXPECT_EQ(Stack::defaultFaceDownSpacing, 10.0f);

    SettingManager::Instance().SetLeftHand(true);
    Layout(true);
    ExpectPlaces({{14, -542, -82}, {13, -542, 67}, {12, -511, 67}, {11, -480, 67}});
    ExpectPlaces({{7, 542, 273}, {10, 542, -153}});
    ExpectPlaces(Row({0, 6}, {-342, 342}, 273));
    EXPECT_GT(S(11)->node().GetSiblingIndex(), S(12)->node().GetSiblingIndex());
    EXPECT_GT(S(12)->node().GetSiblingIndex(), S(13)->node().GetSiblingIndex());
}

TEST_F(LayoutTest, SpacingMaxOfADownwardPile) {
    // Measured from the pile's bottom card down to the menu bar's top (132 over the bottom edge,
    // and a hairline), and down to the screen's bottom edge.
    Layout(false);
    // The bottom edge is 640 below the centre, so a pile at 255 has 895 units down to it, and 759
    // once the menu bar and the hairline are taken off.
    EXPECT_FLOAT_EQ(S(0)->spacingMax, 255 + 640 - 132 - 4);
    EXPECT_FLOAT_EQ(S(0)->spacingLimit, 255 + 640);
    // A cut-out's bottom inset (120 pixels: 120 units at this size) raises both.
    engine_->GetScreen().SetSimulatedSafeArea(Eng::RectF{0, 0, 720, 1160});
    Layout(false);
    // Read back from the stack, so the check does not depend on where the layout puts the row
    // inside the reduced area.
    const float y = S(0)->GetLocalPosition().y;
    EXPECT_FLOAT_EQ(S(0)->spacingMax, y + 640 - 120 - 132 - 4);
    EXPECT_FLOAT_EQ(S(0)->spacingLimit, y + 640 - 120);
    engine_->GetScreen().ClearSimulatedSafeArea();

    EXPECT_FLOAT_EQ(Stack::CalculateDownSpacing(0), 46);
    EXPECT_FLOAT_EQ(Stack::CalculateDownSpacing(2), 92);
    S(3)->SetSpacingDirection(Stack::SpacingDirection::LEFT);
    S(3)->SetSpacingMax(false);
    EXPECT_FLOAT_EQ(S(3)->spacingMax, 0);
    // An arbitrary marker: if the call below wrote the field at all, the 7 would be gone.
    S(14)->spacingMax = 7;
    S(14)->SetSpacingMax(false);  // no direction: unchanged
    EXPECT_FLOAT_EQ(S(14)->spacingMax, 7);
}

// A pile's length is its steps plus half a card. Take a half height of 70: the squeezed row has
// 250 - 70 - 30 = 150 left for two face-up steps, so 75 each instead of 80. With 150 in place of
// 250 the step would be 25, less than the index strip, so the strip's height is used unless the
// screen limit forces less.
TEST_F(LayoutTest, FittingATallPile) {
    // Three face-down cards, then three face-up: three face-down and two face-up steps.
    const float half = Card::Scale() * 65;  // the drawn card's half height
    const float index = Card::IndexStripHeight() * Card::Scale();
    ASSERT_GT(index, 20);
    struct Case {
        const char* name;
        float D, M, limit;
        float spacing, faceDown;
        bool tightened;
    } cases[] = {
        {"fits", 80, 1000, 1000, 80, 20, false},
        {"squeezed to fit above the bar", 80, 250, 1000, (250 - half - 30) / 2, 10, true},
        {"never below the index", 80, 150, 1000, index, 10, true},
        {"below the index only to stay on the screen", 80, 150, 30 + half + 2 * (index - 5), index - 5, 10, true},
        {"no step grows past the default", 30, 150, 1000, 30, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetTable({{2, "KS? QS? JS? 10H 9S 8H"}});
        // Both defaults are shared by all stacks and are the starting point of the fit, so they
        // are set before FixCardSpacing runs.
        Stack::DefaultSpacing() = c.D;
        Stack::defaultFaceDownSpacing = 20;
        // Written directly, in place of the values a layout would compute, so each row can choose
        // its own room.
        S(2)->spacingMax = c.M;
        S(2)->spacingLimit = c.limit;
        // True also when only the face-down steps shrink, as in the last row, where the face-up
        // step stays at 30.
        EXPECT_EQ(S(2)->FixCardSpacing(), c.tightened);
        EXPECT_NEAR(S(2)->spacing, c.spacing, 1e-3);
        EXPECT_FLOAT_EQ(S(2)->faceDwonSpacing, c.faceDown);
    }
}

// The step below a card depends on that card's own face: KS and QS are face down and take F each,
// JD is face up and takes D, which puts 10S at -2F - D.
TEST_F(LayoutTest, FanningPlacesEveryCard) {
    Layout(false);
    SetTable({{1, "KS? QS? JD 10S"}, {14, "2H? 3H? 4H?"}});
    const float D = Stack::DefaultSpacing(), F = Stack::defaultFaceDownSpacing;
    S(1)->UpdateSpacing();
    std::vector<float> ys;
    for (Card* c : S(1)->GetCards()) ys.push_back(c->GetLocalPosition().y);
    EXPECT_EQ(ys, (std::vector<float>{0, -F, -2 * F, -2 * F - D}));
    // The 70 is half the card height of 140: the height runs from the bottom card's centre to the
    // lower edge of the last card.
    EXPECT_FLOAT_EQ(S(1)->GetCardsHeight(D, F), 2 * F + D + 70);
    EXPECT_FLOAT_EQ(S(1)->GetCurrentCardsHeight(), 2 * F + D + 70);
    EXPECT_TRUE(C("KS")->shadow->ActiveSelf());  // the bottom card's shadow only
    EXPECT_FALSE(C("10S")->shadow->ActiveSelf());
    for (Card* c : S(14)->GetCards()) EXPECT_EQ(c->GetLocalPosition(), (Eng::Vec3{0, 0, 0}));

    // A sideways pile keeps whatever positions its cards had.
    S(1)->SetSpacingDirection(Stack::SpacingDirection::LEFT);
    // A place no fanning would produce, so a repositioned card would show.
    C("10S")->SetPosition(Eng::Vec3{33, 44, 1});
    S(1)->UpdateSpacing();
    EXPECT_EQ(C("10S")->GetLocalPosition(), (Eng::Vec3{33, 44, 1}));
    EXPECT_FLOAT_EQ(S(6)->GetCardsHeight(D, F), 0);
}

}  // namespace
}  // namespace table_test
