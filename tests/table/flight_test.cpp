// Cards in the air: every card that flies (a refused drop going back, a move, an undo into the
// waste fan, the deal) and every dragged card is drawn above the whole table with a lift shadow,
// and lands in its stack exactly where the stack lays it out, with the stack's own shadows back.
#include <functional>

#include "tests/table/TableFixture.h"

namespace table_test {
namespace {

class FlightTest : public TableTest {
protected:
    // Every node of the scene in drawing order (a parent before its children, siblings in order).
    std::vector<const Eng::Node*> DrawOrder() const {
        std::vector<const Eng::Node*> out;
        std::function<void(const Eng::Node*)> walk = [&](const Eng::Node* n) {
            out.push_back(n);
            for (const auto& c : n->Children()) walk(c.get());
        };
        walk(&engine_->Root());
        return out;
    }
    static int IndexOf(const std::vector<const Eng::Node*>& order, const Eng::Node* n) {
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i] == n) return static_cast<int>(i);
        return -1;
    }
    // Each card in `air` is drawn after every other shown card and after every stack's outline.
    void ExpectAboveTheTable(const std::vector<Card*>& air) const {
        const auto order = DrawOrder();
        for (Card* f : air) {
            SCOPED_TRACE("card " + CardName(f));
            const int at = IndexOf(order, f->GetNode());
            for (Card* c : ShareData::Cards()) {
                if (c->IsHidden() || std::find(air.begin(), air.end(), c) != air.end()) continue;
                EXPECT_GT(at, IndexOf(order, c->GetNode())) << "drawn under " << CardName(c);
            }
            for (Stack* s : ShareData::Stacks()) EXPECT_GT(at, IndexOf(order, s->GetNode())) << "stack " << s->id;
            EXPECT_TRUE(f->shadow->ActiveInHierarchy()) << "a lifted card casts a shadow";
        }
    }
    std::vector<Card*> Moving() const {
        std::vector<Card*> out;
        for (Card* c : ShareData::Cards())
            if (!c->IsHidden() && c->GetState() == Card::State::Moving) out.push_back(c);
        return out;
    }
    // After the flights: each listed card sits in its stack's holder at the stack's own slot, and
    // only a pile's bottom card shows a shadow.
    void ExpectLanded() {
        for (Stack* s : ShareData::Stacks()) {
            for (size_t i = 0; i < s->cardList.size(); ++i) {
                Card* c = s->cardList[i];
                SCOPED_TRACE("card " + CardName(c) + " on stack " + std::to_string(s->id));
                EXPECT_EQ(c->node().Parent(), s->cardHolder);
                EXPECT_EQ(c->shadow->ActiveSelf(), i == 0);
            }
        }
    }

    const std::vector<std::pair<int, std::string>> piles_ = {
        {0, "KS? 5H"}, {1, "9C"}, {2, "QD? 8S"}, {3, "4C"}, {4, "JH"}, {5, "10S? 7D"}, {6, "6C"},
        {11, "3D"}, {14, "2S? AH?"}};
};

TEST_F(FlightTest, ARefusedDropFliesBackOverTheColumnsToItsRight) {
    SetTable(piles_);
    Card* card = C("5H");
    const Eng::Vec3 home = card->GetLocalPosition();
    run_->Add(card, Eng::Vec2{100, 700});
    run_->SetMoveStarted(true);
    ExpectAboveTheTable({card});  // dragged
    run_->Move(Eng::Vec2{500, 0});
    Frame();
    run_->ReturnBack();
    Frames(6);
    ASSERT_EQ(Moving(), std::vector<Card*>{card});
    ExpectAboveTheTable({card});
    Settle();
    EXPECT_EQ(card->GetLocalPosition(), (Eng::Vec3{0, home.y, 0}));
    ExpectLanded();
}

TEST_F(FlightTest, MovesUndoIntoTheFanAndTheDealFlyAboveTheTable) {
    struct Case {
        const char* name;
        std::function<void()> start;
    } cases[] = {
        {"a run played onto a column", [this] {
             ShareData::MoveToStack(std::vector<Card*>{C("8S")}, S(4), true, 0.3f);
         }},
        {"a card sent back into the waste fan", [this] {
             ShareData::MoveToStack(C("6C"), S(11), ShareData::OPTION_UNDO, true, 0.3f);
         }},
        {"the deal", [this] {
             std::string deck;
             for (int id = 0; id < 52; ++id) {
                 std::string name = CardName(ShareData::GetCard(id));
                 if (name.back() != '?') name += '?';
                 deck += name + " ";
             }
             SetTable({{14, deck}});
             game_->DealCards();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetTable(piles_);
        c.start();
        Frames(4);
        const auto air = Moving();
        ASSERT_FALSE(air.empty());
        ExpectAboveTheTable(air);
        Settle();
        ExpectLanded();
        ExpectConsistent();
    }
}

TEST_F(FlightTest, AFlightLandsWhereALaterLayoutPutsItsCard) {
    // The pile is laid out again while the card is in the air: it lands on the new slot.
    SetTable(piles_);
    ShareData::MoveToStack(std::vector<Card*>{C("8S")}, S(4), ShareData::OPTION_NO_RECORD, true, 0.3f);
    Frames(3);
    Stack::DefaultSpacing() = 30;
    S(4)->UpdateSpacing();
    ASSERT_FLOAT_EQ(S(4)->GetSpacing(), 30);
    Settle();
    EXPECT_EQ(C("8S")->node().Parent(), S(4)->cardHolder);
    EXPECT_EQ(C("8S")->GetLocalPosition(), (Eng::Vec3{0, -30, 1}));
}

}  // namespace
}  // namespace table_test
