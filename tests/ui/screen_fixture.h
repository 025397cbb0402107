#pragma once
// A headless game screen for the view tests: the main scene built by the game builder (canvases,
// UI layers, tagged background) without the game's controllers, on an engine at 720 x 1280, and an
// assets folder of its own made of the source tree's templates, clips and tables, where a test may
// add templates of its own. By default also the theme list, the build's generated pictures, fonts
// and sounds, English as the stored language, and the table's session and score record in the
// registry; a test of the bare screens (`Bare()`) has none of these and brings what it needs. The
// engine runs on the recording platform (tests/support), or on the headless SDL platform when a
// test draws. Time advances 1/60 s per frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/GameBuilder.h"
#include "app/MainScene.h"
#include "data/EventManager.h"
#include "data/SettingManager.h"
#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Template.h"
#include "engine/Toggle.h"
#include "engine/sdl/SdlPlatform.h"
#include "table/GameLogic.h"
#include "table/GameScore.h"
#include "table/ShareData.h"
#include "tests/support/RecordingPlatform.h"
#include "ui/I18NManager.h"
#include "ui/UIManager.h"
#include "ui/UIMenu.h"
#include "ui/UIStartGameBox.h"
#include "ui/UIViews.h"

namespace ScreenTest {

namespace fs = std::filesystem;

// A view that only opens and closes, standing in for screens a test does not cover.
class StubView : public Quen::UIView {
public:
    static constexpr std::string_view kViewName = "ScreenTestStub";
};

struct ScreenSetup {
    bool draw = false;       // the headless SDL platform, so the screen can be drawn
    bool gameAssets = true;  // the theme list and the build's pictures, fonts and sounds
    bool session = true;     // English stored, a session and a score record in the registry
};

class ScreenFixture : public ::testing::Test {
protected:
    using Setup = ScreenSetup;
    // Templates, clips and tables only; no stored language, no session.
    static Setup Bare() { return Setup{false, false, false}; }

    explicit ScreenFixture(Setup setup = Setup()) {
        Quen::UIView::Register<StubView>();
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps two runs of the same test (other checkouts, a rerun) apart.
        assets_ = fs::temp_directory_path() / ("sol-screens-" + std::string(info->test_suite_name()) + "-" +
                                               info->name() + "-" + std::to_string(::getpid()));
        fs::remove_all(assets_);
        fs::create_directories(assets_);
        for (const char* dir : {"Prefabs", "Anim", "Localization"})
            fs::copy(fs::path(SOL_SOURCE_DIR) / "assets" / dir, assets_ / dir, fs::copy_options::recursive);
        if (setup.gameAssets) {
            fs::copy(fs::path(SOL_SOURCE_DIR) / "assets" / "Theme", assets_ / "Theme", fs::copy_options::recursive);
            for (const char* dir : {"Texture", "Fonts", "Sound"})
                if (fs::exists(fs::path(SOL_ASSETS_DIR) / dir))
                    fs::create_directory_symlink(fs::path(SOL_ASSETS_DIR) / dir, assets_ / dir);
        }

        App::GameOptions o;
        if (setup.draw) {
            Eng::SdlPlatform::Options po;
            po.headless = true;
            po.assetsDir = assets_.string();
            std::string error;
            o.platform = Eng::SdlPlatform::Create(po, &error);
            if (!o.platform) ADD_FAILURE() << error;
        }
        if (!o.platform) {
            auto ear = std::make_unique<TestSupport::RecordingPlatform>();
            ear->freeChannels = true;
            ear_ = ear.get();
            o.platform = std::move(ear);
        }
        o.assetsDir = assets_.string();
        o.renderEachFrame = false;
        o.attach = false;
        o.dealLibrary = false;
        if (setup.session) o.beforeScene = [] { Quen::SettingManager::Instance().SetLanguage("English"); };
        game_ = App::BuildGame(std::move(o));
        engine_ = game_.engine;
        scene_ = game_.scene;
        background_ = scene_.background;
        if (setup.session) {
            auto& reg = Quen::ShareData::Get();
            logic_ = reg.gameLogic = Quen::ShareData::Keep(std::make_shared<Quen::GameLogic>());
            score_ = reg.gameScore = Quen::ShareData::Keep(std::make_shared<Quen::GameScore>());
        }
        Step(1);
        ui_ = Quen::UIManager::Instance();
        if (setup.session) Quen::I18NManager::Instance().InitLanguage();
        Eng::Log::TakeCaptured();
    }

    ~ScreenFixture() override {
        game_ = App::Game{};
        std::error_code ec;
        fs::remove_all(assets_, ec);
    }

    // A template "Prefabs/<name>" carrying the stub view, so a screen has something to open.
    void AddStubTemplate(const std::string& name) {
        std::ofstream(assets_ / "Prefabs" / (name + ".json"))
            << R"({"rect": {"stretch": true}, "class": "ScreenTestStub"})";
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Frame(1 / 60.f);
    }
    void StepSeconds(float s) { Step(static_cast<int>(s * 60 + 0.5f)); }

    // Presses and releases the pointer at the centre of the node, as a person would; fails the
    // test when something else lies on top there.
    void Tap(Eng::Node* n) {
        ASSERT_NE(n, nullptr);
        const Eng::RectF r = n->ScreenRect();
        const float x = r.x + r.w / 2, y = r.y + r.h / 2;
        Eng::Node* hit = engine_->GetInput().HitTest({x, y});
        ASSERT_TRUE(hit && hit->IsChildOf(n)) << n->Name() << " is covered by " << (hit ? hit->Name() : "nothing");
        engine_->GetInput().PointerDown(x, y);
        Step(1);
        engine_->GetInput().PointerUp(x, y);
        Step(1);
    }
    void Tap(Eng::Component* c) { Tap(c ? c->GetNode() : nullptr); }
    // A press and release at a screen point.
    void TapAt(float x, float y) {
        engine_->GetInput().PointerDown(x, y);
        Step(1);
        engine_->GetInput().PointerUp(x, y);
        Step(1);
    }

    // Records the posts of these names from the next frame on (registrations are deferred).
    std::vector<std::string>& Listen(std::initializer_list<const char*> names) {
        for (const char* n : names)
            Quen::EventManager::Instance().AddListener(n, [this](const Quen::Message& m) {
                heard_.push_back(m.name);
                if (const bool* b = m.Data<bool>()) heard_.back() += *b ? "(true)" : "(false)";
            });
        Step(1);
        return heard_;
    }

    // How often the effect has been played (NullPlatform runs only).
    int Played(const std::string& effect) const {
        int n = 0;
        if (ear_)
            for (const std::string& p : ear_->played) n += p.ends_with("Sound/" + effect + ".wav");
        return n;
    }

    bool IsOpen(const std::string& view) const {
        for (const auto& n : ui_->OpenViewNames())
            if (n == view) return true;
        return false;
    }

    template <class T>
    T* View(const std::string& name = std::string(T::kViewName)) {
        return dynamic_cast<T*>(ui_->FindView(name));
    }

    // Turns the screen and the UI roots to landscape (or back), as the application controller does.
    void SetLandscape(bool landscape) {
        engine_->GetScreen().SetSize(landscape ? 1280 : 720, landscape ? 720 : 1280);
        for (Eng::Canvas* c : scene_.canvases)
            c->SetReferenceResolution(landscape ? 1280.f : 720.f, landscape ? 720.f : 1280.f);
        ui_->ChangeUIOrientation(landscape);
        Step(1);
    }

    App::Game game_;
    Eng::Engine* engine_ = nullptr;
    TestSupport::RecordingPlatform* ear_ = nullptr;
    App::MainScene scene_;
    Eng::Node* background_ = nullptr;
    Quen::UIManager* ui_ = nullptr;
    Quen::GameLogic* logic_ = nullptr;
    Quen::GameScore* score_ = nullptr;
    fs::path assets_;
    std::vector<std::string> heard_;
};

}  // namespace ScreenTest
