// Every screen of the game dialogs, options, languages, statistics and themes drawn headless in
// both orientations and every language: each one-line text must fit its box at a legible size
// (its shrink-to-fit may take it down to 60 %, no further) and be drawable by its font. With
// SOL_SCREENSHOT_DIR set, each screen is also written there as a PNG for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/Text.h"
#include "tests/ui/screen_fixture.h"
#include "ui/UDGameScore.h"
#include "ui/UDNoMoreMove.h"
#include "ui/UINoMoreMove.h"

namespace ScreenTest {
namespace {

constexpr float kMinShrink = 0.6f;

struct Screen {
    const char* name;  // file name and the view that must be open
    std::function<void(Quen::UIManager&)> open;
};

const std::vector<Screen>& Screens() {
    static const std::vector<Screen> screens = {
        {"UIStartGameBox", [](Quen::UIManager& ui) { ui.Show("UIStartGameBox"); }},
        {"UIGameComplete",
         [](Quen::UIManager& ui) {
             Quen::UDGameScore d;
             d.score = 1685;
             d.steps = 97;
             d.time = "04:12";
             d.record = 1685;
             d.today = 1685;
             d.difficulty = 3;
             d.totalWin = 12;
             ui.Show("UIGameComplete", d);
         }},
        {"UINoMoreMoveVideoGet", [](Quen::UIManager&) { Quen::UINoMoreMove::Show({true, 1}); }},
        {"UIOption", [](Quen::UIManager& ui) { ui.Show("UIOption"); }},
        {"UILanguages", [](Quen::UIManager& ui) { ui.Show("UILanguages"); }},
        {"UIStatistics", [](Quen::UIManager& ui) { ui.Show("UIStatistics"); }},
        {"UITheme", [](Quen::UIManager& ui) { ui.Show("UITheme"); }},
    };
    return screens;
}

class ScreenRender : public ScreenFixture {
protected:
    ScreenRender() : ScreenFixture(Setup{.draw = true}) {}

    // The one-line texts of the open view that shrink below the legible size, or that the font
    // cannot draw.
    std::vector<std::string> Problems(Quen::UIView& view) {
        std::vector<Eng::Text*> texts;
        view.node().GetComponentsInChildren(texts, false);
        std::vector<std::string> out;
        Eng::Platform& p = engine_->GetPlatform();
        for (Eng::Text* t : texts) {
            if (t->GetText().empty()) continue;
            if (!p.FontHasGlyphs({t->Font(), t->FontSize()}, t->GetText()) &&
                !p.FontHasGlyphs({"cjk", t->FontSize()}, t->GetText()))
                out.push_back("\"" + t->GetText() + "\" has characters its font lacks");
            if (t->Wrap() || !t->ShrinkToFit()) continue;
            const Eng::Vec2 want = t->PreferredSize();
            const Eng::RectF box = t->GetNode()->LocalRect();
            if (want.x <= 0 || want.y <= 0) continue;
            const float k = std::min({1.0f, box.w / want.x, box.h / want.y});
            if (k < kMinShrink)
                out.push_back("\"" + t->GetText() + "\" in " + t->GetNode()->Name() + " shrinks to " +
                              std::to_string(static_cast<int>(k * 100)) + "%");
        }
        return out;
    }
};

TEST_F(ScreenRender, EveryScreenFitsInEveryLanguageAndOrientation) {
    const char* dir = std::getenv("SOL_SCREENSHOT_DIR");
    for (bool landscape : {false, true}) {
        SetLandscape(landscape);
        for (const std::string& language : Quen::I18NManager::Instance().GetSuportLanguages()) {
            Quen::I18NManager::Instance().SetLanguage(language);
            for (const Screen& s : Screens()) {
                s.open(*ui_);
                StepSeconds(1.0f);
                Quen::UIView* view = ui_->FindView(s.name);
                ASSERT_NE(view, nullptr) << s.name;
                ASSERT_TRUE(view->IsActive()) << s.name;
                for (const std::string& p : Problems(*view))
                    ADD_FAILURE() << s.name << " " << language << (landscape ? " landscape: " : " portrait: ") << p;
                if (dir) {
                    engine_->Render();
                    const std::string file = std::string(dir) + "/" + s.name + "-" + language +
                                             (landscape ? "-land" : "") + ".png";
                    EXPECT_TRUE(engine_->GetPlatform().SaveScreenshot(file)) << file;
                }
                // Everything closed again before the next screen.
                while (ui_->Close()) {
                }
                ui_->Close<Quen::UIStartGameBox>();
                StepSeconds(0.8f);
            }
        }
    }
}

}  // namespace
}  // namespace ScreenTest
