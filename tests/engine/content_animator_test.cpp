/*
 * Plays animation clips in small fixed time steps and checks the values they put on nodes and the
 * events they fire. Most tests parse a clip from JSON with MakeClip, start it with Play and
 * advance it with Step, whose frame counter stamps each event recorded through Listen, so order
 * and exact frame are checked together. Two tests load clips from asset files instead: in one the
 * engine's own frame moves the animator, in the other the card clips are held to their lengths and
 * events. Malformed input goes straight to the parser, since MakeClip treats a warning as a
 * failure.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Animator.h"
#include "engine/Image.h"
#include "engine/Template.h"
#include "tests/engine/content_fixture.h"

using Eng::AnimationClip;
using Eng::Animator;
using Eng::Node;
using nlohmann::json;

namespace {

// Steps of 1/16 s add up exactly in float, so "the frame where time reaches t" is unambiguous.
constexpr float kStep = 1.0f / 16;

// For clips that must load without complaint: a warning fails the test but does not stop it, and a
// rejected clip comes back as null.
std::shared_ptr<const AnimationClip> MakeClip(const std::string& text, const std::string& name = "clip") {
    std::string warnings;
    auto clip = AnimationClip::FromJson(json::parse(text), name, &warnings);
    EXPECT_EQ(warnings, "") << text;
    return clip ? std::make_shared<const AnimationClip>(*clip) : nullptr;
}

// The animator sits on the root, so a track with an empty or absent path moves the root and "Face"
// moves the child. The root has to stay declared before the two pointers, because their
// initialisers use it.
class ContentAnimator : public content_test::ContentTest {
protected:
    std::unique_ptr<Node> root = Node::MakeRoot("Card");
    Node* face = root->CreateChild("Face");
    Animator* anim = root->AddComponent<Animator>();
    std::vector<std::string> fired;  // "name@frame"
    int frame = 0;

    // The event name is captured by copy because the handler outlives the argument, while the
    // frame is read through `this` at the moment of firing.
    void Listen(const std::string& event) {
        anim->RegisterEvent(event, [this, event] { fired.push_back(event + "@" + std::to_string(frame)); });
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Counted before the update, so whatever fires in the n-th update is stamped n, and
            // frame n ends at n/16 s.
            ++frame;
            anim->Update(kStep);
        }
    }
};

}  // namespace

TEST_F(ContentAnimator, TracksGiveTheirValuesAtEachTime) {
    auto clip = MakeClip(R"({"length": 0.5, "tracks": [
        {"path": "Face", "property": "position", "keys": [
            {"time": 0, "value": [0, 0]}, {"time": 0.25, "value": [100, -40]}, {"time": 0.5, "value": [100, 0]}]},
        {"path": "", "property": "scale.x", "ease": "step", "keys": [
            {"time": 0, "value": 0.5}, {"time": 0.25, "value": 2}]},
        {"path": "Face", "property": "rotation", "keys": [{"time": 0.125, "value": 90}]}
    ]})");
    // A start away from the keys shows that x and y are overwritten at once, and the 3 shows that
    // z survives.
    face->SetLocalPosition(7, 7, 3);
    ASSERT_TRUE(anim->Play(clip));
    // Applied at once: the first key, z untouched (the track has two channels).
    EXPECT_EQ(face->LocalPosition(), (Eng::Vec3{0, 0, 3}));
    EXPECT_EQ(root->LocalScale(), (Eng::Vec2{0.5f, 1}));
    EXPECT_EQ(face->LocalRotation(), 90);  // one key holds everywhere

    struct Expect {
        int frames;  // cumulative
        Eng::Vec3 position;
        float scaleX;
    };
    // At frame 6 the time is 0.375, halfway from (100, -40) to (100, 0), hence y = -20. The step
    // track holds 0.5 until its key at 0.25 is reached, then jumps to 2 without blending.
    const Expect expected[] = {
        {2, {50, -20, 3}, 0.5f},   // t = 0.125: halfway between the first two keys
        {4, {100, -40, 3}, 2},     // t = 0.25
        {6, {100, -20, 3}, 2},     // t = 0.375
        {8, {100, 0, 3}, 2},       // t = 0.5: the end
        {12, {100, 0, 3}, 2},      // stays at the last values after stopping
    };
    int done = 0;
    for (const auto& e : expected) {
        // The table counts frames from the start, so only the difference is stepped: 2, 2, 2, 2
        // and then 4.
        Step(e.frames - done);
        done = e.frames;
        EXPECT_EQ(face->LocalPosition(), e.position) << "frame " << e.frames;
        EXPECT_EQ(root->LocalScale().x, e.scaleX) << "frame " << e.frames;
    }
    EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(ContentAnimator, EventsFireOnceInTheirFrameThenTheEndCallback) {
    // The events are listed out of time order and must fire in time order; the two that share
    // 0.125 keep their listed order.
    auto clip = MakeClip(R"({"length": 0.25, "events": [
        {"time": 0.25, "name": "End"}, {"time": 0, "name": "Begin"}, {"time": 0.125, "name": "Mid"},
        {"time": 0.125, "name": "Mid2"}]})");
    for (const char* e : {"Begin", "Mid", "Mid2", "End"}) Listen(e);
    int ended = 0;
    std::string endedClip;
    anim->onClipEnd = [&](const std::string& name) { endedClip = name; };
    anim->Play(clip, [&] {
        // Recording the callback in the same list as the events proves that it runs after "End",
        // within the same frame.
        ++ended;
        fired.push_back("onEnd@" + std::to_string(frame));
    });
    EXPECT_TRUE(fired.empty());  // nothing fires inside Play
    // The clip ends at frame 4 (4/16 = 0.25 s); the six frames after it show that nothing fires
    // twice.
    Step(10);
    EXPECT_EQ(fired, (std::vector<std::string>{"Begin@1", "Mid@2", "Mid2@2", "End@4", "onEnd@4"}));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(endedClip, "clip");
    EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(ContentAnimator, ALongFrameFiresEverythingItPassesOnce) {
    auto clip = MakeClip(R"({"length": 0.25, "events": [{"time": 0.1, "name": "A"}, {"time": 0.25, "name": "B"}]})");
    Listen("A");
    Listen("B");
    bool ended = false;
    anim->Play(clip, [&] { ended = true; });
    // Step only advances by kStep, so the frame is counted by hand for this single update of four
    // clip lengths.
    ++frame;
    anim->Update(1.0f);
    EXPECT_EQ(fired, (std::vector<std::string>{"A@1", "B@1"}));
    EXPECT_TRUE(ended);
}

TEST_F(ContentAnimator, LoopsFireEachPassAndNeverEnd) {
    auto clip = MakeClip(R"({"length": 0.25, "loop": true, "events": [{"time": 0.125, "name": "Tick"}],
                            "tracks": [{"property": "rotation", "keys": [{"time": 0, "value": 0}, {"time": 0.25, "value": 40}]}]})");
    Listen("Tick");
    bool ended = false;
    anim->Play(clip, [&] { ended = true; });
    // After two full passes of 0.25 s, 0.1875 s remain, and 0.1875 / 0.25 * 40 gives the 30
    // degrees expected below.
    Step(11);  // t = 0.6875: passes 0.125, 0.375, 0.625
    EXPECT_EQ(fired, (std::vector<std::string>{"Tick@2", "Tick@6", "Tick@10"}));
    EXPECT_FLOAT_EQ(root->LocalRotation(), 30);  // 0.1875 into the pass
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_FALSE(ended);
}

TEST_F(ContentAnimator, StopAndReplayDropTheOldEnd) {
    auto clip = MakeClip(R"({"length": 0.25, "events": [{"time": 0.25, "name": "End"}]})");
    Listen("End");
    int oldEnds = 0, newEnds = 0;
    anim->Play(clip, [&] { ++oldEnds; });
    Step(2);
    anim->Stop();
    Step(8);
    EXPECT_TRUE(fired.empty());
    anim->Play(clip, [&] { ++oldEnds; });
    Step(2);
    // Frame 12 is reached here. A full pass of four frames from zero puts "End" at 16; without the
    // rewind it would come at 14.
    anim->Play(clip, [&] { ++newEnds; });  // rewinds
    Step(3);
    EXPECT_TRUE(fired.empty());
    Step(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"End@16"}));
    EXPECT_EQ(oldEnds, 0);
    EXPECT_EQ(newEnds, 1);
}

TEST_F(ContentAnimator, AHandlerThatReplaysEndsThisPass) {
    auto clip = MakeClip(R"({"length": 0.125, "events": [{"time": 0.125, "name": "Again"}, {"time": 0.125, "name": "Later"}]})");
    int plays = 0, ends = 0;
    anim->RegisterEvent("Again", [&] {
        // The clip lasts two frames, so "Again" fires at frames 2, 4 and 6. The first two calls
        // replace the running pass, which must drop both its "Later" event and its end callback;
        // the third lets the pass finish.
        if (++plays < 3) anim->Play(clip, [&] { ++ends; });
    });
    Listen("Later");
    anim->Play(clip, [&] { ++ends; });
    Step(20);
    EXPECT_EQ(plays, 3);
    EXPECT_EQ(fired, (std::vector<std::string>{"Later@6"}));  // only the pass that was not replaced
    EXPECT_EQ(ends, 1);
}

TEST_F(ContentAnimator, OwnersTakeTheirHandlersBack) {
    auto clip = MakeClip(R"({"length": 0.0625, "events": [{"time": 0.0625, "name": "E"}]})");
    int a = 0, b = 0;
    // Only the addresses matter: they tag the handlers, so that one owner's can be removed while
    // the other's stay on the same event.
    int ownerA = 0, ownerB = 0;
    anim->RegisterEvent("E", [&] { ++a; }, &ownerA);
    anim->RegisterEvent("E", [&] { ++b; }, &ownerB);
    anim->UnregisterEvents(&ownerA);
    anim->Play(clip);
    Step(1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST_F(ContentAnimator, ColourTracksTintTheGraphic) {
    auto* img = face->AddComponent<Eng::Image>();
    auto clip = MakeClip(R"({"tracks": [
        {"path": "Face", "property": "color", "keys": [{"time": 0, "value": "#FF000000"}, {"time": 0.25, "value": [1, 1, 1, 1]}]},
        {"path": "Face", "property": "alpha", "keys": [{"time": 0.5, "value": 0.25}]}]})");
    EXPECT_FLOAT_EQ(clip->length, 0.5f);  // from the last key
    anim->Play(clip);
    // At 0.125 s the colour track is halfway, so green is 0.5. Its alpha would be 0.5 too, but the
    // single alpha key holds 0.25 at every time.
    Step(2);
    EXPECT_FLOAT_EQ(img->color.g, 0.5f);
    EXPECT_FLOAT_EQ(img->color.a, 0.25f);  // the later track overrides alpha
    Step(2);
    EXPECT_EQ(img->color, (Eng::Color{1, 1, 1, 0.25f}));
}

TEST_F(ContentAnimator, MalformedPartsAreSkippedWithAWarning) {
    // Covers members of the wrong type, unknown properties and easings, keys of one track with
    // differing channel counts, negative times and an event beyond the end. Each text must still
    // give a clip, with the trouble reported as a warning.
    const char* bad[] = {
        R"({"loop": 1})",
        R"({"length": -1})",
        R"({"tracks": {}})",
        R"({"tracks": [{"property": "wobble", "keys": [{"time": 0, "value": 1}]}]})",
        R"({"tracks": [{"property": "scale", "keys": [{"time": 0, "value": [1, 2]}, {"time": 1, "value": [1, 2, 3]}]}]})",
        R"({"tracks": [{"property": "scale.x", "keys": [{"time": -1, "value": 1}]}]})",
        R"({"tracks": [{"property": "color", "keys": [{"time": 0, "value": "#12"}]}]})",
        R"({"tracks": [{"property": "rotation", "ease": "bouncy", "keys": [{"time": 0, "value": 1}]}]})",
        R"({"events": [{"time": 0.5}, {"name": "X"}, {"time": "1", "name": "X"}, 3]})",
        R"({"length": 0.1, "events": [{"time": 0.5, "name": "Late"}]})",
    };
    for (const char* text : bad) {
        std::string warnings;
        auto clip = AnimationClip::FromJson(json::parse(text), "bad", &warnings);
        EXPECT_TRUE(clip.has_value()) << text;
        EXPECT_NE(warnings, "") << text;
        for (const auto& e : clip->events) EXPECT_LE(e.time, clip->length) << text;
    }
    // A root that is not an object gives no clip at all.
    for (const char* text : {"[]", "3", "\"clip\"", "null"}) {
        EXPECT_FALSE(AnimationClip::FromJson(json::parse(text), "bad").has_value()) << text;
    }
}

TEST_F(ContentAnimator, MissingClipsFailToPlayAndAreLoggedOnce) {
    EXPECT_FALSE(anim->Play("AM_None"));
    // The repeated attempt must fail in the same way without adding a second log line.
    EXPECT_FALSE(anim->Play("AM_None"));
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(LogCount("Anim/AM_None"), 1);
}

TEST_F(ContentAnimator, TheEngineDrivesATemplatesAnimator) {
    Write("Anim/AM_Slide.json", R"({"length": 0.1, "tracks": [{"property": "position.x",
        "keys": [{"time": 0, "value": 0}, {"time": 0.1, "value": 50}]}], "events": [{"time": 0.1, "name": "Done"}]})");
    Node* n = Eng::Template::BuildFromText(R"({"components": [{"type": "animator", "clips": ["AM_Slide"]}]})",
                                           nullptr, "Slider");
    ASSERT_NE(n, nullptr);
    auto* a = n->GetComponent<Animator>();
    int done = 0;
    a->RegisterEvent("Done", [&] { ++done; });
    ASSERT_TRUE(a->Play("AM_Slide"));
    // Ten frames of 1/60 s pass the clip's 0.1 s, so the event has fired and the last key holds.
    for (int i = 0; i < 10; ++i) engine_->Frame(1 / 60.f);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(n->LocalPosition().x, 50);
}

// The game's card clips: the flip ends with "OnFlipStop", the shake with "OnShakeStop"; without
// those the card never returns to Idle.
TEST_F(ContentAnimator, CardClipsEndWithTheirEvents) {
    // Replaces the fixture's temporary folder, so that the clips under test are the project's own
    // assets.
    Eng::Single<Eng::Resources>().SetRoot(SOL_SOURCE_DIR "/assets");
    struct Case {
        const char* clip;
        const char* event;
        float minLength, maxLength;
    };
    const Case cases[] = {
        {"AM_Card_Show", "OnFlipStop", 0.1f, 0.4f},
        {"AM_Card_Shake", "OnShakeStop", 0.15f, 0.5f},
    };
    for (const auto& c : cases) {
        auto clip = Eng::Single<Eng::ClipLibrary>().Get(c.clip);
        ASSERT_NE(clip, nullptr) << c.clip;
        EXPECT_GE(clip->length, c.minLength) << c.clip;
        EXPECT_LE(clip->length, c.maxLength) << c.clip;
        EXPECT_FALSE(clip->loop);
        int events = 0;
        // Stays negative if the event never fires, which then fails the time check as well.
        float firedAt = -1;
        float t = 0;
        anim->RegisterEvent(c.event, [&] { ++events, firedAt = t; });
        ASSERT_TRUE(anim->Play(c.clip));
        // One second in all, twice the longest length allowed above, so the clip has ended when
        // the loop is done.
        for (int i = 0; i < 60; ++i) {
            // Advanced before the update, so the handler reads the time at the end of its frame. A
            // clip of 0.11 s would fire in the seventh frame, at about 0.1167, which is within one
            // frame of its length.
            t += 1 / 60.f;
            anim->Update(1 / 60.f);
        }
        EXPECT_EQ(events, 1) << c.clip;
        EXPECT_GE(firedAt, clip->length - 1e-4f) << c.clip;
        EXPECT_LT(firedAt, clip->length + 1 / 60.f) << c.clip;
        // The face is back at rest: full width, no offset.
        EXPECT_FLOAT_EQ(root->LocalScale().x, 1) << c.clip;
        EXPECT_NEAR(root->LocalPosition().x, 0, 1e-4f) << c.clip;
    }
    // The flip starts edge-on.
    anim->Play("AM_Card_Show");
    // No update is needed, since Play applies the first keys at once.
    EXPECT_FLOAT_EQ(root->LocalScale().x, 0);
    EXPECT_EQ(LogCount("Animator"), 0);
}
