// The frame loop: order of a frame, capped steps, hooks, pause notices, the flattened frame,
// the screen, the log and the null platform.
#include <filesystem>
#include <fstream>

#include "engine/Image.h"
#include "engine/Task.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "tests/engine/core_fixture.h"

using namespace core_test;
using Eng::Node;

namespace {

// Uses the fixture's default screen of 720 x 1280, on which the pixel figures below are based.
class CoreEngineTest : public CoreTest {};

TEST_F(CoreEngineTest, OneFrameRunsItsPhasesInOrder) {
    Trace& trace = trace_;
    struct Phases : Eng::Component {
        Trace* t;
        explicit Phases(Trace* tr) : t(tr) {}
        void Update(float) override { t->push_back("update"); }
        void FixedUpdate(float dt) override {
            // The exact comparison is meant: the fixed step must be passed as 0.02 itself, and
            // anything else shows up in the trace as "fixed?".
            t->push_back(dt == 0.02f ? "fixed" : "fixed?");
            GetNode()->Destroy();  // freed after the fixed steps, not at once
        }
        void OnDestroy() override { t->push_back("destroy"); }
    };
    Node* n = Node::Create("N", nullptr);
    n->AddComponent<Phases>(&trace);
    Eng::TaskRunner runner;
    // The trace is passed as a parameter because a coroutine keeps copies of its parameters,
    // whereas captures would live in the lambda, which is gone before the task resumes.
    runner.Start([](Trace* t) -> Eng::Task {
        co_await Eng::NextFrame();
        t->push_back("task");
        co_await Eng::NextFixedStep();
        t->push_back("fixed-task");
    }(&trace));
    Eng::Tween::Value(n, 0, 1, 1, [&](float) { trace.push_back("tween"); });
    const int hook = engine_->AddFrameHook([&](float) { trace.push_back("hook"); });
    // One fixed step long, so each phase runs exactly once. The task resumes twice within the
    // frame, before the tweens and again after the fixed updates, and the destroyed node is freed
    // last.
    engine_->Frame(0.02f);
    EXPECT_EQ(trace, (Trace{"task", "tween", "update", "hook", "fixed", "fixed-task", "destroy"}));
    engine_->RemoveFrameHook(hook);
    EXPECT_EQ(engine_->FrameCount(), 1u);
}

TEST_F(CoreEngineTest, FrameStepsAreCappedAndPauseReachesActiveComponents) {
    Trace& trace = trace_;
    Node::Create("A", nullptr)->AddComponent<Recorder>(&trace, "a", false);
    Node* off = Node::Create("B", nullptr);
    off->AddComponent<Recorder>(&trace, "b", false);
    off->SetActive(false);
    // A negative or NaN step counts as no time at all; letting NaN into the clock would spoil
    // every later sum.
    engine_->Frame(-1);
    engine_->Frame(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(engine_->Time(), 0);
    // Ten seconds are cut to 0.1, which holds five fixed steps of 0.02.
    engine_->Frame(10);
    EXPECT_FLOAT_EQ(engine_->DeltaTime(), 0.1f);
    EXPECT_EQ(engine_->FixedStepCount(), 5u);

    int pauses = 0;
    // Adds 1 for a pause and 10 for a resume, so the 11 below means exactly one of each; a
    // repeated pause would give 12.
    engine_->GetScreen().onPause.Add([&](bool p) { pauses += p ? 1 : 10; });
    // Drops the entries from waking and starting, leaving only the pause hooks to compare. The
    // component on the inactive node must add nothing.
    trace.clear();
    platform_->PushEvent({Eng::PlatformEventType::Pause});
    platform_->PushEvent({Eng::PlatformEventType::Pause});  // already paused: once
    platform_->PushEvent({Eng::PlatformEventType::Resume});
    platform_->PushEvent({Eng::PlatformEventType::Key, 0, 0, Eng::Key::Back});
    platform_->PushEvent({Eng::PlatformEventType::Quit});
    Frames(1);
    EXPECT_EQ(trace, (Trace{"a:pause", "a:resume"}));
    EXPECT_EQ(pauses, 11);
    EXPECT_TRUE(engine_->GetScreen().BackPressed());
    EXPECT_TRUE(engine_->GetInput().GetKeyDown(Eng::Key::Back));
    EXPECT_TRUE(engine_->QuitRequested());
    // A press of Back lasts for one frame, so a frame without a new event clears it.
    Frames(1);
    EXPECT_FALSE(engine_->GetScreen().BackPressed());
}

TEST_F(CoreEngineTest, RenderFlattensVisibleGraphicsIntoScreenQuads) {
    Node* canvas = MakeCanvas();
    Node* panel = Box(canvas, "Panel", 100, 200, 200, 100);
    auto* img = panel->AddComponent<Eng::Image>();
    Eng::Sprite frame;
    frame.texture = 7;
    frame.width = frame.height = 64;
    frame.borderL = frame.borderR = frame.borderT = frame.borderB = 8;
    img->SetSprite(frame);
    Node* turned = Box(panel, "Turned", 0, 0, 40, 20);
    turned->SetLocalRotation(90);
    turned->AddComponent<Eng::Image>()->color = {0, 1, 0, 1};
    Node* hidden = Box(panel, "Hidden", 0, 0, 10, 10);
    hidden->AddComponent<Eng::Image>()->color = {1, 1, 1, 0};  // fully transparent: skipped
    Node* label = Box(canvas, "Label", 0, -300, 400, 60);
    auto* text = label->AddComponent<Eng::Text>("Hello", 30);
    text->SetAlignment(Eng::TextAlign::MiddleLeft);

    Frames(1);
    const auto& items = platform_->LastFrame();
    // Four graphics less the transparent one, with a parent before its child and siblings in order
    // of creation: panel, turned box, label.
    ASSERT_EQ(items.size(), 3u);
    // The panel: centre (360 + 100, 640 - 200), nine-slice borders at one pixel per texel.
    EXPECT_EQ(items[0].texture, 7u);
    // Half the box back from the centre at (460, 440): 460 - 100 = 360 across and 440 - 50 = 390
    // down.
    EXPECT_FLOAT_EQ(items[0].dst.x, 360);
    EXPECT_FLOAT_EQ(items[0].dst.y, 390);
    EXPECT_FLOAT_EQ(items[0].dst.w, 200);
    EXPECT_FLOAT_EQ(items[0].sliceL, 8);
    EXPECT_FLOAT_EQ(items[0].sliceScale, 1);
    // Turned a quarter counter-clockwise: drawn unrotated around its centre, -90 on screen.
    EXPECT_NEAR(items[1].rotation, -90, 1e-3f);
    EXPECT_FLOAT_EQ(items[1].pivotX, 460);
    EXPECT_FLOAT_EQ(items[1].pivotY, 440);
    EXPECT_NEAR(items[1].dst.w, 40, 1e-3f);
    // The text: one line, left-aligned, vertically centred in its box.
    EXPECT_NE(items[2].texture, 0u);
    EXPECT_FLOAT_EQ(items[2].dst.x, 360 - 200);
    // Node y points up and screen y down, so a label at -300 is drawn below the middle, at 940.
    EXPECT_NEAR(items[2].dst.y + items[2].dst.h / 2, 640 + 300, 0.5f);

    // The text texture is reused until something changes, then replaced (the old one freed).
    const int live = platform_->LiveTextures();
    Frames(2);
    EXPECT_EQ(platform_->LiveTextures(), live);
    text->SetText("Hello\nWorld");
    Frames(1);
    // Each line has its own texture: one old texture is freed and two are made, a net gain of one.
    // The frame likewise grows from three items to four.
    EXPECT_EQ(platform_->LiveTextures(), live + 1);
    EXPECT_EQ(platform_->LastFrame().size(), 4u);
}

TEST_F(CoreEngineTest, TextsFollowTheirKeysAndFitTheirBoxes) {
    std::string lang = "en";
    // Reads lang each time it is called, so once lang has changed, RelocalizeAll gives the texts
    // bound to a key their new wording.
    Eng::Text::SetKeyResolver([&](const std::string& key) { return key + "." + lang; });
    Node* box = Box(MakeCanvas(), "Box", 0, 0, 100, 40);
    auto* t = box->AddComponent<Eng::Text>();
    t->SetKey("Title");
    EXPECT_EQ(t->GetText(), "Title.en");
    lang = "fr";
    Eng::Text::RelocalizeAll();
    EXPECT_EQ(t->GetText(), "Title.fr");
    t->SetText("plain");  // unbinds
    Eng::Text::RelocalizeAll();
    EXPECT_EQ(t->GetText(), "plain");

    // 0.55 em per character on the null platform: 20 characters at 24 px is 264 wide.
    t->SetText(std::string(20, 'x'));
    t->SetShrinkToFit(true);
    Frames(1);
    ASSERT_EQ(platform_->LastFrame().size(), 1u);
    EXPECT_LE(platform_->LastFrame()[0].dst.w, 100.01f);
    t->SetShrinkToFit(false);
    t->SetWrap(true);
    // Two words and their space are nine characters, 9 x 0.55 x 24 = 118.8 wide, so each word
    // takes a line and each line is an item of its own.
    t->SetText("aaaa bbbb cccc dddd");
    Frames(1);
    EXPECT_EQ(platform_->LastFrame().size(), 4u);  // 52.8 px a word: two never fit in 100
}

TEST_F(CoreEngineTest, ScreenTurnsAndLogCapturesLines) {
    Eng::Screen& s = engine_->GetScreen();
    Node* canvas = MakeCanvas();
    EXPECT_EQ(canvas->Size(), (Eng::Vec2{720, 1280}));
    s.SetOrientation(Eng::ScreenOrientation::LandscapeRight);
    EXPECT_EQ(s.Width(), 1280);
    EXPECT_EQ(s.Height(), 720);
    // The ratios to the canvas's 720 x 1280 are 1280/720 and 720/1280, which cancel out, so the
    // canvas keeps the size of the screen.
    EXPECT_EQ(canvas->Size(), (Eng::Vec2{1280, 720}));
    s.SetOrientation(Eng::ScreenOrientation::LandscapeLeft);  // same kind: no swap
    EXPECT_EQ(s.Width(), 1280);
    s.SetSimulatedSafeArea({0, 60, 1280, 660});
    EXPECT_FLOAT_EQ(s.SafeArea().y, 60);
    s.TurnDevice();
    EXPECT_EQ(s.GetDeviceOrientation(), Eng::DeviceOrientation::LandscapeLeft);

    Eng::Log::Info("one");
    Eng::Log::Warning("two");
    // Taking the lines also empties the capture, hence nothing the second time; the platform keeps
    // its own list.
    EXPECT_EQ(Eng::Log::TakeCaptured(), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(Eng::Log::TakeCaptured().empty());
    EXPECT_EQ(platform_->LogLines().back(), "two");
}

TEST_F(CoreEngineTest, NullPlatformReadsPngSizesAndRefusesMissingFiles) {
    const auto dir = std::filesystem::temp_directory_path() / "sol-core-null-platform";
    std::filesystem::create_directories(dir);
    // The length is given because the zero bytes would otherwise end the string early. Its 24
    // bytes stop right after the width, 0x5a = 90, and the height, 0x82 = 130, so no picture data
    // is needed to learn the size.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x5a\0\0\0\x82", 24);
    std::ofstream(dir / "card.png", std::ios::binary) << png;
    std::ofstream(dir / "junk.png", std::ios::binary) << "not a picture";
    int w = 0, h = 0;
    const Eng::TextureId card = platform_->LoadTexture((dir / "card.png").string());
    platform_->TextureSize(card, w, h);
    EXPECT_EQ(w, 90);
    EXPECT_EQ(h, 130);
    platform_->TextureSize(platform_->LoadTexture((dir / "junk.png").string()), w, h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(platform_->LoadTexture((dir / "missing.png").string()), 0u);
    std::filesystem::remove_all(dir);
}

}  // namespace
