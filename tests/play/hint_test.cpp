// Hints: the requested hint (its modes and refusals, the copied run flying to its destination, the
// stock pointer), the idle hint behind "Setting_AutoHint" with its 12 s timer and endless pulse,
// both stopped by a press; and the click on the table background that reaches the menu bar.
#include <cmath>

#include "engine/Image.h"
#include "play/Hint.h"
#include "play/HintCards.h"
#include "tests/play/play_fixture.h"
#include "ui/UIMenu.h"

namespace play_test {
namespace {

class HintTest : public TableTest {
protected:
    // Whole frames of 1/60 s, as the running game steps.
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60))); }

    // Hint views on the hint layer that are still shown.
    std::vector<HintCards*> ShownViews() const {
        std::vector<HintCards*> out;
        Eng::Node* layer = controller_->hintsParent;
        for (size_t i = 0; i < layer->ChildCount(); ++i) {
            Eng::Node* n = layer->Child(i);
            auto* v = n->GetComponent<HintCards>();
            if (v && !n->IsDestroying() && !v->IsHidden()) out.push_back(v);
        }
        return out;
    }

    static std::vector<std::string> CopyNames(const HintCards* v) {
        std::vector<std::string> out;
        for (size_t i = 0; i < v->cardsTrans->ChildCount(); ++i)
            out.push_back(CardName(v->cardsTrans->Child(i)->GetComponent<Card>()));
        return out;
    }

    static void ExpectAt(const HintCards* v, const Eng::Vec3& p) {
        Eng::Vec3 at = v->node().LocalPosition();
        EXPECT_NEAR(at.x, p.x, 1e-3f);
        EXPECT_NEAR(at.y, p.y, 1e-3f);
    }

    // A spot of the table with no card and no stock under it.
    Eng::Vec2 Empty() const { return {360, 1250}; }
    void TapEmpty() {
        Press(Empty());
        Frame();
        Release(Empty());
    }

    void AutoHintOn() { Kz::KzPlayerPrefs::SetInt(PrefsKey::Setting_AutoHint, 1); }
};

TEST_F(HintTest, RequestIsRefusedAtBadMoments) {
    SetTable({{0, "KS? 5H 4S"}, {1, "6C"}});
    struct Case {
        const char* name;
        std::function<void()> set;
    };
    const Case cases[] = {
        {"no game", [this] { Logic()->SetGameState(GameState::UnStart); }},
        {"game over", [this] { Logic()->SetGameState(GameState::Complete); }},
        {"won", [this] { Logic()->isWin = true; }},
        {"table plays by itself", [this] { Game()->isAutoPlay = true; }},
        {"a requested hint on screen", [this] { ASSERT_EQ(controller_->Hint(), HintMode::MoveCard); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetTable({{0, "KS? 5H 4S"}, {1, "6C"}});
        Game()->isAutoPlay = false;
        controller_->StopAllHint();
        Frame();
        c.set();
        const size_t before = ShownViews().size();
        EXPECT_EQ(controller_->Hint(), HintMode::Undefine);
        EXPECT_EQ(ShownViews().size(), before);
    }
    Game()->isAutoPlay = false;
}

TEST_F(HintTest, RequestedRunFliesToItsDestinationAndEnds) {
    SetTable({{0, "KS? 5H 4S"}, {1, "6C"}});
    const Eng::Vec3 from = C("5H")->GetHintPosition();
    const Eng::Vec3 to = S(1)->GetHintCardPosition();

    ASSERT_EQ(controller_->Hint(), HintMode::MoveCard);
    ASSERT_EQ(ShownViews().size(), 1u);
    HintCards* v = ShownViews()[0];
    EXPECT_EQ(v, controller_->userHint);
    EXPECT_EQ(CopyNames(v), (std::vector<std::string>{"5H", "4S"}));
    // Copies one spacing apart, the frame stretched over the run, the view at the card scale.
    const float d = S(0)->GetSpacing() / Card::Scale();
    EXPECT_NEAR(v->cardsTrans->Child(1)->LocalPosition().y, -d, 1e-3f);
    EXPECT_NEAR(v->hintTrans->Size().y, v->BaseHeight() + d, 1e-3f);
    EXPECT_NEAR(v->hintTrans->LocalPosition().y, (2 - d) / 2, 1e-3f);
    EXPECT_NEAR(v->node().LocalScale().x, Card::Scale(), 1e-6f);
    ExpectAt(v, from);
    // Pictures only: presses reach the table's own cards.
    Eng::Node* raw = nullptr;
    engine_->GetInput().HitTest(Grip(C("5H")), &raw);
    EXPECT_EQ(raw ? raw->GetComponentInParent<Card>() : nullptr, C("5H"));

    Seconds(0.19f);
    ExpectAt(v, from);  // it waits 0.2 s before it flies
    Seconds(0.81f);
    ExpectAt(v, to);
    EXPECT_TRUE(controller_->IsUserHintRunning());
    Seconds(0.3f);
    EXPECT_TRUE(ShownViews().empty());
    EXPECT_EQ(controller_->userHint, nullptr);
    EXPECT_FALSE(controller_->IsUserHintRunning());
    Frame();
    EXPECT_EQ(controller_->hintsParent->ChildCount(), 0u);

    // The table did not change, so asking again shows the same move; nothing was played.
    ASSERT_EQ(controller_->Hint(), HintMode::MoveCard);
    EXPECT_EQ(CopyNames(ShownViews()[0]), (std::vector<std::string>{"5H", "4S"}));
    EXPECT_EQ(DumpAll(), "0: KS? 5H 4S | 1: 6C");
    EXPECT_EQ(Score()->GetStep(), 0);
}

TEST_F(HintTest, OnlyTheStockToTouchPointsAtItAndNothingFoundIsNull) {
    SetTable({{0, "KS"}, {14, "2H? 9C?"}});
    ASSERT_EQ(controller_->Hint(), HintMode::TapStack);
    ASSERT_EQ(ShownViews().size(), 1u);
    HintCards* v = ShownViews()[0];
    ExpectAt(v, S(14)->GetHintCardPosition());
    EXPECT_EQ(v->cardsTrans->ChildCount(), 0u);
    EXPECT_NEAR(v->hintTrans->Size().y, v->BaseHeight(), 1e-3f);
    Seconds(0.69f);
    EXPECT_TRUE(controller_->IsUserHintRunning());
    Seconds(0.01f);
    EXPECT_FALSE(controller_->IsUserHintRunning());
    EXPECT_TRUE(ShownViews().empty());

    SetTable({{0, "KS"}, {1, "KH"}});
    EXPECT_EQ(controller_->Hint(), HintMode::Null);
    EXPECT_FALSE(controller_->IsUserHintRunning());
    EXPECT_TRUE(ShownViews().empty());
}

TEST_F(HintTest, PressHidesTheRequestedHintAndItsEndDoesNotEndTheNextOne) {
    SetTable({{0, "KS? 5H 4S"}, {1, "6C"}});
    ASSERT_EQ(controller_->Hint(), HintMode::MoveCard);
    HintCards* first = controller_->userHint;
    Seconds(0.5f);
    Press(Empty());
    EXPECT_TRUE(first->IsHidden());
    EXPECT_EQ(controller_->userHint, nullptr);
    EXPECT_FALSE(controller_->IsUserHintRunning());
    Frame();
    Release(Empty());

    Seconds(0.1f);
    ASSERT_EQ(controller_->Hint(), HintMode::MoveCard);
    HintCards* second = controller_->userHint;
    // The hidden first view runs out at 1.3 s; the second one stays until its own end.
    Seconds(0.9f);
    EXPECT_EQ(controller_->userHint, second);
    EXPECT_TRUE(controller_->IsUserHintRunning());
    EXPECT_EQ(ShownViews(), std::vector<HintCards*>{second});
    Seconds(0.4f);
    EXPECT_FALSE(controller_->IsUserHintRunning());
}

TEST_F(HintTest, IdleHintComesTwelveSecondsAfterTheLastRelease) {
    AutoHintOn();
    SetTable({{0, "KS? 5H 4S"}, {1, "6C"}});
    TapEmpty();
    Seconds(11.9f);
    EXPECT_EQ(controller_->autoHint, nullptr);
    EXPECT_TRUE(ShownViews().empty());
    Seconds(0.1f);
    ASSERT_NE(controller_->autoHint, nullptr);
    HintCards* v = controller_->autoHint;
    ExpectAt(v, C("5H")->GetHintPosition());
    EXPECT_EQ(v->cardsTrans->ChildCount(), 0u);  // a frame over the run itself

    // The frame fades to transparent white over 1.3 s, then starts again, for as long as it shows.
    const Eng::Color start = v->hintImage->color;
    Seconds(0.65f);
    EXPECT_NEAR(v->hintImage->color.a, start.a / 2, 0.05f);
    Seconds(1.3f);
    EXPECT_NEAR(v->hintImage->color.a, start.a / 2, 0.05f);
    Seconds(1.05f);  // 3 s in all
    EXPECT_EQ(controller_->autoHint, nullptr);
    EXPECT_TRUE(ShownViews().empty());

    // Every 12 s again while the player keeps still.
    Seconds(8.9f);
    EXPECT_EQ(controller_->autoHint, nullptr);
    Seconds(0.1f);
    EXPECT_NE(controller_->autoHint, nullptr);
}

TEST_F(HintTest, IdleTimerDeadlineHoldsForAnyStepping) {
    AutoHintOn();
    SetTable({{0, "KS"}, {14, "2H?"}});
    // Paired cases on both sides of 12 s, in one step or in two uneven ones.
    const std::vector<std::vector<float>> before = {{11.9f}, {6.0f, 5.9f}};
    const std::vector<std::vector<float>> at = {{12.0f}, {11.9f, 0.1f}, {6.0f, 6.0f}};
    for (const auto& steps : before) {
        controller_->StopAllHint();
        controller_->StartAutoHint();
        for (float s : steps) controller_->hintAuto->Update(s);
        EXPECT_EQ(controller_->autoHint, nullptr) << steps.size();
    }
    for (const auto& steps : at) {
        controller_->StopAllHint();
        controller_->StartAutoHint();
        for (float s : steps) controller_->hintAuto->Update(s);
        ASSERT_NE(controller_->autoHint, nullptr) << steps.size();
        // The stock is the only move: it pulses there.
        ExpectAt(controller_->autoHint, S(14)->GetHintCardPosition());
        EXPECT_FLOAT_EQ(controller_->hintAuto->timer, HintAuto::HINT_AUTO_TIMER);
    }
    controller_->StopAllHint();
    controller_->StartAutoHint();
    controller_->hintAuto->Update(12.0f);
    Seconds(2.9f);
    EXPECT_NE(controller_->autoHint, nullptr);
    Seconds(0.1f);
    EXPECT_EQ(controller_->autoHint, nullptr);
}

TEST_F(HintTest, AutomaticHintIsOffByDefault) {
    ASSERT_FALSE(Kz::KzPlayerPrefs::HasKey(PrefsKey::Setting_AutoHint));  // a fresh profile
    SetTable({{0, "KS? 5H 4S"}, {1, "6C"}});
    TapEmpty();
    EXPECT_FALSE(controller_->hintAuto->IsRunning());
    Seconds(30);
    EXPECT_EQ(controller_->autoHint, nullptr);
    // Even a timer that runs out shows nothing while the setting is off.
    controller_->hintAuto->Start();
    controller_->hintAuto->Update(12.0f);
    EXPECT_EQ(controller_->autoHint, nullptr);
    EXPECT_TRUE(ShownViews().empty());
}

TEST_F(HintTest, PressHidesThePulseAndNothingRestartsUntilTheRelease) {
    AutoHintOn();
    SetTable({{0, "KS? 5H 4S"}, {1, "6C"}});
    TapEmpty();
    Seconds(12.0f);
    ASSERT_NE(controller_->autoHint, nullptr);
    HintCards* v = controller_->autoHint;
    Press(Empty());
    EXPECT_TRUE(v->IsHidden());
    EXPECT_EQ(controller_->autoHint, nullptr);
    EXPECT_FALSE(controller_->hintAuto->IsRunning());
    Seconds(20.0f);  // held
    EXPECT_TRUE(ShownViews().empty());
    Release(Empty());
    EXPECT_TRUE(controller_->hintAuto->IsRunning());
    Seconds(12.0f);
    EXPECT_NE(controller_->autoHint, nullptr);

    // A requested hint stops the idle one.
    controller_->StopAllHint();
    controller_->StartAutoHint();
    Seconds(12.0f);
    ASSERT_NE(controller_->autoHint, nullptr);
    ASSERT_EQ(controller_->Hint(), HintMode::MoveCard);
    EXPECT_EQ(controller_->autoHint, nullptr);
    EXPECT_FALSE(controller_->hintAuto->IsRunning());
    EXPECT_EQ(ShownViews(), std::vector<HintCards*>{controller_->userHint});
}

TEST_F(HintTest, ClickBesideEveryCardReachesTheBackgroundTrigger) {
    Eng::Node* bg = game_.scene.background;
    int clicks = 0;
    bg->AddComponent<UIEventTrigger>()->SetClick([&clicks] { ++clicks; });
    Frame();
    SetTable({{0, "KS? 5H 4S"}, {1, "9D"}, {14, "2C?"}});

    TapEmpty();
    EXPECT_EQ(clicks, 1);
    Tap(C("9D"));  // a card, even one with nowhere to go
    Settle();
    TapStock();
    Settle();
    Tap(C("KS"));  // a face-down card
    Settle();
    EXPECT_EQ(clicks, 1);
    // A drag that starts beside the cards is no click.
    Press(Empty());
    Frame();
    MoveTo({Empty().x - 100, Empty().y});
    Frame();
    Release({Empty().x - 100, Empty().y});
    EXPECT_EQ(clicks, 1);
    TapEmpty();
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace play_test
