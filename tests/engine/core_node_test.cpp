// Scene tree: transforms and screen conversion, anchors, reparenting, draw order, lifecycle and
// deferred destruction.
#include <cmath>

#include "engine/Button.h"
#include "engine/Image.h"
#include "tests/engine/core_fixture.h"

using namespace core_test;
using Eng::Node;
using Eng::Vec2;

namespace {

// Runs on the default 720 x 1280 screen, which gives a canvas scale of 1, so canvas units and
// screen pixels have the same size here.
class CoreNodeTest : public CoreTest {};
// 1080 x 1920 is 1.5 times the 720 x 1280 reference in both directions, so a conversion that
// leaves out the canvas scale gives a visibly different result.
class CoreNodeTallTest : public CoreTest {
protected:
    CoreNodeTallTest() : CoreTest(1080, 1920) {}
};

// Compares each axis separately within a tolerance, because values that passed through rotation,
// scale and their inverses do not come back bit for bit.
void ExpectNear(Vec2 a, Vec2 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

// Match 0 takes the width ratio, 1080 / 720 = 1.5, and match 1 the height ratio, 2400 / 1280 =
// 1.875. In between the two are blended geometrically, so 0.5 gives sqrt(1.5 x 1.875), about
// 1.677, and not the average 1.6875. On the turned screen the ratios 1280 / 720 and 720 / 1280 are
// reciprocals, and their geometric mean is 1.
TEST(CoreCanvas, ScaleFollowsScreenAndMatch) {
    struct Case {
        float sw, sh, rw, rh, match, scale;
    } cases[] = {
        {720, 1280, 720, 1280, 0.5f, 1},
        {1080, 1920, 720, 1280, 0.5f, 1.5f},
        {1080, 2400, 720, 1280, 0.0f, 1.5f},
        {1080, 2400, 720, 1280, 1.0f, 1.875f},
        {1080, 2400, 720, 1280, 0.5f, std::sqrt(1.5f * 1.875f)},
        {1280, 720, 720, 1280, 0.5f, 1},  // portrait reference on a turned screen
    };
    for (auto& c : cases) {
        Eng::Canvas cv(c.rw, c.rh, c.match);
        EXPECT_NEAR(cv.ScaleFactorFor(c.sw, c.sh), c.scale, 1e-4f) << c.sw << "x" << c.sh << " match " << c.match;
    }
}

// B's centre goes through every step in turn: (10, 0) doubled and turned by A is (0, 20), A's
// position makes it (100, 220), and the canvas scale gives 150 right and 330 up from the screen
// centre (540, 960). With y counted downwards that is (690, 630).
TEST_F(CoreNodeTallTest, LocalScreenConversionComposesCanvasRotationAndScale) {
    Node* canvas = MakeCanvas();  // scale 1.5 on 1080 x 1920
    Node* a = Box(canvas, "A", 100, 200, 50, 50);
    a->SetLocalRotation(90);
    a->SetLocalScale(2);
    Node* b = Box(a, "B", 10, 0, 20, 10);

    // B sits 2 x 10 units along A's turned x axis (= up), and y up becomes screen y down.
    ExpectNear(b->LocalToScreen({0, 0}), {540 + 1.5f * 100, 1920 - (960 + 1.5f * 220)});
    ExpectNear(canvas->LocalToScreen({0, 0}), {540, 960});
    for (Vec2 p : {Vec2{0, 0}, Vec2{7, -3}, Vec2{-120.5f, 44}})
        ExpectNear(b->ScreenToLocal(b->LocalToScreen(p)), p);
    // The other direction of the round trip ends in screen pixels of up to 1919, where float
    // rounding errors are larger, so the tolerance is doubled.
    for (Vec2 s : {Vec2{0, 0}, Vec2{1079, 1919}, Vec2{333, 777}})
        ExpectNear(b->LocalToScreen(b->ScreenToLocal(s)), s, 2e-3f);

    // B's 20 x 10 rectangle, turned a quarter and doubled, then canvas-scaled: 30 wide, 60 tall.
    const Eng::RectF r = b->ScreenRect();
    EXPECT_NEAR(r.w, 1.5f * 2 * 10, 1e-3f);
    EXPECT_NEAR(r.h, 1.5f * 2 * 20, 1e-3f);
    // The test points are in B's own axes, where the half extents are 10 and 5. (9, 4) is just
    // inside and (11, 0) just outside, although B's x axis runs up the screen.
    EXPECT_TRUE(b->RectContainsScreenPoint(b->LocalToScreen({9, 4})));
    EXPECT_FALSE(b->RectContainsScreenPoint(b->LocalToScreen({11, 0})));
    // A screen movement to the right is a movement along -y in A's turned frame, halved.
    ExpectNear(a->ScreenDeltaToLocal({30, 0}), {0, -10});
}

// The panel stretches with the canvas and keeps fixed margins, 10 left and bottom, 20 right and
// top, so its size is 720 - 30 by 1280 - 30. The corner hangs from the panel's top left: 10 + 5 =
// 15 from the left and 20 + 5 = 25 from the top. The turn must not change these distances.
TEST_F(CoreNodeTest, AnchorsFollowTheParentWhenTheScreenTurns) {
    Node* canvas = MakeCanvas();
    Node* panel = Node::Create("Panel", canvas);
    panel->SetAnchors({0, 0}, {1, 1});
    panel->SetOffsets({10, 10}, {-20, -20});
    Node* corner = Node::Create("Corner", panel);
    corner->SetAnchors({0, 1}, {0, 1});
    corner->SetPivot({0, 1});
    corner->SetSize(100, 50);
    corner->SetAnchoredPosition({5, -5});

    EXPECT_EQ(panel->Size(), (Vec2{690, 1250}));
    Eng::RectF pr = panel->ScreenRect();
    EXPECT_FLOAT_EQ(pr.x, 10);
    EXPECT_FLOAT_EQ(pr.y, 20);
    Eng::RectF cr = corner->ScreenRect();
    EXPECT_FLOAT_EQ(cr.x, 15);
    EXPECT_FLOAT_EQ(cr.y, 25);

    // Width and height swap while the canvas scale stays 1, so the panel becomes 1280 - 30 by 720
    // - 30. No frame runs before the next reads: sizes and rectangles must be current as soon as
    // the screen has turned.
    engine_->GetScreen().SetOrientation(Eng::ScreenOrientation::LandscapeLeft);
    ASSERT_EQ(engine_->GetScreen().Width(), 1280);
    EXPECT_EQ(panel->Size(), (Vec2{1250, 690}));
    cr = corner->ScreenRect();
    EXPECT_FLOAT_EQ(cr.x, 15);
    EXPECT_FLOAT_EQ(cr.y, 25);
    // Local position reads back through the anchors.
    corner->SetLocalPosition(0, 0);
    EXPECT_EQ(corner->LocalPosition(), (Eng::Vec3{0, 0, 0}));
}

// SetParent has two modes. By default it recomputes the local values so that the node stays where
// it is on the screen; with false it keeps the local values and lets the node jump.
TEST_F(CoreNodeTest, SetParentKeepsTheScreenPlaceOrTheLocalValues) {
    Node* canvas = MakeCanvas();
    Node* from = Box(canvas, "From", -100, 50, 0, 0);
    from->SetLocalRotation(30);
    from->SetLocalScale(1.5f);
    Node* to = Box(canvas, "To", 200, -300, 0, 0);
    to->SetLocalScale(0.5f);
    Node* card = Box(from, "Card", 20, -40, 90, 130);

    // A point away from the card's origin is used, so an error in rotation or scale moves it as
    // well as an error in position.
    const Vec2 before = card->LocalToScreen({10, 10});
    card->SetParent(to);
    ExpectNear(card->LocalToScreen({10, 10}), before, 2e-3f);
    EXPECT_NEAR(card->LocalRotation(), 30, 1e-3f);
    // The card's total scale of 1.5 under From must survive under To's 0.5, hence 1.5 / 0.5 = 3.
    // The rotation stays 30 because To is not turned.
    EXPECT_NEAR(card->LocalScale().x, 3, 1e-4f);

    const Eng::Vec3 local = card->LocalPosition();
    card->SetParent(from, false);
    ExpectNear(card->LocalPosition().xy(), local.xy());
    EXPECT_EQ(card->Parent(), from);
    // The local 3 is carried over unchanged, so the card is now drawn at 3 x 1.5 = 4.5 times its
    // size.
    EXPECT_NEAR(card->LocalScale().x, 3, 1e-4f);

    card->SetParent(card);  // refused, logged
    card->SetParent(from->Child(0));
    EXPECT_EQ(card->Parent(), from);
}

// Each picture has its own red value, which serves as its name in the list of drawn items.
TEST_F(CoreNodeTest, DrawOrderIsTreeOrderAndCanvasSortingOrder) {
    Node* canvas = MakeCanvas();
    auto add = [&](Node* parent, const char* name, float red) {
        Node* n = Box(parent, name, 0, 0, 10, 10);
        n->AddComponent<Eng::Image>()->color = {red, 0, 0, 1};
        return n;
    };
    Node* a = add(canvas, "A", 0.1f);
    add(canvas, "B", 0.2f);
    Node* c = add(canvas, "C", 0.3f);
    add(a, "A1", 0.4f);  // drawn right after its parent
    c->SetActive(false);
    Node* over = MakeCanvas();
    add(over, "Over", 0.9f);
    over->GetComponent<Eng::Canvas>()->SetSortingOrder(5);
    Node* under = MakeCanvas();  // created last, but sorted first
    add(under, "Under", 0.8f);
    under->GetComponent<Eng::Canvas>()->SetSortingOrder(-1);

    // Renders directly without running a frame, so changes to the tree and the sorting orders must
    // show up at once. Rounding to one decimal makes the values equal to the float literals they
    // are compared with.
    auto reds = [&] {
        engine_->Render();
        std::vector<float> out;
        for (auto& it : platform_->LastFrame()) out.push_back(std::round(it.color.r * 10) / 10);
        return out;
    };
    EXPECT_EQ(reds(), (std::vector<float>{0.8f, 0.1f, 0.4f, 0.2f, 0.9f}));
    // A moves behind B and C and takes its child A1 along, so 0.1 and 0.4 stay next to each other.
    // C, active again, returns to its old place after B.
    a->SetAsLastSibling();
    c->SetActive(true);
    EXPECT_EQ(reds(), (std::vector<float>{0.8f, 0.2f, 0.3f, 0.1f, 0.4f, 0.9f}));
    EXPECT_EQ(a->GetSiblingIndex(), 2);
}

// A click handler destroys the very button that is calling it. The nodes must stay valid and
// attached until the handler has returned, and are removed before the same frame ends.
TEST_F(CoreNodeTest, DestroyInsideOwnEventIsDeferredToTheEndOfTheFrame) {
    Trace& trace = trace_;
    Node* canvas = MakeCanvas();
    Node* button = Box(canvas, "Button", 0, 0, 100, 100);
    button->AddComponent<Recorder>(&trace, "rec", false);
    button->AddComponent<Eng::Image>();
    Node* child = Box(button, "Child", 0, 0, 10, 10);
    child->AddComponent<Recorder>(&trace, "child", false);
    bool aliveInsideEvent = false;
    button->AddComponent<Eng::Button>()->onClick.Add([&] {
        child->Destroy();  // queued twice over (the parent covers it)
        button->Destroy();
        button->Destroy();
        // Reads both nodes after their Destroy calls, which works only because these calls mark
        // and queue the nodes instead of freeing them.
        aliveInsideEvent = button->IsDestroying() && button->Parent() == canvas && child->IsDestroying();
        trace.push_back("clicked");
    });
    Eng::NodeRef ref(button);
    // Lets the components get through their start-up first, so that the trace cleared next holds
    // only the click and the teardown.
    Frames(1);
    trace.clear();

    engine_->InjectEvent({Eng::PlatformEventType::PointerDown, 360, 640});
    engine_->InjectEvent({Eng::PlatformEventType::PointerUp, 360, 640});
    Frames(1);
    EXPECT_TRUE(aliveInsideEvent);
    EXPECT_FALSE(ref);
    EXPECT_EQ(canvas->ChildCount(), 0u);
    // Children first, each component disabled before it is destroyed, exactly once.
    EXPECT_EQ(trace, (Trace{"clicked", "child:disable", "child:destroy", "rec:disable", "rec:destroy"}));
    // The nodes are gone before this frame's picture is drawn, so the button's image is no longer
    // in it.
    EXPECT_TRUE(platform_->LastFrame().empty());
}

TEST_F(CoreNodeTest, LifecycleFollowsActivityAndDeferredAwakeSeesTheWholeTree) {
    Trace& trace = trace_;
    Node* root = Node::Create("Root", nullptr);
    // Looks down the tree from its own Awake, and so records whether the nodes created after it
    // were already there.
    struct LooksForChild : Eng::Component {
        Trace* t;
        explicit LooksForChild(Trace* tr) : t(tr) {}
        void Awake() override { t->push_back(GetNode()->Find("Part/Leaf") ? "found" : "missing"); }
    };
    {
        // The component is added before Part and Leaf exist. It finds them only because the scope
        // holds back each Awake until it closes; then root's component goes first, followed by the
        // leaf's awake and enable.
        Eng::DeferAwake scope;
        root->AddComponent<LooksForChild>(&trace);
        Node* leaf = Node::Create("Leaf", Node::Create("Part", root));
        leaf->AddComponent<Recorder>(&trace, "leaf");
        EXPECT_TRUE(trace.empty());
    }
    EXPECT_EQ(trace, (Trace{"found", "leaf:awake", "leaf:enable"}));
    trace.clear();

    // Start is not part of waking up: it comes with the next frame.
    Frames(1);
    EXPECT_EQ(trace, (Trace{"leaf:start"}));
    trace.clear();
    // Only a change of the effective activity is reported. The repeated call and switching off
    // Part below an inactive root add nothing, which leaves a single disable.
    root->SetActive(false);
    root->SetActive(false);
    Frames(1);
    root->Find("Part")->SetActive(false);
    root->SetActive(true);  // Part stays inactive: no enable
    EXPECT_EQ(trace, (Trace{"leaf:disable"}));
    EXPECT_FALSE(root->Find("Part/Leaf")->ActiveInHierarchy());
    root->Find("Part")->SetActive(true);
    EXPECT_EQ(trace.back(), "leaf:enable");

    root->Find("Part/Leaf")->SetTag("GameTable");
    EXPECT_EQ(Node::FindWithTag("GameTable"), root->Find("Part/Leaf"));
    // FindWithTag skips nodes that are inactive through a parent, while Find by path still reaches
    // them, as the lookups of Part/Leaf above rely on.
    root->Find("Part")->SetActive(false);
    EXPECT_EQ(Node::FindWithTag("GameTable"), nullptr);
    EXPECT_EQ(root->Find("Part/Nope"), nullptr);
}

}  // namespace
