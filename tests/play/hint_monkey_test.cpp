// Random input with automatic hints on: presses, drags and releases anywhere, stock touches, hint
// requests, magic-wand uses, undos and new deals in any order. After every frame each card lies in
// one stack's list, at most one requested and one automatic hint are shown, and the magic move
// never leaves the table playing by itself; once the pointer is up and time passes, every hint
// view is gone.
#include <numeric>
#include <random>

#include "play/HintCards.h"
#include "play/MagicMove.h"
#include "tests/play/play_fixture.h"

namespace play_test {
namespace {

class HintMonkeyTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        Kz::KzPlayerPrefs::SetInt(PrefsKey::Setting_AutoHint, 1);
        Hooks().fetchDeal = [this](GameType, int32_t, const DateTime&) {
            std::vector<int32_t> deck(52);
            std::iota(deck.begin(), deck.end(), 0);
            std::shuffle(deck.begin(), deck.end(), rng_);
            return std::optional<DealInfo>(DealInfo{1000, deck, true});
        };
    }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    Eng::Vec2 RandomPoint() {
        return {static_cast<float>(Pick(720)), static_cast<float>(Pick(1280))};
    }
    Eng::Vec2 RandomCardPoint() {
        std::vector<Card*> shown;
        for (Card* c : ShareData::Cards())
            if (!c->IsHidden() && c->stack) shown.push_back(c);
        return shown.empty() ? RandomPoint() : Grip(shown[Pick(static_cast<int>(shown.size()))]);
    }

    int ShownViews() const {
        int n = 0;
        Eng::Node* layer = controller_->hintsParent;
        for (size_t i = 0; i < layer->ChildCount(); ++i) {
            auto* v = layer->Child(i)->GetComponent<HintCards>();
            if (v && !layer->Child(i)->IsDestroying() && !v->IsHidden()) ++n;
        }
        return n;
    }

    void Check(int step) {
        std::vector<int> seen(52, 0);
        for (Stack* s : ShareData::Stacks())
            for (Card* c : s->GetCards()) {
                ++seen[c->Id];
                ASSERT_EQ(c->stack, s) << "step " << step;
            }
        for (int id = 0; id < 52; ++id) ASSERT_EQ(seen[id], 1) << "step " << step << ": card " << id;
        ASSERT_LE(ShownViews(), 2) << "step " << step;
        autoPlayFrames_ = Game()->isAutoPlay ? autoPlayFrames_ + 1 : 0;
        ASSERT_LT(autoPlayFrames_, 40 * 60) << "step " << step << ": the table plays by itself forever";
    }

    std::mt19937 rng_{20240612};
    int autoPlayFrames_ = 0;
};

TEST_F(HintMonkeyTest, HintsAndTheWandUnderRandomInput) {
    Post(MsgType::UI_Menu_NewGame);
    int wands = 0, hints = 0;
    Eng::Input& in = engine_->GetInput();
    for (int step = 0; step < 6000 && !HasFatalFailure(); ++step) {
        const int roll = Pick(100);
        if (roll < 22) {
            if (!in.IsPressed()) Press(Pick(6) ? RandomCardPoint() : RandomPoint());
        } else if (roll < 36) {
            if (in.IsPressed()) MoveTo(Pick(2) ? RandomCardPoint() : RandomPoint());
        } else if (roll < 56) {
            if (in.IsPressed()) Release(in.PointerPosition());
        } else if (roll < 63) {
            if (!in.IsPressed()) TapStock();
        } else if (roll < 73) {
            Post(MsgType::UI_Menu_Hit);
            hints += controller_->IsUserHintRunning();
        } else if (roll < 78) {
            Post(MsgType::UI_MagicWand_VideoUse);
            wands += controller_->magicMove && controller_->magicMove->IsAnimating();
        } else if (roll < 81) {
            Post(MsgType::UI_Menu_Undo);
        } else if (roll < 82) {
            Post(MsgType::UI_Menu_NewGame);
        } else {
            for (int i = 1 + Pick(60); i > 0 && !HasFatalFailure(); --i) {
                Frame();
                Check(step);
            }
        }
        Frame();
        Check(step);
    }
    if (in.IsPressed()) Release(in.PointerPosition());
    controller_->StopAllHint();
    for (int i = 0; i < 20 * 60; ++i) Frame();
    EXPECT_FALSE(Game()->isAutoPlay);
    EXPECT_EQ(ShownViews(), 0);
    EXPECT_EQ(controller_->userHint, nullptr);
    EXPECT_EQ(controller_->autoHint, nullptr);
    // Only the wand may stay on the hint layer.
    EXPECT_LE(controller_->hintsParent->ChildCount(), 1u);
    EXPECT_GT(hints, 0);
    std::printf("hint monkey: %d hints shown, %d wand gestures\n", hints, wands);
}

}  // namespace
}  // namespace play_test
