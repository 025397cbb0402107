#pragma once
// A headless game screen for the dialog, options, language, statistics and theme tests: the real
// main scene (canvases, UI layers, tagged background) on an engine at 720 x 1280, the table's
// session and score record in the registry, English as the stored language, and an assets folder
// made of the source tree's templates, clips, tables and theme list with the build's generated
// pictures, fonts and sounds. The engine runs on a NullPlatform that notes the sounds played, or
// on the headless SDL platform when a test draws. Time advances 1/60 s per frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/MainScene.h"
#include "data/EventManager.h"
#include "data/SettingManager.h"
#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/NullPlatform.h"
#include "engine/PrefStore.h"
#include "engine/Resources.h"
#include "engine/Toggle.h"
#include "engine/sdl/SdlPlatform.h"
#include "table/GameLogic.h"
#include "table/GameScore.h"
#include "table/ShareData.h"
#include "ui/I18NManager.h"
#include "ui/UIManager.h"
#include "ui/UIMenu.h"
#include "ui/UIStartGameBox.h"
#include "ui/UIViews.h"

namespace ScreensB {

namespace fs = std::filesystem;

// Plays nothing, but remembers which sound files were played.
class EarPlatform : public Eng::NullPlatform {
public:
    std::vector<std::string> played;
    bool AudioAvailable() const override { return true; }
    Eng::SoundId LoadSound(const std::string& path) override {
        paths_.push_back(path);
        return static_cast<Eng::SoundId>(paths_.size());
    }
    int PlaySound(Eng::SoundId id, float) override {
        played.push_back(paths_.at(id - 1));
        return -1;
    }

private:
    std::vector<std::string> paths_;
};

class ScreenFixture : public ::testing::Test {
protected:
    explicit ScreenFixture(bool draw = false) {
        Quen::RegisterCommonViews();
        Quen::RegisterDialogViews();
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        assets_ = fs::temp_directory_path() /
                  ("sol-screens-b-" + std::string(info->test_suite_name()) + "-" + info->name());
        fs::remove_all(assets_);
        fs::create_directories(assets_);
        for (const char* dir : {"Prefabs", "Anim", "Localization", "Theme"})
            fs::copy(fs::path(SOL_SOURCE_DIR) / "assets" / dir, assets_ / dir, fs::copy_options::recursive);
        for (const char* dir : {"Texture", "Fonts", "Sound"})
            if (fs::exists(fs::path(SOL_ASSETS_DIR) / dir)) fs::create_directory_symlink(fs::path(SOL_ASSETS_DIR) / dir, assets_ / dir);

        if (draw) {
            Eng::SdlPlatform::Options o;
            o.headless = true;
            o.assetsDir = assets_.string();
            std::string error;
            auto platform = Eng::SdlPlatform::Create(o, &error);
            if (!platform) ADD_FAILURE() << error;
            else engine_ = &ctx_.Put<Eng::Engine>(std::make_unique<Eng::Engine>(std::move(platform)));
        }
        if (!engine_) {
            auto ear = std::make_unique<EarPlatform>();
            ear_ = ear.get();
            engine_ = &ctx_.Put<Eng::Engine>(std::make_unique<Eng::Engine>(std::move(ear)));
        }
        Eng::Single<Eng::Audio>().SetPlatform(&engine_->GetPlatform());
        auto& res = Eng::Single<Eng::Resources>();
        res.SetRoot(assets_.string());
        res.SetPlatform(&engine_->GetPlatform());
        engine_->renderEachFrame = false;

        Quen::SettingManager::Instance().SetLanguage("English");
        scene_ = App::BuildMainScene(engine_->Root());
        auto& reg = Quen::ShareData::Get();
        logic_ = reg.gameLogic = Quen::ShareData::Keep(std::make_shared<Quen::GameLogic>());
        score_ = reg.gameScore = Quen::ShareData::Keep(std::make_shared<Quen::GameScore>());
        Step(1);
        ui_ = Quen::UIManager::Instance();
        Quen::I18NManager::Instance().InitLanguage();
        Eng::Log::TakeCaptured();
    }

    ~ScreenFixture() override {
        std::error_code ec;
        fs::remove_all(assets_, ec);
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

    Eng::Context ctx_;
    Eng::Engine* engine_ = nullptr;
    EarPlatform* ear_ = nullptr;
    App::MainScene scene_;
    Quen::UIManager* ui_ = nullptr;
    Quen::GameLogic* logic_ = nullptr;
    Quen::GameScore* score_ = nullptr;
    fs::path assets_;
    std::vector<std::string> heard_;
};

}  // namespace ScreensB
