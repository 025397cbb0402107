// Pointer input: click versus drag by the threshold, release before drag-end, the topmost
// target, blocking graphics, canvas order, one pointer, and the injected path.
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "tests/engine/core_fixture.h"

using namespace core_test;
using Eng::Node;

namespace {

class CoreInputTest : public CoreTest {
protected:
    CoreInputTest() { canvas_ = MakeCanvas(); }
    // A 100 x 100 node centred on the screen with a recorder.
    Recorder* Target(Node* parent, const char* name, float x = 0, float y = 0) {
        Node* n = Box(parent, name, x, y, 100, 100);
        return n->AddComponent<Recorder>(&trace_, name);
    }
    Eng::Input& In() { return engine_->GetInput(); }
    Node* canvas_;
};

TEST_F(CoreInputTest, ClickOrDragDependsOnTheThreshold) {
    Target(canvas_, "t");
    struct Case {
        float threshold, dx;
        Trace expected;
    } cases[] = {
        {10, 0, {"t:down", "t:up", "t:click"}},
        {10, 9.9f, {"t:down", "t:up", "t:click"}},
        {10, 10, {"t:down", "t:begin", "t:drag", "t:drag", "t:up", "t:end"}},
        {0, 0.5f, {"t:down", "t:begin", "t:drag", "t:drag", "t:up", "t:end"}},
        {0, 0, {"t:down", "t:up", "t:click"}},
    };
    for (auto& c : cases) {
        trace_.clear();
        In().SetDragThreshold(c.threshold);
        In().PointerDown(360, 640);
        In().PointerMove(360 + c.dx, 640);
        In().PointerMove(360 + c.dx / 2, 640);  // back towards the press: a drag only if begun
        In().PointerUp(360 + c.dx / 2, 640);
        EXPECT_EQ(trace_, c.expected) << "threshold " << c.threshold << " move " << c.dx;
    }
}

TEST_F(CoreInputTest, DragEventsCarryPositionsAndDeltasAndEndAfterTheRelease) {
    Recorder* r = Target(canvas_, "t");
    trace_.clear();
    In().SetDragThreshold(5);
    In().PointerDown(350, 630);
    In().PointerMove(353, 630);  // under the threshold
    In().PointerMove(360, 640);
    EXPECT_EQ(r->last.delta, (Eng::Vec2{7, 10}));
    EXPECT_EQ(r->last.pressPosition, (Eng::Vec2{350, 630}));
    EXPECT_TRUE(r->last.dragging);
    EXPECT_EQ(r->last.target, r->GetNode());
    // Leaving the target while dragging keeps the events on it; no click at the end.
    In().PointerMove(700, 100);
    EXPECT_EQ(r->last.hit, nullptr);
    In().PointerUp(700, 100);
    EXPECT_EQ(trace_, (Trace{"t:down", "t:begin", "t:drag", "t:drag", "t:up", "t:end"}));
    EXPECT_EQ(r->last.position, (Eng::Vec2{700, 100}));
    EXPECT_FALSE(In().IsPressed());
}

TEST_F(CoreInputTest, TopmostTargetWinsAndGraphicsBlockOrBubble) {
    Target(canvas_, "back");
    Recorder* front = Target(canvas_, "front");
    auto tap = [&](float x, float y) {
        trace_.clear();
        In().PointerDown(x, y);
        In().PointerUp(x, y);
        return trace_.empty() ? std::string("none") : trace_.front();
    };
    EXPECT_EQ(tap(360, 640), "front:down");
    canvas_->Find("back")->SetAsLastSibling();
    EXPECT_EQ(tap(360, 640), "back:down");
    canvas_->Find("back")->SetActive(false);
    EXPECT_EQ(tap(360, 640), "front:down");

    // A child picture of the target passes the press up to it; PointerEvent::hit names it.
    Node* icon = Box(front->GetNode(), "icon", 40, 0, 40, 40);
    icon->AddComponent<Eng::Image>();
    EXPECT_EQ(tap(360 + 40, 640), "front:down");
    EXPECT_EQ(front->last.pressHit, icon);
    // A raycast picture with no handler on top blocks what lies under it; a non-raycast one
    // does not.
    Node* veil = Box(canvas_, "veil", 0, 0, 720, 1280);
    auto* img = veil->AddComponent<Eng::Image>();
    EXPECT_EQ(tap(360, 640), "none");
    img->raycastTarget = false;
    EXPECT_EQ(tap(360, 640), "front:down");
    EXPECT_EQ(tap(10, 10), "none");

    // A later canvas with a higher sorting order lies on top; a lower one underneath.
    Node* ads = MakeCanvas();
    ads->GetComponent<Eng::Canvas>()->SetSortingOrder(-1);
    Target(ads, "ad");
    EXPECT_EQ(tap(360, 640), "front:down");
    ads->GetComponent<Eng::Canvas>()->SetSortingOrder(10);
    EXPECT_EQ(tap(360, 640), "ad:down");
}

TEST_F(CoreInputTest, OnePointerAndReleaseElsewhereIsNoClick) {
    Target(canvas_, "a", -200, 0);
    Target(canvas_, "b", 200, 0);
    trace_.clear();
    In().PointerDown(160, 640);  // a
    In().PointerDown(560, 640);  // second pointer: ignored
    In().PointerUp(560, 640);    // released over b, no drag: up to a, no click
    EXPECT_EQ(trace_, (Trace{"a:down", "a:up"}));
}

TEST_F(CoreInputTest, InjectedEventsTakeThePlatformPathAndButtonsClick) {
    Node* n = Box(canvas_, "button", 0, 0, 200, 80);
    auto* img = n->AddComponent<Eng::Image>();
    auto* button = n->AddComponent<Eng::Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    engine_->InjectEvent({Eng::PlatformEventType::PointerDown, 360, 640});
    Frames(1);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(img->StateTint(), button->pressedTint);
    platform_->PushEvent({Eng::PlatformEventType::PointerUp, 360, 640});
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(img->StateTint(), button->normalTint);

    button->interactable = false;
    In().PointerDown(360, 640);
    In().PointerUp(360, 640);
    EXPECT_FALSE(button->Press());
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(img->StateTint(), button->disabledTint);
}

}  // namespace
