// The options dialog and the language list: each switch stores its setting and posts what the
// screens listening for it need; opening the dialog shows the stored settings; the language list
// switches the language (and every bound text) or, for the language in use, does nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/MsgType.h"
#include "data/SettingManager.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "tests/ui/screen_fixture.h"
#include "data/MsgType.h"
#include "ui/UILanguages.h"
#include "ui/UILanguagesItem.h"
#include "ui/UIOption.h"
#include "ui/UIStatistics.h"

namespace ScreenTest {
namespace {

using Quen::MsgType;
using Quen::SettingManager;
using Quen::UIOption;
using Strings = std::vector<std::string>;

// Opens the options dialog on a screen with a session and taps its switches and buttons, checking
// the stored settings, the posted messages and the log lines. Opening is itself an event source:
// switches that move to the stored values run their actions, so tests that look at a single tap
// first discard what opening produced. The language tests go on to the list opened over the
// dialog, and follow a choice from the stored setting to the texts on both.
class OptionsTest : public ScreenFixture {
protected:
    UIOption* Open() {
        ui_->Show("UIOption");
        StepSeconds(0.4f);  // slid in
        return View<UIOption>();
    }
    // Call this before Open to hear what opening posts: the registrations are deferred, and Listen
    // runs a frame to let them take effect. The result refers to the fixture's own list, which
    // keeps growing until a test clears it.
    Strings& ListenAll() { return Listen({MsgType::UI_Setting_LeftHand_Changed, MsgType::Game_BgMusic}); }
    static bool Logged(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    SettingManager& settings = SettingManager::Instance();
};

TEST_F(OptionsTest, EachSwitchStoresItsSettingAndPostsItsMessage) {
    struct Case {
        const char* name;
        // A pointer to member, since the table is built before the dialog is open; it is applied
        // to the live dialog with ->* in the loop.
        Eng::Toggle* UIOption::*toggle;
        Strings posted;
        std::function<bool(SettingManager&)> stored;
    };
    // The order matters: the second row of a pair undoes the first. Draw 1 is tapped after draw 3
    // has stored 3, so finding 1 proves that the tap wrote it.
    const Case cases[] = {
        {"draw 3", &UIOption::draw3Toggle, {}, [](SettingManager& s) { return s.GetDifficulty() == 3; }},
        {"draw 1", &UIOption::draw1Toggle, {}, [](SettingManager& s) { return s.GetDifficulty() == 1; }},
        {"left", &UIOption::leftToggle, {MsgType::UI_Setting_LeftHand_Changed}, [](SettingManager& s) { return s.IsLeftHand(); }},
        {"right", &UIOption::rightToggle, {MsgType::UI_Setting_LeftHand_Changed}, [](SettingManager& s) { return !s.IsLeftHand(); }},
        {"music on", &UIOption::musicOnToggle, {"Game_BgMusic(true)"}, [](SettingManager& s) { return s.IsMusicOn(); }},
        {"music off", &UIOption::musicOffToggle, {"Game_BgMusic(false)"}, [](SettingManager& s) { return !s.IsMusicOn(); }},
        {"sound off", &UIOption::soundOffToggle, {}, [](SettingManager& s) { return !s.IsPlaySound(); }},
        {"sound on", &UIOption::soundOnToggle, {}, [](SettingManager& s) { return s.IsPlaySound(); }},
        {"notifications off", &UIOption::ntfOffToggle, {}, [](SettingManager& s) { return !s.IsNtfOn(); }},
        {"notifications on", &UIOption::ntfOnToggle, {}, [](SettingManager& s) { return s.IsNtfOn(); }},
    };
    Strings& heard = ListenAll();
    UIOption* options = Open();
    ASSERT_NE(options, nullptr);
    // Drops the messages posted while the dialog opened.
    heard.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        Eng::Log::TakeCaptured();
        Tap(options->*c.toggle);
        EXPECT_TRUE((options->*c.toggle)->IsOn());
        EXPECT_TRUE(c.stored(settings));
        EXPECT_EQ(heard, c.posted);
    }
}

TEST_F(OptionsTest, DrawSwitchLogsItsNewValue) {
    UIOption* options = Open();
    // Empties the log of lines written while opening, so the line found next comes from the tap.
    Eng::Log::TakeCaptured();
    Tap(options->draw3Toggle);
    // The logged value is that of draw 1 even when draw 3 is tapped: choosing draw 3 turns draw 1
    // off, hence False.
    EXPECT_TRUE(Logged(Eng::Log::TakeCaptured(), "OnDraw1Changed : False"));
    Tap(options->draw1Toggle);
    EXPECT_TRUE(Logged(Eng::Log::TakeCaptured(), "OnDraw1Changed : True"));
}

TEST_F(OptionsTest, OpeningShowsTheStoredSettingsAndReannouncesTheOnesThatMoved) {
    // Stored before the dialog opens, because opening is what copies the settings to the switches.
    settings.SetDifficulty(3);
    settings.SetLeftHand(true);
    settings.SetMusicOn(true);
    settings.SetSound(false);
    settings.SetNtfOn(false);
    Strings& heard = ListenAll();
    Eng::Log::TakeCaptured();
    UIOption* options = Open();
    EXPECT_TRUE(options->draw3Toggle->IsOn());
    EXPECT_FALSE(options->draw1Toggle->IsOn());
    EXPECT_TRUE(options->leftToggle->IsOn());
    EXPECT_TRUE(options->musicOnToggle->IsOn());
    EXPECT_TRUE(options->soundOffToggle->IsOn());
    EXPECT_TRUE(options->ntfOffToggle->IsOn());
    // The switches that changed ran their actions: the same values stored, the messages posted.
    EXPECT_EQ(heard, (Strings{MsgType::UI_Setting_LeftHand_Changed, "Game_BgMusic(true)"}));
    EXPECT_TRUE(Logged(Eng::Log::TakeCaptured(), "OnDraw1Changed : False"));
    // A switch that moves while opening writes its setting again, so opening could overwrite what
    // it is meant to show. The 3 stored above must still be 3, and likewise for the others.
    EXPECT_EQ(settings.GetDifficulty(), 3);
    EXPECT_TRUE(settings.IsLeftHand());
    EXPECT_TRUE(settings.IsMusicOn());
    EXPECT_FALSE(settings.IsPlaySound());
    EXPECT_FALSE(settings.IsNtfOn());

    // Opened again with nothing changed: nothing is posted.
    ui_->Close();
    // Lets the close finish before the list is cleared, so the check below covers the second
    // opening alone.
    StepSeconds(0.4f);
    heard.clear();
    Open();
    EXPECT_TRUE(heard.empty());
}

TEST_F(OptionsTest, LanguageAndStatisticsOpenOverTheOptions) {
    UIOption* options = Open();
    Tap(options->statisticsButton);
    StepSeconds(0.4f);
    EXPECT_TRUE(IsOpen("UIStatistics"));
    EXPECT_TRUE(IsOpen("UIOption"));  // the statistics dialog hides nothing
    // Closes the statistics, the view on top, and leaves the options open. The language button has
    // to be uncovered again, or the next Tap fails its hit test.
    ui_->Close();
    StepSeconds(0.4f);
    Tap(options->languageButton);
    StepSeconds(0.4f);
    EXPECT_TRUE(IsOpen("UILanguages"));
    EXPECT_TRUE(IsOpen("UIOption"));
}

TEST_F(OptionsTest, ChoosingALanguageSwitchesEveryTextAndClosesTheList) {
    UIOption* options = Open();
    Tap(options->languageButton);
    StepSeconds(0.4f);
    auto* list = View<Quen::UILanguages>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->itemDict.size(), 10u);
    EXPECT_TRUE(list->itemDict.at("English")->selected);
    // The list names a language in that language, here while English is still in use.
    EXPECT_EQ(list->itemDict.at("German")->titleText->GetText(), "Deutsch");

    Tap(list->itemDict.at("German"));
    // From here to the title check no time is stepped beyond the tap's own two frames: the switch
    // must not wait for the list to close.
    EXPECT_EQ(settings.GetLanguage(), "German");
    EXPECT_EQ(Quen::I18NManager::Instance().GetLanguage(), "German");
    EXPECT_TRUE(list->itemDict.at("German")->selected);
    EXPECT_FALSE(list->itemDict.at("English")->selected);
    // This text and the title belong to the options dialog under the list, so views already open
    // must be updated too.
    EXPECT_EQ(options->languageText->GetText(), "Deutsch");
    auto* title = options->GetNode()->Find("Panel/TopBar/Title")->GetComponent<Eng::Text>();
    EXPECT_EQ(title->GetText(), "Optionen");
    StepSeconds(0.4f);
    EXPECT_FALSE(IsOpen("UILanguages"));
}

TEST_F(OptionsTest, TheLanguageInUseLeavesTheListOpen) {
    Open();
    ui_->Show("UILanguages");
    StepSeconds(0.4f);
    auto* list = View<Quen::UILanguages>();
    Tap(list->itemDict.at("English"));
    // The same wait after which the list is gone when another language is chosen; still being open
    // here shows that the tap started no close.
    StepSeconds(0.4f);
    EXPECT_TRUE(IsOpen("UILanguages"));
    EXPECT_EQ(settings.GetLanguage(), "English");
    EXPECT_EQ(list->currentSelectedId, "English");
}

}  // namespace
}  // namespace ScreenTest
