// The options' notifications switch reaches the kit's reminders, also when opening the dialog
// moves the switch to the stored setting.
#include <gtest/gtest.h>

#include <vector>

#include "data/SettingManager.h"
#include "table/KitSeam.h"
#include "tests/ui/screen_fixture.h"
#include "ui/UIOption.h"

namespace ScreenTest {
namespace {

using Quen::UIOption;

class OptionsNotifyTest : public ScreenFixture {};

TEST_F(OptionsNotifyTest, TheSwitchTurnsTheRemindersOnAndOff) {
    std::vector<bool> calls;
    Quen::KitSeam::Instance().notificationsEnabled = [&](bool on) { calls.push_back(on); };
    Quen::SettingManager::Instance().SetNtfOn(false);
    ui_->Show("UIOption");
    StepSeconds(0.4f);
    UIOption* options = View<UIOption>();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(calls, std::vector<bool>{false});  // the switch moved to the stored setting
    Tap(options->ntfOnToggle);
    Tap(options->ntfOffToggle);
    EXPECT_EQ(calls, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(Quen::SettingManager::Instance().IsNtfOn());
}

}  // namespace
}  // namespace ScreenTest
