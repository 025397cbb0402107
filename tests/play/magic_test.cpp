// The magic move: which card the search picks, the wand's 2.3 s gesture on the proper side of the
// card, and the card's landing on its foundation with the undo history cleared.
#include <cmath>

#include "play/MagicMove.h"
#include "tests/play/play_fixture.h"

namespace play_test {
namespace {

class MagicTest : public TableTest {
protected:
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60))); }

    std::string Found() const {
        std::optional<CardAndStack> m = controller_->FindMagicMove();
        if (!m) return "none";
        return CardName(m->GetCard()) + " -> " + std::to_string(m->stackId);
    }
};

TEST_F(MagicTest, SearchTakesTheLowestFaceDownCardAFoundationTakes) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> piles;
        const char* expected;
    };
    const Case cases[] = {
        {"no face-down tableau card: none, whatever the stock holds", {{0, "KS"}, {14, "AH?"}, {11, "AD"}}, "none"},
        {"a 4 and an ace: the ace, on the first foundation that takes it",
         {{7, "AS 2S 3S"}, {0, "4S? KH"}, {1, "AD? QC"}},
         "AD? -> 8"},
        {"equal ranks: the lower pile", {{3, "AH? QC"}, {1, "AS? JD"}}, "AS? -> 7"},
        {"equal ranks in one pile: the lower card", {{2, "AC? AH? KC"}}, "AC? -> 7"},
        {"nothing under the tableau fits: the waste before the stock",
         {{0, "5S? KH"}, {14, "9C? AC?"}, {13, "AD"}}, "AD -> 7"},
        {"a stock card when the waste has none", {{7, "AS"}, {0, "5S? KH"}, {14, "2S? 9C?"}}, "2S? -> 7"},
        {"nothing fits anywhere", {{0, "5S? KH"}, {14, "9C?"}, {11, "QD"}}, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetTable(c.piles);
        EXPECT_EQ(Found(), c.expected);
    }
}

TEST_F(MagicTest, WandGesturesForTwoPointThreeSecondsThenTheCardLands) {
    SetTable({{0, "AS? 2D? 7H KC"}, {1, "AD"}, {4, "8S"}});
    Drag(C("7H"), 4);  // a move to undo; it turns the 2D up
    Settle();
    ASSERT_EQ(ShareData::Get().recordList->Count(), 1);
    const int32_t score = Score()->GetScore();
    auto moves = Listen(MsgType::Game_Card_Move);
    Card* ace = C("AS");
    const Eng::Vec3 target = ace->GetMagicMovePosition();

    Post(MsgType::UI_MagicWand_VideoUse);
    MagicMove* wand = controller_->magicMove;
    ASSERT_NE(wand, nullptr);
    EXPECT_TRUE(Game()->isAutoPlay);
    EXPECT_TRUE(wand->node().ActiveInHierarchy());
    EXPECT_EQ(wand->node().Parent(), controller_->hintsParent);

    // At the card after 0.5 s, then swung to -10, +10 and -25 degrees (checked as each swing
    // ends), then held until 2.3 s.
    const std::pair<float, float> steps[] = {{0.5f, 0}, {0.99f, -10}, {1.49f, 10}, {1.79f, -25}, {2.29f, -25}};
    float now = 0;
    for (auto [until, rotation] : steps) {
        Seconds(until - now);
        now = until;
        SCOPED_TRACE(now);
        EXPECT_NEAR(wand->node().LocalPosition().x, target.x, 1e-3f);
        EXPECT_NEAR(wand->node().LocalPosition().y, target.y, 1e-3f);
        EXPECT_NEAR(wand->node().LocalRotation(), rotation, 0.2f);
    }
    // Still gesturing: the table takes nothing, the card has not moved.
    const Eng::Vec2 p = Grip(C("AD"));
    Press(p);
    Release(p);
    EXPECT_EQ(DumpAll(), "0: AS? 2D | 1: AD | 4: 8S 7H KC");
    EXPECT_TRUE(Game()->isAutoPlay);
    Seconds(0.01f);  // 2.3 s
    EXPECT_FALSE(wand->node().ActiveInHierarchy());
    EXPECT_FALSE(Game()->isAutoPlay);
    EXPECT_TRUE(ace->isUp);
    EXPECT_EQ(ace->stack, S(7));

    Settle();
    EXPECT_EQ(DumpAll(), "0: 2D | 1: AD | 4: 8S 7H KC | 7: AS");
    EXPECT_EQ(Score()->GetScore(), score + 10);
    EXPECT_EQ(ShareData::Get().recordList->Count(), 0);
    EXPECT_EQ(moves->count, 0);  // the after-move checks wait for the player's next move
    Post(MsgType::UI_Menu_Undo);
    Settle();
    EXPECT_EQ(DumpAll(), "0: 2D | 1: AD | 4: 8S 7H KC | 7: AS");
}

TEST_F(MagicTest, StockCardIsTurnedUpAndNothingToDoReturnsFalse) {
    SetTable({{0, "5S? KH"}, {14, "9D? AC?"}});
    ASSERT_TRUE(controller_->StartMagicMove());
    Seconds(2.3f);
    Settle();
    EXPECT_EQ(DumpAll(), "0: 5S? KH | 7: AC | 14: 9D?");

    // The wand is made once; with nothing to move it stays hidden.
    MagicMove* wand = controller_->magicMove;
    Eng::Log::TakeCaptured();
    EXPECT_FALSE(controller_->StartMagicMove());
    EXPECT_EQ(controller_->magicMove, wand);
    EXPECT_FALSE(wand->node().ActiveInHierarchy());
    EXPECT_FALSE(Game()->isAutoPlay);
    const auto lines = Eng::Log::TakeCaptured();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "magic is null!"), lines.end());
}

TEST_F(MagicTest, WandStandsBesideTheCardOnTheTableSideMirroredOnTheRightHalf) {
    struct Case {
        int pile;
        bool mirrored;
    };
    for (const Case& c : {Case{0, false}, Case{6, true}}) {
        SCOPED_TRACE(c.pile);
        SetTable({{c.pile, "AH? QC"}});
        const Eng::Vec3 stack = S(c.pile)->GetLocalPosition();
        ASSERT_EQ(stack.x > 0, c.mirrored);
        ASSERT_TRUE(controller_->StartMagicMove());
        Seconds(0.5f);
        MagicMove* wand = controller_->magicMove;
        EXPECT_EQ(wand->IsMirrored(), c.mirrored);
        const float gap = Card::width / 2.0f + 30;
        EXPECT_NEAR(wand->node().LocalPosition().x, c.mirrored ? stack.x - gap : stack.x + gap, 1e-3f);
        // Level with the top edge of the face-down card, the strip of it that shows.
        EXPECT_NEAR(wand->node().LocalPosition().y, stack.y + Card::height / 2.0f, 1e-3f);
        // The picture turns with it: the star points at the card from either side.
        Eng::Node* picture = wand->magicImageRectTrans;
        EXPECT_EQ(picture->LocalPosition().x < 0, c.mirrored);
        Seconds(1.8f);
        Settle();
        EXPECT_EQ(DumpAll(), std::to_string(c.pile) + ": QC | 7: AH");
    }
}

}  // namespace
}  // namespace play_test
