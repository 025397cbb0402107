// The view manager driven headless: templates from tests/data_files/Prefabs, a fixed 1/60 s clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "tests/support/RecordingPlatform.h"
#include "engine/Audio.h"
#include "engine/Resources.h"
#include "table/ShareData.h"
#include "table/SoundRes.h"
#include "ui/UIDialog.h"
#include "ui/UIManager.h"
#include "ui/UIView.h"

namespace Quen {
namespace {

// Counts the calls the manager makes on a view.
template <class Base, UIType Type, UIMode Mode>
class Probe : public Base {
public:
    // Public so that tests can read them directly. They count calls, not outcomes.
    int inits = 0, actives = 0, layouts = 0, hides = 0;
    // The type decides which layer the view is placed under, the mode whether showing it hides the
    // views already open.
    UIType GetUIType() const override { return Type; }
    UIMode GetUIMode() const override { return Mode; }
    void Init() override {
        ++inits;
        Base::Init();
    }
    // Does not call the base, unlike the other overrides. Base::Active still reaches this one, so
    // each showing adds one layout to the count.
    void Layout() override { ++layouts; }
    void Active() override {
        ++actives;
        Base::Active();
    }
    void Hide() override {
        ++hides;
        Base::Hide();
    }
};

// The name links the class to its template: TestPlain is built from Prefabs/TestPlain and can be
// shown by that string or by type.
struct TestPlain : Probe<UIView, UIType::Normal, UIMode::None> {
    static constexpr std::string_view kViewName = "TestPlain";
};
struct TestPopup : Probe<UIView, UIType::PopUp, UIMode::None> {
    static constexpr std::string_view kViewName = "TestPopup";
};
struct TestBar : Probe<UIView, UIType::Fixed, UIMode::None> {
    static constexpr std::string_view kViewName = "TestBar";
};
// Like the options dialog (hides the views below) and the statistics dialog (does not).
struct TestOptions : Probe<UIDialog, UIType::Normal, UIMode::HideOther> {
    static constexpr std::string_view kViewName = "TestOptions";
};
struct TestStats : Probe<UIDialog, UIType::Normal, UIMode::None> {
    static constexpr std::string_view kViewName = "TestStats";
};
// Not registered and not shown by any test, so lookups and closes of it must find nothing.
struct NeverShown : UIView {
    static constexpr std::string_view kViewName = "NeverShown";
};

// Gives each test its own context, engine, asset folder and manager, already started and with an
// empty log.
class UIManagerTest : public ::testing::Test {
protected:
    UIManagerTest() {
        UIView::Register<TestPlain>();
        UIView::Register<TestPopup>();
        UIView::Register<TestBar>();
        UIView::Register<TestOptions>();
        UIView::Register<TestStats>();
        auto platform = std::make_unique<TestSupport::RecordingPlatform>();
        platform->freeChannels = true;
        // The raw pointer is taken before the platform is moved into the engine, which owns it
        // from then on.
        ear_ = platform.get();
        engine_ = &ctx_.Put<Eng::Engine>(std::make_unique<Eng::Engine>(std::move(platform)));
        Eng::Single<Eng::Audio>().SetPlatform(ear_);
        // The test templates, and placeholder sound files the listening platform "loads".
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Named after the running test so that tests do not share files; anything left there by an
        // earlier run is removed first.
        assets_ = std::filesystem::temp_directory_path() / ("sol-uimanager-" + std::string(info->name()));
        std::filesystem::remove_all(assets_);
        std::filesystem::create_directories(assets_ / "Sound");
        std::filesystem::copy(std::filesystem::path(SOL_TEST_DATA_DIR) / "Prefabs", assets_ / "Prefabs");
        for (const auto& name : SoundRes::All()) std::ofstream(assets_ / "Sound" / (name + ".wav")) << "RIFF";
        Eng::Single<Eng::Resources>().SetRoot(assets_.string());
        // The slide distances in the dialog tests come from these: 600 in portrait and 1000 in
        // landscape.
        ShareData::Get().gameTableWidth = 600;
        ShareData::Get().gameTableHeight = 1000;

        Eng::Node* ui = engine_->Root().CreateChild("UIRoot");
        ui->AddComponent<Eng::Canvas>(720.f, 1280.f);
        ui_ = ui->AddComponent<UIManager>();
        // The manager sets itself up on its first frame, so one has to pass before a test uses it.
        // The log lines from that start are then thrown away.
        Step(1);
        Eng::Log::TakeCaptured();
    }

    ~UIManagerTest() override {
        std::error_code ec;
        // The error code form reports a failed removal in ec instead of throwing out of the
        // destructor.
        std::filesystem::remove_all(assets_, ec);
    }

    void Step(int frames) {
        for (int i = 0; i < frames; ++i) engine_->Frame(1 / 60.f);
    }
    // Rounds to whole frames: 0.25 s is 15 frames, and 0.07 s is 4.2, so 4 frames.
    void StepSeconds(float s) { Step(static_cast<int>(s * 60 + 0.5f)); }

    // Bottom to top, including views that are hidden but still stacked; OpenViewNames is the one
    // to use for open views.
    std::vector<std::string> Stack() const {
        std::vector<std::string> names;
        for (UIView* v : ui_->viewList) names.push_back(v->ViewName());
        return names;
    }
    int Played(const std::string& effect) const {
        // Compares the end of the path only, because the files lie in a folder that differs from
        // test to test.
        return static_cast<int>(std::count_if(ear_->played.begin(), ear_->played.end(), [&](const std::string& p) {
            return p.ends_with("Sound/" + effect + ".wav");
        }));
    }

    // Owns the engine, and through it the platform and the nodes; the pointers below are borrowed
    // and valid only while it lives.
    Eng::Context ctx_;
    std::filesystem::path assets_;
    TestSupport::RecordingPlatform* ear_ = nullptr;
    Eng::Engine* engine_ = nullptr;
    UIManager* ui_ = nullptr;
};

TEST_F(UIManagerTest, IsTheInstanceOfItsOwnContextOnly) {
    EXPECT_EQ(UIManager::Instance(), ui_);
    Eng::Context other;
    // Creating a second context makes it the current one, and it has no manager of its own.
    EXPECT_EQ(UIManager::Instance(), nullptr);
}

// Works without the fixture because the views must exist before the manager's first frame. Only
// two layers are handed over; the popup layer is left out on purpose.
TEST(UIManagerStart, AdoptsTheViewsAlreadyUnderItsLayersHidden) {
    Eng::Context ctx;
    auto& engine = Eng::Single<Eng::Engine>();
    Eng::Node* ui = engine.Root().CreateChild("UIRoot");
    Eng::Node* normal = ui->CreateChild("Normal");
    Eng::Node* fixed = ui->CreateChild("Fixed");
    // The bar is created before the plain view, so the expected log order below comes from the
    // layers and not from creation.
    auto* bar = fixed->CreateChild("TestBar")->AddComponent<TestBar>();
    auto* plain = normal->CreateChild("TestPlain")->AddComponent<TestPlain>();
    // A child without a view: it must be passed over quietly, and it is the second child counted
    // at the end.
    normal->CreateChild("Decoration");
    auto* manager = ui->AddComponent<UIManager>();
    manager->normalRoot = normal;
    manager->fixedRoot = fixed;
    // Set before the first frame, so the adopted views have to pick up the orientation as they are
    // taken in.
    manager->ChangeUIOrientation(true);
    Eng::Log::TakeCaptured();
    engine.Frame(1 / 60.f);

    std::vector<std::string> lines;
    for (auto& line : Eng::Log::TakeCaptured())
        if (line.starts_with("PreLoad")) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"PreLoad : TestPlain", "PreLoad : TestBar"}));  // normal layer first
    EXPECT_EQ(UIManager::Instance(), manager);
    ASSERT_NE(manager->popupRoot, nullptr);  // the missing layer is made
    for (UIView* v : std::initializer_list<UIView*>{bar, plain}) {
        EXPECT_FALSE(v->GetNode()->ActiveSelf());
        EXPECT_FALSE(v->IsActive());
        EXPECT_TRUE(v->IsLandscape());
    }
    // Adoption initialises a view just as building it from a template does.
    EXPECT_EQ(bar->inits, 1);
    EXPECT_EQ(manager->GetUIView<TestBar>(), bar);
    EXPECT_TRUE(manager->viewList.empty());

    // Shown by name, the adopted view is reused.
    manager->Show<TestPlain>();
    EXPECT_TRUE(plain->IsActive());
    EXPECT_EQ(normal->ChildCount(), 2u);
}

TEST_F(UIManagerTest, ViewsGoUnderTheLayerOfTheirTypeKeepingTheirPlacement) {
    ui_->Show<TestPlain>();
    ui_->Show<TestPopup>();
    ui_->Show<TestBar>();
    auto* plain = ui_->GetUIView<TestPlain>();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetNode()->Parent(), ui_->normalRoot);
    EXPECT_EQ(ui_->GetUIView<TestPopup>()->GetNode()->Parent(), ui_->popupRoot);
    EXPECT_EQ(ui_->GetUIView<TestBar>()->GetNode()->Parent(), ui_->fixedRoot);
    // Moving the new node under its layer must neither shift nor resize it.
    EXPECT_EQ(plain->GetNode()->AnchoredPosition(), (Eng::Vec2{10, 20}));
    EXPECT_EQ(plain->GetNode()->Size(), (Eng::Vec2{400, 300}));
    EXPECT_EQ(ui_->viewDict.size(), 3u);
    // The dictionary key is the full template path, not the bare view name.
    EXPECT_EQ(ui_->viewDict.count("Prefabs/TestPlain"), 1u);
}

TEST_F(UIManagerTest, ShowingAnOpenViewAgainBringsItToTheTopAndRunsActiveAgain) {
    ui_->Show("TestPlain", 1);
    ui_->Show<TestPopup>();
    ui_->Show("TestPlain", 2);

    auto* plain = ui_->GetUIView<TestPlain>();
    // The view is moved from the bottom to the top, not stacked a second time.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"TestPopup", "TestPlain"}));
    EXPECT_EQ(plain->actives, 2);
    EXPECT_EQ(plain->inits, 1);
    EXPECT_EQ(plain->layouts, 2);  // Active lays out first
    ASSERT_NE(plain->DataAs<int>(), nullptr);
    // The data of the latest Show replaces the data given before.
    EXPECT_EQ(*plain->DataAs<int>(), 2);
    EXPECT_EQ(ui_->normalRoot->ChildCount(), 1u);  // reused, not built again
    EXPECT_TRUE(ui_->GetUIView<TestPopup>()->IsActive());
}

TEST_F(UIManagerTest, HideOtherHidesTheOpenViewsBelowAndANoneDialogOverItLeavesItOpen) {
    ui_->Show<TestPlain>();
    ui_->Show<TestPopup>();
    ui_->Show<TestOptions>();
    auto* plain = ui_->GetUIView<TestPlain>();
    auto* popup = ui_->GetUIView<TestPopup>();
    auto* options = ui_->GetUIView<TestOptions>();
    EXPECT_FALSE(plain->IsActive());
    EXPECT_FALSE(popup->IsActive());
    EXPECT_EQ(popup->hides, 1);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"TestPlain", "TestPopup", "TestOptions"}));  // hidden, still stacked

    ui_->Show<TestStats>();
    // Long enough for both dialogs to finish sliding in.
    StepSeconds(0.5f);
    EXPECT_TRUE(options->IsActive());
    EXPECT_EQ(options->hides, 0);
    EXPECT_EQ(ui_->OpenViewNames(), (std::vector<std::string>{"TestOptions", "TestStats"}));

    // The back key closes the topmost open view and takes it off the stack; closed views below
    // are skipped.
    EXPECT_TRUE(ui_->Close());
    EXPECT_EQ(Stack(), (std::vector<std::string>{"TestPlain", "TestPopup", "TestOptions"}));
    EXPECT_TRUE(ui_->IsShowDialog());
    EXPECT_TRUE(ui_->Close());
    EXPECT_EQ(Stack(), (std::vector<std::string>{"TestPlain", "TestPopup"}));
    // TestPlain and TestPopup are still stacked but hidden, so there is nothing left to close.
    EXPECT_FALSE(ui_->Close());
    // No frame has run since the close, so TestOptions is still on its way out; it no longer
    // counts because it has left the stack.
    EXPECT_FALSE(ui_->IsShowDialog());
}

TEST_F(UIManagerTest, FixedViewsAreNeverStackedSoTheBackKeyFindsNothing) {
    ui_->Show<TestBar>();
    ui_->Show<TestBar>();
    EXPECT_TRUE(ui_->viewList.empty());
    EXPECT_FALSE(ui_->IsShowDialog());
    EXPECT_FALSE(ui_->Close());
    EXPECT_TRUE(ui_->GetUIView<TestBar>()->IsActive());
    EXPECT_FALSE(ui_->GetUIView<TestBar>()->CheckIfNeedBack());
    EXPECT_EQ(ui_->OpenViewNames(), (std::vector<std::string>{"TestBar"}));
    // Close<T> reaches fixed views.
    EXPECT_TRUE(ui_->Close<TestBar>());
    // The fixed view can be closed only by naming its class, as the back key goes through the
    // stack.
    EXPECT_FALSE(ui_->GetUIView<TestBar>()->GetNode()->ActiveSelf());
}

TEST_F(UIManagerTest, CloseOfAClassHidesItOnlyWhenOpenAndLeavesItStacked) {
    EXPECT_FALSE(ui_->Close<NeverShown>());
    EXPECT_EQ(ui_->GetUIView<NeverShown>(), nullptr);

    ui_->Show<TestPlain>();
    EXPECT_TRUE(ui_->Close<TestPlain>());
    EXPECT_FALSE(ui_->GetUIView<TestPlain>()->IsActive());
    // Here the two forms differ: Close() takes the view off the stack, Close<T>() only hides it.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"TestPlain"}));
    EXPECT_FALSE(ui_->Close<TestPlain>());
    // The refused second close must not run Hide again.
    EXPECT_EQ(ui_->GetUIView<TestPlain>()->hides, 1);
}

TEST_F(UIManagerTest, OrientationChangeLaysOutOpenViewsOnlyAndFlagsEveryView) {
    ui_->Show<TestPlain>();
    ui_->Show<TestPopup>();
    EXPECT_TRUE(ui_->Close<TestPopup>());
    auto* plain = ui_->GetUIView<TestPlain>();
    auto* popup = ui_->GetUIView<TestPopup>();
    // Showing already laid both views out, so only the change from these counts is meaningful.
    const int plainBefore = plain->layouts, popupBefore = popup->layouts;

    ui_->ChangeUIOrientation(true);
    EXPECT_EQ(plain->layouts, plainBefore + 1);
    EXPECT_EQ(popup->layouts, popupBefore);
    EXPECT_TRUE(plain->IsLandscape());
    // A closed view gets the flag without a layout; it is laid out when it is next shown.
    EXPECT_TRUE(popup->IsLandscape());

    // A view created later starts with the manager's orientation.
    ui_->Show<TestBar>();
    EXPECT_TRUE(ui_->GetUIView<TestBar>()->IsLandscape());
}

// Each case fails at a different stage, and each must leave one log line and no trace in the
// dictionary, the stack or the node tree.
TEST_F(UIManagerTest, TemplatesThatDoNotGiveAViewShowNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"TestMissing", {"[UI] show error with: Prefabs/TestMissing not found"}},
        {"TestNoView", {"[UI] show error with: Prefabs/TestNoView \"UIView\" script is null"}},
        {"TestBroken", {"[UI] show error with: Prefabs/TestBroken can't load"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui_->Show(c.name);
        Step(1);
        std::vector<std::string> uiLines;
        for (auto& line : Eng::Log::TakeCaptured())
            if (line.starts_with("[UI]")) uiLines.push_back(line);
        EXPECT_EQ(uiLines, c.log);
        EXPECT_TRUE(ui_->viewDict.empty());
        EXPECT_TRUE(ui_->viewList.empty());
        EXPECT_EQ(ui_->uiRoot->ChildCount(), 3u);  // only the layers: no stray instance stays
        for (Eng::Node* layer : {ui_->normalRoot, ui_->fixedRoot, ui_->popupRoot}) EXPECT_EQ(layer->ChildCount(), 0u);
    }
}

TEST_F(UIManagerTest, DialogSlidesInAcrossTheTableThenShowsItsMaskAndPlaysTheSound) {
    ui_->Show<TestOptions>();
    auto* dialog = ui_->GetUIView<TestOptions>();
    Eng::Node* node = dialog->GetNode();
    ASSERT_NE(dialog->uiMask, nullptr);
    ASSERT_NE(dialog->uiPanel, nullptr);
    EXPECT_TRUE(dialog->IsActive());
    EXPECT_FALSE(dialog->uiMask->ActiveSelf());
    // Starts one table width to the left, with the mask held back until the slide is done.
    EXPECT_EQ(node->LocalPosition(), (Eng::Vec3{-600, 0, 1}));

    StepSeconds(0.25f);
    EXPECT_LT(node->LocalPosition().x, 0);
    EXPECT_FALSE(dialog->uiMask->ActiveSelf());
    EXPECT_EQ(Played("main_menu_slide_in-wav"), 0);

    // 15 + 4 = 19 frames, about 0.32 s: the slide ends somewhere after 0.25 s and by this point,
    // and only then do the mask and the sound come.
    StepSeconds(0.07f);
    EXPECT_EQ(node->LocalPosition().x, 0);
    EXPECT_TRUE(dialog->uiMask->ActiveSelf());
    EXPECT_EQ(Played("main_menu_slide_in-wav"), 1);

    // The close button slides it out to the right; it counts as open until it is out.
    auto* close = node->Find("Panel/TopBar/CloseButton")->GetComponent<Eng::Button>();
    ASSERT_TRUE(close->Press());
    // On the way out the order is reversed: the mask goes at once, while the sound and the closed
    // state wait for the end.
    EXPECT_FALSE(dialog->uiMask->ActiveSelf());
    StepSeconds(0.25f);
    EXPECT_TRUE(dialog->IsActive());
    EXPECT_TRUE(node->ActiveSelf());
    EXPECT_EQ(Played("main_menu_slide_out-wav"), 0);
    StepSeconds(0.07f);
    EXPECT_FALSE(dialog->IsActive());
    EXPECT_FALSE(node->ActiveSelf());
    EXPECT_EQ(node->LocalPosition().x, 600);
    EXPECT_EQ(Played("main_menu_slide_out-wav"), 1);

    // In landscape the table's landscape width is crossed.
    ui_->ChangeUIOrientation(true);
    ui_->Show<TestOptions>();
    // The landscape width is the 1000 set as table height in the fixture.
    EXPECT_EQ(node->LocalPosition().x, -1000);
}

TEST_F(UIManagerTest, DialogReopenedWhileSlidingOutStaysOpen) {
    ui_->Show<TestOptions>();
    StepSeconds(0.4f);
    auto* dialog = ui_->GetUIView<TestOptions>();
    EXPECT_TRUE(ui_->Close());
    // Six frames in, the slide out is still running when the dialog is shown again.
    StepSeconds(0.1f);
    ui_->Show<TestOptions>();
    // Longer than a whole slide, so a hide left over from the interrupted closing would have
    // struck by now.
    StepSeconds(0.5f);
    EXPECT_TRUE(dialog->IsActive());
    EXPECT_TRUE(dialog->GetNode()->ActiveSelf());
    EXPECT_TRUE(dialog->uiMask->ActiveSelf());
    EXPECT_EQ(dialog->GetNode()->LocalPosition().x, 0);
    // The sound belongs to a finished slide out, and this one never finished.
    EXPECT_EQ(Played("main_menu_slide_out-wav"), 0);
}

}  // namespace
}  // namespace Quen
