// The screens' script commands run by the real script driver against a headless screen.
#include <gtest/gtest.h>

#include <sstream>

#include "app/ScriptDriver.h"
#include "app/ScriptScreens.h"
#include "data/MsgType.h"
#include "engine/Task.h"
#include "tests/ui/screen_fixture.h"
#include "data/MsgType.h"
#include "ui/UIMessageBox.h"
#include "ui/UIToast.h"

namespace ScreenTest {
namespace {

// Drives the screens through text scripts and checks exit codes, posted messages and the dumped
// state. Run builds a fresh driver each time, steps the engine until the script ends, and keeps
// the dump for the test to read. Open views and the language belong to the screen, so they carry
// over from one Run to the next.
class ScriptTest : public ScreenFixture {
protected:
    ScriptTest() : ScreenFixture(Bare()) {}
    // Runs the script; returns the exit code.
    int Run(const std::string& script) {
        App::ScriptDriver driver;
        App::AddScreenCommands(driver);
        driver.SetInput(std::make_unique<std::istringstream>(script));
        // Declared after the driver, so it is destroyed first, and the started task never outlives
        // the driver it came from.
        Eng::TaskRunner runner;
        runner.Start(driver.Run());
        for (int i = 0; i < 600 && !driver.Done(); ++i) Step(1);
        dump_ = driver.Dump();
        // -1 marks a script still unfinished after 600 steps.
        return driver.Done() ? driver.ExitCode() : -1;
    }
    nlohmann::json dump_;
};

TEST_F(ScriptTest, PressGoesThroughThePointerAndChecksTheControl) {
    // Held by reference, so posts made later show up in it.
    auto& heard = Listen({Quen::MsgType::UI_Menu_Undo});
    ui_->Show("UIMenu");
    Step(1);
    EXPECT_EQ(Run("press UIMenu.undoButton\n"), 0);
    EXPECT_EQ(heard, std::vector<std::string>{Quen::MsgType::UI_Menu_Undo});

    // Hidden control, a view that is not open, a field the view lacks, a malformed argument.
    for (const char* bad : {"press UIMenu.autoCompleteButton\n", "press UIToast.okButton\n",
                            "press UIMenu.noSuchButton\n", "press UIMenu\n"})
        EXPECT_EQ(Run(bad), 2) << bad;
    // Still the one post from the first press: no refused press reached the undo button.
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(ScriptTest, MessageBoxIsFoundByItsClassAndToastAndLanguageAreDumped) {
    int yes = 0;
    Quen::UIMessageBox::Show(Quen::UIMessageBoxStyle::NY, "Sure?", [&] { ++yes; }, nullptr);
    Quen::UIToast::Show("Hello");
    StepSeconds(0.4f);  // the box has scaled up
    EXPECT_EQ(Run("press UIMessageBox.okButton\n"), 0);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(dump_["toast"], "Hello");
    EXPECT_EQ(dump_["language"], "English");
    StepSeconds(2);
    // An empty script succeeds and refreshes dump_, which would otherwise still hold "Hello".
    EXPECT_EQ(Run(""), 0);
    EXPECT_TRUE(dump_["toast"].is_null());
}

TEST_F(ScriptTest, ScreenCommandsOpenBoxesToastsAndSwitchLanguage) {
    EXPECT_EQ(Run("language German\nmessagebox YN Alles zurücksetzen?\ntoast Hallo Welt\nshow UIMenu\n"), 0);
    EXPECT_EQ(dump_["language"], "German");
    EXPECT_EQ(dump_["toast"], "Hallo Welt");
    // UIMenu comes first although the script showed it last, so this isn't opening order.
    EXPECT_EQ(ui_->OpenViewNames(), (std::vector<std::string>{"UIMenu", "UIMessageBoxYN", "UIToast"}));
    for (const char* bad : {"messagebox XY text\n", "messagebox OK\n", "toast\n", "show NoSuchView\n", "language\n"})
        EXPECT_EQ(Run(bad), 2) << bad;
}

}  // namespace
}  // namespace ScreenTest
