// Tweens: easing end values, exact arrival on the frame of the deadline, completion callbacks,
// delays, kills, loops, and death with the node.
#include "engine/Image.h"
#include "engine/Tween.h"
#include "tests/engine/core_fixture.h"

using namespace core_test;
using Eng::Ease;
using Eng::Node;
using Eng::Tween;

namespace {

// Drives tweens by running the engine for a counted number of frames and reading the node between
// them. A frame lasts 1/60 s, so durations turn into frame counts: 0.1 s is 6 frames, 0.3 s is 18.
// Tweens start through the static Tween calls on a node or its image, step inside Frames, and are
// held by one TweenManager, whose Count shows whether anything was left behind. The curve test
// needs no engine.
class CoreTweenTest : public CoreTest {};

TEST(CoreEase, EveryCurveStartsAtZeroAndEndsAtOne) {
    const Ease all[] = {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                        Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InBack, Ease::OutBack};
    for (Ease e : all) {
        EXPECT_FLOAT_EQ(Eng::EaseValue(e, 0), 0) << int(e);
        EXPECT_FLOAT_EQ(Eng::EaseValue(e, 1), 1) << int(e);
        EXPECT_FLOAT_EQ(Eng::EaseValue(e, 2), 1) << int(e);  // clamped
    }
    // OutQuad is 1 - (1 - t)^2, so 0.5 gives 1 - 0.25; OutCubic cubes the remainder, giving 1 -
    // 0.125.
    EXPECT_FLOAT_EQ(Eng::EaseValue(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Eng::EaseValue(Ease::OutCubic, 0.5f), 0.875f);
    EXPECT_FLOAT_EQ(Eng::EaseValue(Ease::InOutQuad, 0.5f), 0.5f);
    EXPECT_GT(Eng::EaseValue(Ease::OutBack, 0.7f), 1.0f);  // overshoots
    EXPECT_LT(Eng::EaseValue(Ease::InBack, 0.2f), 0.0f);
}

TEST_F(CoreTweenTest, ArrivesExactlyOnTheDeadlineFrameThenCallsBackOnce) {
    Node* card = Box(&engine_->Root(), "Card", 10, 20, 90, 130);
    int done = 0;
    // Filled inside the callback, so it proves that the end value is written before the callback
    // runs, not after it.
    Eng::Vec3 seenAtCallback;
    Tween::MoveLocal(card, {100, -46, 1}, 0.3f, Ease::OutCubic).OnComplete([&] {
        ++done;
        seenAtCallback = card->LocalPosition();
    });
    // Progress is 17/18 here, which OutCubic lifts to 1 - (1/18)^3, about 0.9998: close to the
    // end, but not there.
    Frames(17);  // 0.2833 s
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(Tween::IsTweening(card));
    EXPECT_LT(card->LocalPosition().x, 100);
    EXPECT_GT(card->LocalPosition().x, 90);  // eased: almost there
    Frames(1);  // 0.3 s
    EXPECT_EQ(done, 1);
    EXPECT_EQ(seenAtCallback, (Eng::Vec3{100, -46, 1}));
    EXPECT_FALSE(Tween::IsTweening(card));
    Frames(30);
    EXPECT_EQ(done, 1);
}

TEST_F(CoreTweenTest, DelayStartsFromTheValueAtTheEndOfTheDelay) {
    Node* n = Box(&engine_->Root(), "N", 0, 0, 1, 1);
    // At the half-way check the start value decides: from 30 the tween reads 30 + 30 * 0.5 = 45,
    // while a start taken at creation (0) would read 30.
    auto h = Tween::MoveLocalX(n, 60, 0.1f, Ease::Linear).SetDelay(0.2f);
    Frames(6);
    n->SetLocalPosition(30, 5);  // moved during the delay: the tween starts from here
    Frames(6);                   // delay over at frame 12
    EXPECT_FLOAT_EQ(n->LocalPosition().x, 30);
    Frames(3);                   // half way (0.05 s of 0.1 s)
    EXPECT_NEAR(n->LocalPosition().x, 45, 1e-3f);
    EXPECT_FLOAT_EQ(n->LocalPosition().y, 5);
    Frames(3);
    EXPECT_FALSE(h.IsActive());
    EXPECT_FLOAT_EQ(n->LocalPosition().x, 60);
}

TEST_F(CoreTweenTest, KillStopsOrCompletesAndAHandleOutlivesItsTween) {
    Node* n = Box(&engine_->Root(), "N", 0, 0, 1, 1);
    auto* img = n->AddComponent<Eng::Image>();
    int completed = 0;
    auto rot = Tween::Rotate(n, 90, 1).OnComplete([&] { ++completed; });
    Tween::Fade(img, 0, 1).OnComplete([&] { ++completed; });
    Tween::Color(img, {1, 0, 0, 0}, 1);
    Frames(3);
    // The fade and the colour tween act on the image, yet killing by node finds them along with
    // the rotation.
    EXPECT_EQ(Tween::Kill(n), 3);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(rot.IsActive());
    // The handle's tween is dead, so neither this callback nor the completing kill may fire; the
    // count of exactly 1 further down depends on it.
    rot.OnComplete([&] { ++completed; }).SetDelay(1).Kill(true);  // harmless
    EXPECT_GT(n->LocalRotation(), 0);
    EXPECT_LT(n->LocalRotation(), 90);

    Tween::Scale(n, 2, 1).OnComplete([&] { ++completed; });
    // Completing takes effect within the call: the end scale and the callback are checked with no
    // frame run in between.
    Tween::Kill(n, true);
    EXPECT_EQ(n->LocalScale(), (Eng::Vec2{2, 2}));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Eng::Single<Eng::TweenManager>().Count(), 0);
}

TEST_F(CoreTweenTest, OfTwoTweensOfOnePropertyTheNewerWins) {
    Node* n = Box(&engine_->Root(), "N", 0, 0, 1, 1);
    Tween::MoveLocalX(n, 100, 1, Ease::Linear);
    Tween::MoveLocalY(n, 5, 1).Kill();  // leaves a gap before the newest
    Tween::MoveLocalX(n, -50, 0.1f, Ease::Linear);
    // After 0.1 s the older tween alone would put x at 10, so -50 shows which write came last.
    Frames(6);  // both step every frame; the newer one is applied last
    EXPECT_FLOAT_EQ(n->LocalPosition().x, -50);
}

TEST_F(CoreTweenTest, DiesWithItsNodeWithoutCallingBack) {
    Node* n = Box(&engine_->Root(), "N", 0, 0, 1, 1);
    Node* child = Box(n, "Child", 0, 0, 1, 1);
    auto* img = child->AddComponent<Eng::Image>();
    int completed = 0;
    Tween::MoveLocal(n, {5, 5, 0}, 0.1f).OnComplete([&] { ++completed; });
    auto fade = Tween::Fade(img, 0, 0.1f).OnComplete([&] { ++completed; });
    Frames(2);
    // The fade belongs to the child's image, so it also covers death through a parent. The node
    // pointers must not be used once the next frame has run.
    n->Destroy();
    Frames(1);  // freed at the end of this frame
    EXPECT_FALSE(fade.IsActive());
    Frames(10);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Eng::Single<Eng::TweenManager>().Count(), 0);
}

TEST_F(CoreTweenTest, YoyoLoopsAndChainsStartedFromCallbacks) {
    Node* n = Box(&engine_->Root(), "N", 0, 0, 1, 1);
    // One leg is 30 frames: 1 to 0, then back from 0 to 1, so frame 45 reads 0.5 on the way up.
    auto pulse = Tween::Value(n, 1, 0, 0.5f, [&](float v) { n->SetLocalScale(v); }, Ease::Linear).SetLoops(-1, true);
    Frames(30);
    EXPECT_FLOAT_EQ(n->LocalScale().x, 0);
    Frames(15);
    EXPECT_NEAR(n->LocalScale().x, 0.5f, 1e-3f);
    Frames(15);
    EXPECT_NEAR(n->LocalScale().x, 1, 1e-3f);
    EXPECT_TRUE(pulse.IsActive());
    // Endless loops never finish by themselves, so this one is ended by hand.
    pulse.Kill();

    // A callback that starts the next leg: the next leg moves from the next frame on.
    std::vector<float> arrivals;
    Tween::MoveLocalY(n, 10, 0.05f, Ease::Linear).OnComplete([&] {
        arrivals.push_back(n->LocalPosition().y);
        Tween::MoveLocalY(n, 20, 0.05f, Ease::Linear).OnComplete([&] { arrivals.push_back(n->LocalPosition().y); });
    });
    Frames(3);
    EXPECT_EQ(arrivals, (std::vector<float>{10}));
    Frames(3);
    EXPECT_EQ(arrivals, (std::vector<float>{10, 20}));
}

}  // namespace
