// Every control a player can touch, in every template, is at least 48 dp wide and tall in both
// orientations on the reference screen: 720 x 1280 (and 1280 x 720) pixels at the baseline density
// of 160 dpi, where a dp is one pixel and one reference unit of the canvas. Views are opened the
// way the game opens them, so their own layout (the options' extra rows, the fitted panels) is
// what is measured; the other templates (list items, cards, stacks) are built bare, at the size
// their views and the table use them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "play/HintCards.h"
#include "play/MagicMove.h"
#include "table/KitSeam.h"
#include "table/Prefab.h"
#include "tests/ui/screen_fixture.h"
#include "ui/I18NManager.h"
#include "ui/UDGameScore.h"
#include "ui/UIMessageBox.h"
#include "ui/UINoMoreMove.h"
#include "ui/UIToast.h"

namespace ScreenTest {
namespace {

constexpr float kMinDp = 48;
constexpr float kBaselineDpi = 160;

// Views that open only with their data or through their own call; the rest open by name.
const std::map<std::string, std::function<void(Quen::UIManager&)>>& Openers() {
    static const std::map<std::string, std::function<void(Quen::UIManager&)>> openers = {
        {"UIGameComplete",
         [](Quen::UIManager& ui) {
             Quen::UDGameScore d;
             d.score = 11685;
             d.steps = 197;
             d.time = "1:04:12";
             d.record = 11685;
             d.today = 11685;
             d.difficulty = 3;
             d.totalWin = 12;
             ui.Show("UIGameComplete", d);
         }},
        {"UINoMoreMoveVideoGet",
         [](Quen::UIManager&) {
             Quen::KitSeam::Instance().videoReady = [] { return true; };
             Quen::UINoMoreMove::Show({true, Quen::UINoMoreMove::StyleNoMoreMove});
         }},
        {"UIMessageBoxYN",
         [](Quen::UIManager&) { Quen::UIMessageBox::Show(Quen::UIMessageBoxStyle::YN, "Reset?", nullptr, nullptr); }},
        {"UIMessageBoxNY",
         [](Quen::UIManager&) { Quen::UIMessageBox::Show(Quen::UIMessageBoxStyle::NY, "Leave?", nullptr, nullptr); }},
        {"UIMessageBoxOK", [](Quen::UIManager&) { Quen::UIMessageBox::Show("The deal could not be loaded.", nullptr); }},
        {"UIToast", [](Quen::UIManager&) { Quen::UIToast::Show("Hello", 5.0f); }},
        {"UIOption",
         [](Quen::UIManager& ui) {
             // With the privacy row: the fullest the panel gets.
             Quen::KitSeam::Instance().privacyChoiceRequired = [] { return true; };
             ui.Show("UIOption");
         }},
    };
    return openers;
}

class TouchTargets : public ScreenFixture {
protected:
    void SetShape(bool landscape) {
        engine_->GetScreen().SetSize(landscape ? 1280 : 720, landscape ? 720 : 1280);
        engine_->GetScreen().SetSimulatedDpi(kBaselineDpi);
        for (Eng::Canvas* c : scene_.canvases)
            c->SetReferenceResolution(landscape ? 1280.f : 720.f, landscape ? 720.f : 1280.f);
        ui_->ChangeUIOrientation(landscape);
        Step(1);
    }

    // Each active node under `root` that takes the pointer and is smaller than the minimum.
    std::vector<std::string> SmallControls(Eng::Node& root) {
        std::vector<std::string> out;
        const float dpPerPixel = kBaselineDpi / engine_->GetScreen().Dpi();
        std::function<void(Eng::Node&)> visit = [&](Eng::Node& n) {
            if (!n.ActiveInHierarchy()) return;
            bool touchable = false;
            for (const auto& c : n.Components()) touchable = touchable || (c->IsEnabled() && c->WantsPointer());
            if (touchable) {
                const Eng::RectF r = n.ScreenRect();
                const float w = r.w * dpPerPixel, h = r.h * dpPerPixel;
                if (w < kMinDp - 0.5f || h < kMinDp - 0.5f)
                    out.push_back(Path(n, root) + " is " + std::to_string(static_cast<int>(w + 0.5f)) + " x " +
                                  std::to_string(static_cast<int>(h + 0.5f)) + " dp");
            }
            for (size_t i = 0; i < n.ChildCount(); ++i) visit(*n.Child(i));
        };
        visit(root);
        return out;
    }

    static std::string Path(const Eng::Node& n, const Eng::Node& root) {
        std::string p = n.Name();
        for (const Eng::Node* a = n.Parent(); a && a != &root; a = a->Parent()) p = a->Name() + "/" + p;
        return p;
    }

    void CloseAll() {
        while (ui_->Close()) {
        }
        ui_->Close<Quen::UIStartGameBox>();
        StepSeconds(0.8f);
    }
};

TEST_F(TouchTargets, EveryControlOfEveryTemplateIsAtLeast48DpInBothOrientations) {
    Quen::RegisterTableComponents();
    EXPECT_EQ(Quen::HintCards::Create(nullptr, {}), nullptr);
    EXPECT_EQ(Quen::MagicMove::Create(nullptr, {}), nullptr);
    auto& res = Eng::Single<Eng::Resources>();
    const auto names = res.List("Prefabs", ".json");
    ASSERT_GE(names.size(), 20u);
    for (bool landscape : {false, true}) {
        SetShape(landscape);
        const std::string where = landscape ? " landscape" : " portrait";
        for (const std::string& name : names) {
            SCOPED_TRACE(name + where);
            auto& templates = Eng::Single<Eng::Template>();
            Eng::Node* scratch = engine_->Root().CreateChild("Scratch");
            if (!scene_.canvases.empty()) scratch->SetParent(scene_.canvases.front()->GetNode(), false);
            Eng::Node* built = templates.Instantiate("Prefabs/" + name, scratch);
            ASSERT_NE(built, nullptr);
            const bool isView = built->GetComponent<Quen::UIView>() != nullptr;
            if (!isView) {
                Step(1);
                for (const std::string& p : SmallControls(*built)) ADD_FAILURE() << name << where << ": " << p;
            }
            built->Destroy();
            scratch->Destroy();
            Step(1);
            if (!isView) continue;
            auto opener = Openers().find(name);
            if (opener != Openers().end())
                opener->second(*ui_);
            else
                ui_->Show(name);
            StepSeconds(1.0f);
            Quen::UIView* view = ui_->FindView(name);
            ASSERT_NE(view, nullptr);
            EXPECT_TRUE(view->IsActive());
            for (const std::string& p : SmallControls(view->node())) ADD_FAILURE() << name << where << ": " << p;
            CloseAll();
        }
    }
}

}  // namespace
}  // namespace ScreenTest
