// Toggles and exclusive toggle groups.
#include "engine/Image.h"
#include "engine/Toggle.h"
#include "tests/engine/core_fixture.h"

using namespace core_test;
using Eng::Node;
using Eng::Toggle;

namespace {

// Three toggles in one group, the first of them on. Every change of any toggle goes into one
// shared log as its index with + or -, so the order of reports across toggles can be checked.
class CoreToggleTest : public CoreTest {
protected:
    CoreToggleTest() {
        Node* canvas = MakeCanvas();
        Node* box = Node::Create("Group", canvas);
        group_ = box->AddComponent<Eng::ToggleGroup>();
        for (int i = 0; i < 3; ++i) {
            // Centres 200 apart and 100 wide, so a tap hits just one of them.
            Node* n = Box(box, "T", -200.0f + 200 * i, 0, 100, 100);
            n->AddComponent<Eng::Image>();
            Toggle* t = n->AddComponent<Toggle>();
            t->SetGraphic(Node::Create("Check", n));
            t->SetGroup(group_);
            t->onValueChanged.Add([this, i](bool on) { log_.push_back(std::to_string(i) + (on ? "+" : "-")); });
            toggles_.push_back(t);
        }
        // Set silently, so the log starts empty and holds only what the test itself causes.
        toggles_[0]->SetIsOnWithoutNotify(true);
    }
    // Press and release at the same point make a click, and no frame needs to run in between.
    void Tap(int i) {
        const Eng::Vec2 p = toggles_[i]->GetNode()->LocalToScreen({0, 0});
        engine_->GetInput().PointerDown(p.x, p.y);
        engine_->GetInput().PointerUp(p.x, p.y);
    }
    Eng::ToggleGroup* group_;
    std::vector<Toggle*> toggles_;
    Trace log_;
};

TEST_F(CoreToggleTest, GroupKeepsExactlyOneOn) {
    EXPECT_EQ(group_->ActiveToggle(), toggles_[0]);
    EXPECT_TRUE(toggles_[0]->GraphicNode()->ActiveSelf());
    EXPECT_FALSE(toggles_[1]->GraphicNode()->ActiveSelf());

    Tap(1);  // the old one turns off first, then the new one reports
    EXPECT_EQ(log_, (Trace{"0-", "1+"}));
    EXPECT_EQ(group_->ActiveToggle(), toggles_[1]);
    EXPECT_FALSE(toggles_[0]->IsOn());
    EXPECT_TRUE(toggles_[1]->GraphicNode()->ActiveSelf());

    // While allowSwitchOff is false the group refuses to lose its last active toggle, by tap or by
    // code, and nothing is reported: the log keeps its two entries.
    Tap(1);  // the one that is on stays on
    toggles_[1]->SetIsOn(false);
    EXPECT_EQ(log_.size(), 2u);
    EXPECT_TRUE(toggles_[1]->IsOn());

    group_->allowSwitchOff = true;
    Tap(1);
    EXPECT_EQ(log_.back(), "1-");
    EXPECT_FALSE(group_->AnyTogglesOn());

    toggles_[2]->SetInteractable(false);
    Tap(2);
    EXPECT_FALSE(toggles_[2]->IsOn());
}

// A destroyed toggle leaves its group's list, and a destroyed group clears the reference its
// toggles hold. The loose toggle lives outside the group's node, so it outlives the group.
TEST_F(CoreToggleTest, EitherSideMayBeDestroyedFirst) {
    toggles_[2]->GetNode()->Destroy();
    Frames(1);
    EXPECT_EQ(group_->Toggles().size(), 2u);
    group_->GetNode()->Destroy();  // the group's node holds the toggles too
    Toggle* loose = Box(&engine_->Root(), "Loose", 0, 0, 10, 10)->AddComponent<Toggle>();
    auto* g2 = Node::Create("G2", nullptr)->AddComponent<Eng::ToggleGroup>();
    loose->SetGroup(g2);
    g2->GetNode()->Destroy();
    Frames(1);
    EXPECT_EQ(loose->Group(), nullptr);
    // Switching on consults the group if there is one, so this must work after the group is gone.
    loose->SetIsOn(true);
    EXPECT_TRUE(loose->IsOn());
}

}  // namespace
