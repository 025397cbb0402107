#pragma once
// A headless game screen for the menu bar, score bar, message box, toast and loading screen
// tests: a context with a NullPlatform engine at 720 x 1280, the UI root with its layers, the
// tagged background, and assets copied from the source tree (templates, clips, tables) into a
// scratch folder, where a test may add templates of its own. Time advances 1/60 s per frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/EventManager.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "table/ShareData.h"
#include "ui/I18NManager.h"
#include "ui/UIManager.h"
#include "ui/UIMenu.h"
#include "ui/UIViews.h"

namespace ScreensA {

namespace fs = std::filesystem;

// A view that only opens and closes, standing in for screens these tests do not cover.
class StubView : public Quen::UIView {
public:
    static constexpr std::string_view kViewName = "ScreensAStub";
};

class ScreenFixture : public ::testing::Test {
protected:
    ScreenFixture() {
        Quen::RegisterCommonViews();
        Quen::UIView::Register<StubView>();
        engine_ = &ctx_.Get<Eng::Engine>();
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        assets_ = fs::temp_directory_path() /
                  ("sol-screens-a-" + std::string(info->test_suite_name()) + "-" + info->name());
        fs::remove_all(assets_);
        fs::create_directories(assets_);
        for (const char* dir : {"Prefabs", "Anim", "Localization"})
            fs::copy(fs::path(SOL_SOURCE_DIR) / "assets" / dir, assets_ / dir, fs::copy_options::recursive);
        Eng::Single<Eng::Resources>().SetRoot(assets_.string());

        background_ = Eng::Node::Create("GameBgImage", &engine_->Root());
        background_->AddComponent<Eng::Canvas>(720.f, 1280.f);
        background_->SetTag("GameBgImage");
        background_->AddComponent<Eng::Image>()->raycastTarget = false;
        Eng::Node* ui = Eng::Node::Create("UIRoot", &engine_->Root());
        auto* canvas = ui->AddComponent<Eng::Canvas>(720.f, 1280.f);
        canvas->SetSortingOrder(10);
        ui_ = ui->AddComponent<Quen::UIManager>();
        Step(1);
        Eng::Log::TakeCaptured();
    }

    ~ScreenFixture() override {
        std::error_code ec;
        fs::remove_all(assets_, ec);
    }

    // A template "Prefabs/<name>" carrying the stub view, so the menu has something to open.
    void AddStubTemplate(const std::string& name) {
        std::ofstream(assets_ / "Prefabs" / (name + ".json"))
            << R"({"rect": {"stretch": true}, "class": "ScreensAStub"})";
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Frame(1 / 60.f);
    }
    void StepSeconds(float s) { Step(static_cast<int>(s * 60 + 0.5f)); }

    // Presses and releases the pointer at the centre of the node, as a person would.
    void Tap(Eng::Node* n) {
        ASSERT_NE(n, nullptr);
        const Eng::RectF r = n->ScreenRect();
        const float x = r.x + r.w / 2, y = r.y + r.h / 2;
        engine_->GetInput().PointerDown(x, y);
        Step(1);
        engine_->GetInput().PointerUp(x, y);
        Step(1);
    }
    void Tap(Eng::Component* c) { Tap(c ? c->GetNode() : nullptr); }

    // Counts the posts of each name from the next frame on (registrations are deferred).
    std::vector<std::string>& Listen(std::initializer_list<const char*> names) {
        for (const char* n : names)
            Quen::EventManager::Instance().AddListener(n, [this](const Quen::Message& m) { heard_.push_back(m.name); });
        Step(1);
        return heard_;
    }

    bool IsOpen(const std::string& view) const {
        for (const auto& n : ui_->OpenViewNames())
            if (n == view) return true;
        return false;
    }

    Eng::Context ctx_;
    Eng::Engine* engine_ = nullptr;
    Quen::UIManager* ui_ = nullptr;
    Eng::Node* background_ = nullptr;
    fs::path assets_;
    std::vector<std::string> heard_;
};

}  // namespace ScreensA
