// The menu bar and the score bar, driven through the pointer on a headless screen.
#include <gtest/gtest.h>

#include <memory>

#include "data/DataThemeList.h"
#include "data/MsgType.h"
#include "data/SettingManager.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "play/AutoComplete.h"
#include "table/GameScore.h"
#include "table/Klondike.h"
#include "table/ShareData.h"
#include "tests/ui/screen_fixture.h"
#include "data/MsgType.h"
#include "ui/UITheme.h"
#include "ui/UITop.h"
#include "data/DataThemeList.h"
#include "engine/Resources.h"
#include "engine/Text.h"

namespace ScreenTest {
namespace {

using Quen::MsgType;
using Quen::UIMenu;

class MenuTest : public ScreenFixture {
protected:
    MenuTest() : ScreenFixture(Bare()) {}
    // One frame is stepped after Show so that the menu has been through an update before a test
    // looks at it or taps it.
    UIMenu* ShowMenu() {
        ui_->Show("UIMenu");
        Step(1);
        return ui_->GetUIView<UIMenu>();
    }
};

TEST_F(MenuTest, ButtonsPostTheirMessagesAndOpenTheirScreens) {
    // Stub templates take the place of the three screens, so the menu's buttons have something to
    // open and the tests can check it by name.
    for (const char* name : {"UIStartGameBox", "UIOption", "UITheme"}) AddStubTemplate(name);
    auto& heard = Listen({MsgType::UI_Menu_Hit, MsgType::UI_Menu_Undo, MsgType::Game_AutoComplete});
    UIMenu* menu = ShowMenu();
    ASSERT_NE(menu, nullptr);

    Tap(menu->hitButton);
    Tap(menu->undoButton);
    EXPECT_EQ(heard, (std::vector<std::string>{MsgType::UI_Menu_Hit, MsgType::UI_Menu_Undo}));

    Tap(menu->startButton);
    EXPECT_TRUE(IsOpen("UIStartGameBox"));
    // The bar lies over the screens it opens: while one is open the bar does nothing.
    Tap(menu->settingButton);
    // The hint button posts nothing now, so the count below stays at the two messages from before.
    // The bar is held back as a whole, not just the buttons that open screens.
    Tap(menu->hitButton);
    EXPECT_FALSE(IsOpen("UIOption"));
    EXPECT_EQ(heard.size(), 2u);
    ASSERT_TRUE(ui_->CloseByName("UIStartGameBox"));
    Tap(menu->settingButton);
    EXPECT_TRUE(IsOpen("UIOption"));
}

TEST_F(MenuTest, WhileTheTablePlaysItselfOnlyHintAndUndoWork) {
    for (const char* name : {"UIStartGameBox", "UIOption", "UITheme"}) AddStubTemplate(name);
    auto game = std::make_shared<Quen::Klondike>();
    // Auto play is switched on and the game put into the shared data before the menu is shown, so
    // the menu finds it running from its first frame.
    game->SetAutoPlay(true);
    Quen::ShareData::Get().currentGame = Quen::ShareData::Keep(game);
    auto& heard = Listen({MsgType::UI_Menu_Hit, MsgType::UI_Menu_Undo});
    UIMenu* menu = ShowMenu();

    // The buttons that open screens are tapped first. If one of them did open something, it would
    // appear in the list of open views and would also block the hint and undo taps after it.
    for (auto* b : {menu->startButton, menu->settingButton, menu->themeButton, menu->hitButton, menu->undoButton}) Tap(b);
    EXPECT_EQ(ui_->OpenViewNames(), std::vector<std::string>{"UIMenu"});
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(MenuTest, AutoCompleteButtonFollowsTheOfferAndHidesWhenPressed) {
    auto& heard = Listen({MsgType::Game_AutoComplete});
    UIMenu* menu = ShowMenu();
    Eng::Node* button = menu->autoCompleteButton->GetNode();
    EXPECT_FALSE(button->ActiveSelf());

    // The offer arrives as a message carrying a bool, and true brings up a button that is hidden
    // by default.
    Quen::EventManager::Instance().PostMessageData(MsgType::Game_ShowAutoComplete, true);
    Step(1);
    EXPECT_TRUE(button->ActiveInHierarchy());
    Tap(button);
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_EQ(heard, std::vector<std::string>{MsgType::Game_AutoComplete});

    // An offer standing when the menu refreshes shows the button too.
    auto offer = std::make_shared<Quen::AutoComplete>();
    // This is the second way to the same result: the press has just hidden the button and no
    // message is posted, so Refresh has to find the standing offer in the shared data.
    offer->SetShowAutoButton(true);
    Quen::ShareData::Get().autoComplete = Quen::ShareData::Keep(offer);
    menu->Refresh();
    EXPECT_TRUE(button->ActiveSelf());
}

TEST_F(MenuTest, LeftHandMirrorsTheButtonPlaces) {
    UIMenu* menu = ShowMenu();
    // The places run from -280 to 280, and mirroring turns each x into -x. The list keeps its
    // order, so its front button moves from -280 to 280.
    EXPECT_EQ(menu->buttonsRight.front()->AnchoredPosition().x, -280);
    EXPECT_EQ(menu->buttonsRight.back()->AnchoredPosition().x, 280);
    // The message carries no value, so the setting has to be changed first for the menu to read it
    // when the message arrives.
    Quen::SettingManager::Instance().SetLeftHand(true);
    Quen::EventManager::Instance().PostMessage(MsgType::UI_Setting_LeftHand_Changed);
    EXPECT_EQ(menu->buttonsRight.front()->AnchoredPosition().x, 280);
    EXPECT_EQ(menu->buttonsRight.back()->AnchoredPosition().x, -280);
    // Every place holds a different button.
    for (std::size_t i = 0; i < 5; ++i)
        for (std::size_t j = i + 1; j < 5; ++j) EXPECT_NE(menu->buttonsRight[i], menu->buttonsRight[j]);
}

TEST_F(MenuTest, BackgroundTapSlidesTheButtonsAwayAndBackOnce) {
    UIMenu* menu = ShowMenu();
    ui_->Show("UIMenu");  // a second opening must not add a second tap action
    Step(1);
    auto tapFelt = [&] {
        // Above the bar, where only the background lies.
        engine_->GetInput().PointerDown(360, 600);
        Step(1);
        engine_->GetInput().PointerUp(360, 600);
        Step(1);
    };
    tapFelt();
    // The flag flips on the tap, before the slide has finished. With a second tap action from the
    // second opening, one tap would flip it twice and it would still be true.
    EXPECT_FALSE(menu->showMenu);
    StepSeconds(0.1f);
    // After 0.1 s the buttons are still on their way, and at 0.1 + 0.15 = 0.25 s they have reached
    // the hidden place. The way back gets the same 0.25 s.
    EXPECT_GT(menu->buttonsGo->LocalPosition().y, UIMenu::kHiddenY);
    StepSeconds(0.15f);
    EXPECT_FLOAT_EQ(menu->buttonsGo->LocalPosition().y, UIMenu::kHiddenY);
    tapFelt();
    EXPECT_TRUE(menu->showMenu);
    StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(menu->buttonsGo->LocalPosition().y, 0);
}

TEST_F(MenuTest, MusicFollowsTheSettingAndItsMessage) {
    Quen::SettingManager::Instance().SetMusicOn(true);
    UIMenu* menu = ShowMenu();
    EXPECT_TRUE(menu->IsBackgroundMusicOn());
    // The message alone turns the music off; the setting itself is not touched here and stays on.
    Quen::EventManager::Instance().PostMessageData(MsgType::Game_BgMusic, false);
    EXPECT_FALSE(menu->IsBackgroundMusicOn());
}

TEST_F(MenuTest, BackdropChangeLoadsTheThemesPictureOrKeepsTheOldOne) {
    // Theme 1 uses bg_1 (present), theme 2 uses bg_2 (missing); both come from the shipped list.
    fs::copy(fs::path(SOL_SOURCE_DIR) / "assets" / "Theme", assets_ / "Theme", fs::copy_options::recursive);
    fs::create_directories(assets_ / "Texture" / "Bg");
    // The file holds plain text and no real image, so the test rests on the file being there and
    // on the name the sprite gets from it.
    std::ofstream(assets_ / "Texture" / "Bg" / "bg_1.png") << "picture";
    // The scene looked for the felt picture before it was written here.
    Eng::Single<Eng::Resources>().ReleaseAll();
    auto* bg = background_->GetComponent<Eng::Image>();
    ShowMenu();
    EXPECT_EQ(bg->GetSprite().name, "bg_1");

    // Selecting alone is not what the test waits for; the message after it makes the menu try the
    // new theme's picture.
    Quen::ProfileThemeList().Selected(2);
    Quen::EventManager::Instance().PostMessage(MsgType::UI_Backdrop_Changed);
    EXPECT_EQ(bg->GetSprite().name, "bg_1");
    // Besides keeping its name, the old sprite must still be usable: the failed load may not leave
    // an empty picture behind.
    EXPECT_TRUE(bg->GetSprite().Valid());
}

TEST_F(MenuTest, ScoreBarShowsTheScoreRecordEveryFrame) {
    ui_->Show("UITop");
    auto* top = ui_->GetUIView<Quen::UITop>();
    ASSERT_NE(top, nullptr);
    Step(1);
    EXPECT_EQ(top->pScoreText->GetText(), "0");  // no score record yet: the template's text
    auto score = std::make_shared<Quen::GameScore>();
    score->Init(125, 17, 3725);
    // The record is put in place while the bar is already open, and one frame later the bar shows
    // it with no Refresh or message in between.
    Quen::ShareData::Get().gameScore = Quen::ShareData::Keep(score);
    Step(1);
    EXPECT_EQ(top->pScoreText->GetText(), "125");
    EXPECT_EQ(top->pStepText->GetText(), "17");
    // Compared with the record's own text, so the way a time such as 3725 is written is left to
    // TimeString and not fixed here.
    EXPECT_EQ(top->pTimeText->GetText(), score->TimeString());
}

}  // namespace
}  // namespace ScreenTest
