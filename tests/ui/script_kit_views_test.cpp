// The script driver reaches the ad kit's own views on the ad canvas: `press` finds them by their
// node's name when no game view has it, and they are listed after the game's views.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "app/ScriptDriver.h"
#include "app/ScriptScreens.h"
#include "engine/Task.h"
#include "services/AdCanvas.h"
#include "services/ConsentView.h"
#include "services/MobileAdsViews.h"
#include "tests/ui/screen_fixture.h"

namespace ScreenTest {
namespace {

class ScriptKitViewsTest : public ScreenFixture {
protected:
    int Run(const std::string& script) {
        App::ScriptDriver driver;
        App::AddScreenCommands(driver);
        driver.SetInput(std::make_unique<std::istringstream>(script));
        Eng::TaskRunner runner;
        runner.Start(driver.Run());
        for (int i = 0; i < 600 && !driver.Done(); ++i) Step(1);
        return driver.Done() ? driver.ExitCode() : -1;
    }
};

TEST_F(ScriptKitViewsTest, PressReachesTheConsentFormAndATestAdAboveTheGame) {
    ui_->Show("UIMenu");
    std::optional<bool> answer;
    ASSERT_NE(Svc::ConsentView::Open([&](bool consent) { answer = consent; }), nullptr);
    Step(2);
    EXPECT_EQ(App::OpenKitViewNames(), std::vector<std::string>{"ConsentForm"});
    // The form covers the game: its buttons are listed, the menu's cannot be touched.
    bool listed = false;
    for (const auto& [name, node] : App::OpenControls()) listed |= name == "ConsentForm.denyButton";
    EXPECT_TRUE(listed);
    EXPECT_EQ(Run("press UIMenu.undoButton\n"), 2);
    EXPECT_EQ(Run("press ConsentForm.DenyButton\n"), 0);
    EXPECT_EQ(answer, std::optional<bool>(false));
    Step(2);
    EXPECT_TRUE(App::OpenKitViewNames().empty());
    EXPECT_EQ(Run("press ConsentForm.ConsentButton\n"), 2);

    ASSERT_NE(Svc::TestAdView::Open(Svc::AdCanvas(), Svc::AdFormat::Interstitial, "unit", 0.f, true), nullptr);
    Step(2);
    EXPECT_EQ(App::OpenKitViewNames(), std::vector<std::string>{"TestAd"});
    EXPECT_EQ(Run("press TestAd.CloseButton\n"), 0);
    EXPECT_EQ(Run("press TestAd.NoSuchButton\n"), 2);
}

}  // namespace
}  // namespace ScreenTest
