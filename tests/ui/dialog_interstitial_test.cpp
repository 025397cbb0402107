// Every new-game choice of the three dialogs asks the game's ad rules for an interstitial, on the
// right side of its menu message: the start box and the win dialog before it (the new game is not
// yet counted when the kit is asked), the dead end's new game after it (counted first).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/MsgType.h"
#include "table/KitSeam.h"
#include "tests/ui/screen_fixture.h"
#include "ui/UDGameScore.h"
#include "ui/UIGameComplete.h"
#include "ui/UINoMoreMove.h"
#include "ui/UIStartGameBox.h"

namespace ScreenTest {
namespace {

using Quen::GameState;
using Quen::GameType;
using Quen::MsgType;
using Strings = std::vector<std::string>;

class DialogInterstitialTest : public ScreenFixture {};

TEST_F(DialogInterstitialTest, EachNewGameChoiceAsksOnceOnItsSideOfTheMessage) {
    struct Case {
        const char* name;
        std::function<Eng::Button*()> open;
        Strings expected;
    };
    auto startBox = [this](Eng::Button* Quen::UIStartGameBox::*button) {
        return [this, button]() -> Eng::Button* {
            logic_->state = GameState::Playing;
            ui_->Show("UIStartGameBox");
            StepSeconds(0.3f);
            auto* box = View<Quen::UIStartGameBox>();
            return box ? box->*button : nullptr;
        };
    };
    auto winDialog = [this](GameType type) {
        return [this, type]() -> Eng::Button* {
            Quen::UDGameScore d;
            d.type = type;
            logic_->state = GameState::Complete;
            logic_->isWin = true;
            ui_->Show("UIGameComplete", d);
            StepSeconds(0.8f);
            auto* win = View<Quen::UIGameComplete>();
            return win ? win->newGameButton : nullptr;
        };
    };
    const Case cases[] = {
        {"start box: new game", startBox(&Quen::UIStartGameBox::newGameButton), {"ad", MsgType::UI_Menu_NewGame}},
        {"start box: replay", startBox(&Quen::UIStartGameBox::replayButton), {"ad", MsgType::UI_Menu_Replay}},
        {"start box: winning deal", startBox(&Quen::UIStartGameBox::winningDealButton),
         {"ad", MsgType::UI_Menu_NewWinableGame}},
        {"start box: daily", startBox(&Quen::UIStartGameBox::dailyButton), {}},
        {"win dialog: random", winDialog(GameType::Normal), {"ad", MsgType::UI_Menu_NewGame}},
        {"win dialog: winnable", winDialog(GameType::Winnable), {"ad", MsgType::UI_Menu_NewWinableGame}},
        {"dead end: new game",
         [this]() -> Eng::Button* {
             Quen::UINoMoreMove::Show({false, Quen::UINoMoreMove::StyleNoMoreMove});
             StepSeconds(0.4f);
             auto* box = View<Quen::UINoMoreMove>(Quen::UINoMoreMove::kTemplate);
             return box ? box->newGameButton : nullptr;
         },
         {MsgType::UI_Menu_NewWinableGame, "ad"}},
    };
    Strings& heard = Listen({MsgType::UI_Menu_NewGame, MsgType::UI_Menu_Replay, MsgType::UI_Menu_NewWinableGame});
    Quen::KitSeam::Instance().showInterstitial = [&heard] { heard.push_back("ad"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        Eng::Button* button = c.open();
        ASSERT_NE(button, nullptr);
        Tap(button);
        StepSeconds(0.7f);  // the dialog's close wait: a second request would show here
        EXPECT_EQ(heard, c.expected);
        ui_->Close();
        StepSeconds(0.7f);
    }
}

}  // namespace
}  // namespace ScreenTest
