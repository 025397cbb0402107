// Cards and stacks: identity, face drawing, face fixes on arrival, slots, flips and their clips.
#include "engine/Animator.h"
#include "engine/Image.h"
#include "engine/ParticleEffect.h"
#include "tests/table/TableFixture.h"

namespace table_test {
namespace {

using CardsTest = TableTest;

// Ids run suit by suit, 13 to a suit, so id = (color - 1) * 13 + rank - 1. Id 24 is 13 + 11, which
// makes suit 2, rank 12. The cases take in both ends of the range, and the odd suits are the black
// ones.
TEST_F(CardsTest, IdentityFollowsTheId) {
    struct Case {
        int id, rank, color;
        bool black;
    } cases[] = {{0, 1, 1, true}, {13, 1, 2, false}, {26, 1, 3, true}, {51, 13, 4, false}, {24, 12, 2, false}};
    for (const Case& c : cases) {
        Card* card = ShareData::GetCard(c.id);
        EXPECT_EQ(card->Id, c.id);
        EXPECT_EQ(card->Rank, c.rank) << c.id;
        EXPECT_EQ(card->Color, c.color) << c.id;
        EXPECT_EQ(card->IsBlack(), c.black) << c.id;
        EXPECT_EQ(card->Style, 0);
    }
    EXPECT_EQ(ShareData::GetCard(13)->GetData().ToString(), "[Card.Data] id = 13, color = 2, rank = 1");
}

// A face shows either colorBigPattern, the court picture, or colorBigImage, the big emblem.
// Changing the style has to switch the nodes as well as the sprites, so both are checked.
TEST_F(CardsTest, FaceShowsEmblemOrPictureByStyle) {
    Card* jack = C("JC");  // suit 3, rank 11
    jack->SetStyle(2);
    EXPECT_TRUE(jack->colorBigPattern->node().ActiveSelf());
    EXPECT_FALSE(jack->colorBigImage->node().ActiveSelf());
    EXPECT_EQ(jack->colorBigPattern->GetSprite().name, "card_color_s2_3_11");

    // The first style's courts have pictures of their own; its number cards the big emblem.
    jack->SetStyle(1);
    EXPECT_TRUE(jack->colorBigPattern->node().ActiveSelf());
    EXPECT_FALSE(jack->colorBigImage->node().ActiveSelf());
    EXPECT_EQ(jack->colorBigPattern->GetSprite().name, "card_color_s1_3_11");
    EXPECT_EQ(jack->rankImage->GetSprite().name, "card_num_s1_11");
    EXPECT_EQ(jack->colorSmallImage->GetSprite().name, "card_color_s1_3_small");
    EXPECT_EQ(jack->colorIndexImage->GetSprite().name, "card_color_s1_3_small");
    Card* ten = C("10C");
    ten->SetStyle(2);
    EXPECT_FALSE(ten->colorBigPattern->node().ActiveSelf());
    // In style 2 a number card still draws the s1 emblem, unlike the courts, which have s2
    // pictures.
    EXPECT_EQ(ten->colorBigImage->GetSprite().name, "card_color_s1_3_big");

    // Red suits are tinted red, black ones near-black; the picture face keeps its colours.
    Eng::Color red{220 / 255.f, 30 / 255.f, 60 / 255.f, 1};
    EXPECT_EQ(C("5H")->rankImage->color, red);
    EXPECT_EQ(C("5H")->colorBigImage->color, red);
    EXPECT_NE(C("5S")->rankImage->color, red);
}

TEST_F(CardsTest, ArrivalFixesTheFaceOnStockAndWasteOnly) {
    SetTable({});
    Card* a = C("7H");
    // Face up beforehand, so that the stock has something to change on arrival.
    a->Flip(true, false);
    S(14)->AddCard(a);
    EXPECT_FALSE(a->isUp);  // the stock lies face down

    // AddCard is given a loose card: leaving the old stack comes first, so that the card is never
    // in two lists.
    a->RemoveFromCurrentStack();
    S(12)->AddCard(a);
    EXPECT_TRUE(a->isUp);  // a waste pile face up

    a->RemoveFromCurrentStack();
    // Turned down again because the waste left it face up; arriving face down is what tells the
    // tableau's behaviour from the waste's.
    a->Flip(false, false);
    S(3)->AddCard(a);
    EXPECT_FALSE(a->isUp);  // the tableau keeps it
    EXPECT_EQ(a->stack, S(3));
    EXPECT_EQ(a->GetLocalPosition(), (Eng::Vec3{0, 0, 0}));
}

TEST_F(CardsTest, AnimatedAddFliesToTheNextSlot) {
    SetTable({{2, "KS? QH"}});
    Card* j = C("JS");
    // SetTable hid every card outside the given piles, so a card brought in by hand must be shown
    // first.
    j->SetHidden(false);
    j->Flip(true, false);
    S(2)->AddCardWithAnim(j, nullptr, 0.2f);
    EXPECT_EQ(j->GetState(), Card::State::Moving);
    // The card joins the list at once and only its node is still flying, so rules and dumps
    // already see it in place.
    EXPECT_EQ(Dump(2), "KS? QH JS");
    Settle();
    Eng::Vec3 p = j->GetLocalPosition();
    // The slot is the sum of the gaps below the cards beneath: one face-down gap for KS and one
    // full gap for QH, negative because the pile grows downwards.
    EXPECT_FLOAT_EQ(p.y, -(S(2)->faceDwonSpacing + S(2)->spacing));
    EXPECT_FLOAT_EQ(p.z, 1);
    EXPECT_TRUE(j->IsIdel());
}

TEST_F(CardsTest, FlipWithAnimTwiceScoresNothingAndEndsFaceDown) {
    SetTable({{4, "9D? 3S"}});
    Card* c = C("9D");
    // A flip is noted on the latest record, so there must be one first. This entry stands in for
    // the move that would have uncovered 9D; 3S itself stays where it is.
    records_->Add({C("3S")});
    c->FlipWithAnim();
    EXPECT_TRUE(c->isUp);
    EXPECT_EQ(c->GetState(), Card::State::Flip);
    EXPECT_EQ(score_->GetScore(), 5);
    // Still one record: the flip joins the existing move, so that a single undo can take back
    // both.
    ASSERT_EQ(records_->Count(), 1);
    EXPECT_EQ(records_->records[0].flipCards, std::vector<Card*>{c});

    c->FlipWithAnim();
    EXPECT_FALSE(c->isUp);
    // The second flip takes back the 5 points of the first, so turning a card to and fro earns
    // nothing.
    EXPECT_EQ(score_->GetScore(), 0);
}

TEST_F(CardsTest, ClipsReturnTheCardToIdle) {
    SetTable({{0, "4C"}});
    Card* c = C("4C");
    c->Flip(false, false);
    c->FlipUp(true);
    EXPECT_EQ(c->GetState(), Card::State::Flip);
    // 30 frames are half a second of game time, long enough for the clip to end and its event to
    // reset the state.
    Frames(30);  // the show clip ends with OnFlipStop
    EXPECT_TRUE(c->IsIdel());

    c->Shake();
    EXPECT_EQ(c->GetState(), Card::State::Shake);
    Frames(30);
    EXPECT_TRUE(c->IsIdel());
    // The shake must end exactly where it began, or the face would stay offset from its card.
    EXPECT_EQ(c->cardAnimation->node().LocalPosition(), (Eng::Vec3{0, 0, 0}));

    // Turning face down never animates, so it never waits for a clip.
    c->FlipDown(true);
    EXPECT_TRUE(c->IsIdel());
    EXPECT_FALSE(c->isUp);
    EXPECT_TRUE(c->cardBackImage->node().ActiveSelf());
}

TEST_F(CardsTest, QueriesOnEdges) {
    SetTable({{5, "2S? 8H?"}});
    // Out-of-range queries answer with null or -1 instead of failing. GetCardFromTop counts down
    // from the top card at 0, while GetCard and GetIndexOnStack count up from the bottom.
    EXPECT_EQ(S(6)->GetCardFromTop(0), nullptr);
    EXPECT_EQ(S(5)->GetFirstUpCardPos(), -1);
    EXPECT_EQ(S(5)->GetFirstUpCard(), nullptr);
    EXPECT_EQ(S(5)->GetCardFromTop(1), C("2S"));
    EXPECT_EQ(S(5)->GetCardFromTop(2), nullptr);
    EXPECT_EQ(S(5)->GetCard(2), nullptr);
    EXPECT_EQ(C("8H")->GetIndexOnStack(), 1);
    EXPECT_TRUE(C("8H")->IsTopCard());
    EXPECT_TRUE(C("2S")->IsFirstCard());
    EXPECT_FALSE(C("2S")->IsFirstUpCard());
    // KD is in no pile here, so its stack is null and the queries that go through the stack have
    // to cope with that.
    Card* loose = C("KD");
    EXPECT_EQ(loose->GetStackId(), -1);
    EXPECT_FALSE(loose->IsTopCard());
    EXPECT_FALSE(loose->IsFirstCard());
}

// By colour and rank a red seven may go on either black eight. Only the facing differs between
// stacks 1 and 3, so the first refusal can come from nothing else.
TEST_F(CardsTest, TestRefusesAFaceDownTopEvenWhenTheRulesWouldTakeIt) {
    SetTable({{1, "8S?"}, {2, "7H"}, {3, "8C"}});
    EXPECT_FALSE(C("7H")->Test(S(1)));
    EXPECT_TRUE(C("7H")->Test(S(3)));
    C("7H")->Flip(false, false);
    EXPECT_FALSE(C("7H")->Test(S(3)));  // a face-down card goes nowhere
}

TEST_F(CardsTest, SaveStatesAndStackLoad) {
    SetTable({{0, "AS? 2H"}});
    EXPECT_EQ(C("AS")->GetSaveState(), Card::FACED_DOWN);
    EXPECT_EQ(C("2H")->GetSaveState(), Card::FACED_UP);
    // KD was not laid out, and a hidden card is saved with a state of its own, apart from face up
    // and face down.
    EXPECT_EQ(C("KD")->GetSaveState(), Card::INVISBLE);
    C("KD")->Load(Card::FACED_UP);
    EXPECT_EQ(C("KD")->GetSaveState(), Card::FACED_UP);
    C("KD")->Load(7);  // unknown values change nothing
    EXPECT_EQ(C("KD")->GetSaveState(), Card::FACED_UP);

    // A damaged save listing a card in two stacks still leaves it in one list.
    S(3)->Load({CardId("2H"), 99, CardId("KD")});
    // The later load wins: KD leaves stack 3 for stack 4, just as 2H left stack 0 for stack 3. Id
    // 99 is beyond the 52 cards and is skipped.
    S(4)->Load({CardId("KD")});
    EXPECT_EQ(Dump(0), "AS?");
    EXPECT_EQ(Dump(3), "2H");
    EXPECT_EQ(Dump(4), "KD");
    ExpectConsistent();
    // A stack saves ids only, here 0 for AS; the facing is kept by each card's own save state.
    EXPECT_EQ(S(0)->GetSaveData(), std::vector<int32_t>{CardId("AS")});
}

TEST_F(CardsTest, HintAndMagicPositions) {
    SetTable({{0, "KS? QH"}, {6, "5D"}});
    Eng::Vec3 s0 = S(0)->GetLocalPosition();
    // Hint positions include the stack's own position, unlike a card's local position, which is
    // relative to its stack. GetHintPosition gives the slot the card lies in, GetHintCardPosition
    // the next free one.
    Eng::Vec3 hp = C("QH")->GetHintPosition();
    EXPECT_FLOAT_EQ(hp.x, s0.x);
    EXPECT_FLOAT_EQ(hp.y, s0.y - S(0)->faceDwonSpacing);
    Eng::Vec3 next = S(0)->GetHintCardPosition();
    EXPECT_FLOAT_EQ(next.y, s0.y - S(0)->faceDwonSpacing - S(0)->spacing);

    // Left of the middle the wand stands to the right of the card, and the other way round.
    Eng::Vec3 left = C("QH")->GetMagicMovePosition();
    // With the card width of 97 this is 48.5 + 30 = 78.5 to the right of the card's centre. The
    // sign of z tells the side: 1 for right, -1 for left.
    EXPECT_FLOAT_EQ(left.x, s0.x + Card::width / 2.0f + 30);
    EXPECT_FLOAT_EQ(left.y, hp.y + Card::height / 2.0f);
    EXPECT_FLOAT_EQ(left.z, 1);
    Eng::Vec3 right = C("5D")->GetMagicMovePosition();
    EXPECT_FLOAT_EQ(right.x, S(6)->GetLocalPosition().x - Card::width / 2.0f - 30);
    EXPECT_FLOAT_EQ(right.z, -1);
    // A card in no stack has no place on the table and gets this fixed answer.
    EXPECT_EQ(C("AD")->GetMagicMovePosition(), (Eng::Vec3{0, 0, 1}));
}

}  // namespace
}  // namespace table_test

namespace table_test {
namespace {

// The list holds one effect per suit at index suit - 1, and the suit comes from the cards in the
// stack. At 60 frames a second the 0.2 s delay falls between frame 11 (0.183 s) and frame 13
// (0.217 s).
TEST_F(CardsTest, AFoundationPlaysItsSuitsEffectAfterTheDelay) {
    SetTable({{9, "AD 2D"}});
    ASSERT_EQ(S(9)->particleLists.size(), 4u);
    S(9)->PlayOnSiteAnimation(1, 0.2f);
    Frames(11);  // 0.183 s
    for (auto* fx : S(9)->particleLists) EXPECT_FALSE(fx->IsAlive());
    Frames(2);
    EXPECT_TRUE(S(9)->particleLists[3]->IsAlive());  // diamonds are suit 4
    EXPECT_FALSE(S(9)->particleLists[0]->IsAlive());

    S(8)->PlayOnSiteAnimation(2, 0);  // an empty stack does nothing
    Frames(2);
    for (auto* fx : S(8)->particleLists) EXPECT_FALSE(fx->IsAlive());
}

}  // namespace
}  // namespace table_test

namespace table_test {
namespace {

// Without its templates, pictures and clips the table still plays: bare card and stack nodes.
class TableWithoutArtTest : public TableTest {
protected:
    // The root is set before the cards and stacks are made, so everything they try to load from
    // this folder is missing from the start.
    TableWithoutArtTest() : TableTest("/nonexistent-assets") {}
};

TEST_F(TableWithoutArtTest, DealsDrawsFlipsAndShakes) {
    ASSERT_EQ(ShareData::Cards().size(), 52u);
    EXPECT_EQ(C("QS")->cardAnimation, nullptr);
    logic_->NewGame(GameType::Normal, std::chrono::system_clock::now());
    Settle();
    // The seven tableau piles take 1 + 2 + ... + 7 = 28 of the 52 cards.
    EXPECT_EQ(S(14)->GetSize(), 24);
    EXPECT_EQ(game_->OnMainStackTouch(), 1);
    Card* top = S(6)->GetTopCard();
    top->Shake();
    top->FlipDown(false);
    top->FlipWithAnim();
    EXPECT_TRUE(top->isUp);
    S(7)->PlayOnSiteAnimation(1, 0);
    // Settle fails the test if a card is not idle after 600 frames, so this also shows that a
    // shake or flip without a clip to end it leaves no card stuck.
    Settle();
    ExpectConsistent();
}

// The fixture's setup leaves the card width at 97. Reset must restore the static sizes as well as
// drop the objects, or one test's layout would carry over into the next.
TEST_F(CardsTest, ResetStartsAnEmptyRegistry) {
    EXPECT_EQ(Card::width, 97);
    ShareData::Reset();
    EXPECT_TRUE(ShareData::Cards().empty());
    EXPECT_EQ(ShareData::Game(), nullptr);
    EXPECT_EQ(ShareData::GetStack(0), nullptr);
    EXPECT_EQ(Card::width, 90);
    EXPECT_EQ(Stack::DefaultSpacing(), 46.0f);
}

}  // namespace
}  // namespace table_test
