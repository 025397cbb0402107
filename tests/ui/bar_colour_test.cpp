// The menu bar's and score bar's colour follows the theme in use, and a theme whose bar colour is
// missing or unreadable falls back to the style sheet's, with a warning for the unreadable one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "data/DataThemeList.h"
#include "data/MsgType.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "tests/ui/screen_fixture.h"
#include "ui/UIStyle.h"
#include "ui/UITheme.h"
#include "ui/UITop.h"

namespace ScreenTest {
namespace {

class BarColourTest : public ScreenFixture {
protected:
    BarColourTest() : ScreenFixture(Bare()) {}
};

// The tolerance is smaller than one step of an 8-bit channel (1/255, about 0.004), so colours one
// step apart in any channel, alpha included, count as different.
bool Near(Eng::Color a, Eng::Color b) {
    return std::fabs(a.r - b.r) < 1e-3f && std::fabs(a.g - b.g) < 1e-3f && std::fabs(a.b - b.b) < 1e-3f &&
           std::fabs(a.a - b.a) < 1e-3f;
}

TEST_F(BarColourTest, BothBarsFollowTheThemeAndFallBackToTheSheet) {
    fs::create_directories(assets_ / "Theme");
    std::ofstream(assets_ / "Theme" / "theme.json")
        << R"([{"id": 1, "gameBg": "bg_1", "state": 0, "sort": 1, "barColor": "#2C0B12CC"},
               {"id": 2, "gameBg": "bg_1", "state": 0, "sort": 2, "barColor": "burgundy"},
               {"id": 3, "gameBg": "bg_1", "state": 0, "sort": 3}])";
    // Both bars are open before the first theme is selected, so the test covers recolouring views
    // already on screen.
    ui_->Show("UIMenu");
    ui_->Show("UITop");
    Step(1);
    auto* menu = ui_->GetUIView<Quen::UIMenu>();
    auto* top = ui_->GetUIView<Quen::UITop>();
    ASSERT_TRUE(menu && top);
    auto colours = [&] {
        return std::pair{menu->node().Find("ButtonsGo/Bar")->GetComponent<Eng::Image>()->color,
                         top->node().Find("Bar")->GetComponent<Eng::Image>()->color};
    };
    const Eng::Color sheet = Eng::Single<Eng::Template>().StyleColor("bar");
    // The expected colour comes from HexColor, so this test checks which colour is chosen and not
    // how the digits are read.
    const Eng::Color own = Quen::UIStyle::HexColor("#2C0B12CC");
    // If the sheet's colour matched theme 1's, the cases below could not tell a fallback from a
    // theme's own colour.
    ASSERT_FALSE(Near(sheet, own));

    struct Case {
        int theme;
        Eng::Color want;
        bool warned;
    };
    // The order matters. Theme 2 follows theme 1, so a bar that merely kept its last colour would
    // fail, and theme 1 comes again at the end to show that a fallback does not stick.
    for (const Case& c : {Case{1, own, false}, Case{2, sheet, true}, Case{3, sheet, false}, Case{1, own, false}}) {
        SCOPED_TRACE("theme " + std::to_string(c.theme));
        Quen::ProfileThemeList().Selected(c.theme);
        Quen::EventManager::Instance().PostMessage(Quen::MsgType::UI_Backdrop_Changed);
        Step(1);
        const auto [bar, score] = colours();
        EXPECT_TRUE(Near(bar, c.want));
        EXPECT_TRUE(Near(score, c.want));
        // Taking the captured lines in every round keeps theme 2's warning from being counted
        // against theme 3, whose missing colour must fall back silently.
        const auto lines = Eng::Log::TakeCaptured();
        const bool warned = std::any_of(lines.begin(), lines.end(),
                                        [](const std::string& l) { return l.find("bar colour \"burgundy\"") != std::string::npos; });
        EXPECT_EQ(warned, c.warned);
    }
    // The handle the player finds a hidden bar by wears the same colour.
    Quen::ProfileThemeList().Selected(1);
    Quen::EventManager::Instance().PostMessage(Quen::MsgType::UI_Backdrop_Changed);
    EXPECT_TRUE(Near(menu->node().Find("HandleButton/Grip/Tab")->GetComponent<Eng::Image>()->color, own));
}

}  // namespace
}  // namespace ScreenTest
