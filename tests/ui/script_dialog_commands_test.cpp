// The script driver reaches every button and toggle of these screens by `press VIEW.FIELD`, with
// the field names of the view classes, and the entries of the language and theme lists by their
// language and theme id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ScriptScreens.h"
#include "engine/Task.h"
#include "tests/ui/screen_fixture.h"
#include "ui/UDGameScore.h"
#include "ui/UDNoMoreMove.h"
#include "ui/UINoMoreMove.h"

namespace ScreenTest {
namespace {

class ScriptPressTest : public ScreenFixture {
protected:
    // Runs `press view.field` to its end; the error it reports, "" when it pressed.
    std::string Press(const std::string& view, const std::string& field) {
        std::string error;
        Eng::TaskRunner runner;
        const Eng::TaskId id = runner.Start(App::PressControl(view, field, error));
        for (int i = 0; i < 10 && runner.IsRunning(id); ++i) Step(1);
        return error;
    }
};

TEST_F(ScriptPressTest, EveryControlIsFoundByItsFieldName) {
    const struct {
        const char* open;
        const char* view;
        std::vector<const char*> fields;
    } screens[] = {
        {"UIOption", "UIOption",
         {"draw3Toggle", "draw1Toggle", "leftToggle", "rightToggle", "musicOnToggle", "musicOffToggle", "soundOffToggle",
          "soundOnToggle", "ntfOffToggle", "ntfOnToggle"}},
        {"UILanguages", "UILanguages", {"English"}},
        {"UITheme", "UITheme", {"1"}},
        {"UIStatistics", "UIStatistics", {"closeButton"}},
    };
    for (const auto& s : screens) {
        ui_->Show(s.open);
        StepSeconds(0.4f);
        for (const char* field : s.fields) EXPECT_EQ(Press(s.view, field), "") << s.view << "." << field;
    }
    // The buttons that close their screen, each on a freshly opened one.
    const struct {
        const char* view;
        const char* field;
    } closers[] = {
        {"UIStartGameBox", "newGameButton"}, {"UIStartGameBox", "winningDealButton"}, {"UIStartGameBox", "dailyButton"},
        {"UIGameComplete", "newGameButton"}, {"UIGameComplete", "closeButton"},       {"UINoMoreMove", "newGameButton"},
        {"UINoMoreMove", "closeButton"},     {"UIOption", "languageButton"},          {"UIOption", "statisticsButton"},
        {"UIStatistics", "resetButton"},
    };
    for (const auto& c : closers) {
        while (ui_->Close()) {
        }
        ui_->Close<Quen::UIStartGameBox>();
        StepSeconds(0.6f);
        if (std::string(c.view) == "UINoMoreMove") Quen::UINoMoreMove::Show({false, 1});
        else if (std::string(c.view) == "UIGameComplete") ui_->Show(c.view, Quen::UDGameScore{});
        else ui_->Show(c.view);
        StepSeconds(0.4f);
        EXPECT_EQ(Press(c.view, c.field), "") << c.view << "." << c.field;
    }
}

TEST_F(ScriptPressTest, DisabledControlsAreRefused) {
    logic_->state = Quen::GameState::UnStart;
    ui_->Show("UIStartGameBox");
    StepSeconds(0.4f);
    EXPECT_NE(Press("UIStartGameBox", "replayButton"), "");
    Quen::UINoMoreMove::Show({true, 1});  // no video ready
    StepSeconds(0.4f);
    EXPECT_NE(Press("UINoMoreMove", "videoGetButton"), "");
}

}  // namespace
}  // namespace ScreenTest
