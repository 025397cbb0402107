// The loading screen's sequence: the shown percentages frame by frame, the end pause, and the
// first game asked for only when none was ever started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/MsgType.h"
#include "data/PlayerManager.h"
#include "data/PrefsKey.h"
#include "engine/Text.h"
#include "kit/core/KzPlayerPrefs.h"
#include "tests/ui/screen_fixture.h"
#include "data/MsgType.h"
#include "ui/UILoading.h"

namespace ScreenTest {
namespace {

using Quen::UILoadingScene;

class LoadingTest : public ScreenFixture {
protected:
    LoadingTest() : ScreenFixture(Bare()) {}
    // Runs the screen to its end; returns the text shown after each frame, without repeats.
    std::vector<std::string> RunToEnd(UILoadingScene* loading) {
        std::vector<std::string> shown;
        // The limit of 240 frames ends the loop if the screen never finishes, so the test fails
        // and does not hang.
        for (int frame = 0; frame < 240 && loading->IsRunning(); ++frame) {
            Step(1);
            const std::string& t = loading->textLoading->GetText();
            // Only neighbouring repeats are dropped, so a text that came back later would still be
            // listed a second time.
            if (shown.empty() || shown.back() != t) shown.push_back(t);
        }
        return shown;
    }
};

TEST_F(LoadingTest, CountsOneStepPerFrameThenAsksForTheFirstGame) {
    auto& heard = Listen({Quen::MsgType::UI_Menu_NewGame});
    UILoadingScene* loading = UILoadingScene::Create(ui_->GetNode());
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->IsShow());

    // The first eight texts have no space before the percent sign, while those from 80 on do. With
    // the 21 values from 80 to 100 that makes 29 texts, and so 29 frames.
    std::vector<std::string> expected = {"10%", "15%", "20%", "30%", "35%", "40%", "55%", "75%"};
    for (int n = 80; n <= 100; ++n) expected.push_back(std::to_string(n) + " %");
    std::vector<std::string> shown;
    int frames = 0;
    for (; frames < 240 && loading->IsRunning(); ++frames) {
        Step(1);
        shown.push_back(loading->textLoading->GetText());
        // Stops on the very frame that shows the last text, so that the end pause can be timed
        // from there. Running on would add repeats of "100 %" to the list.
        if (shown.size() == expected.size()) break;
    }
    EXPECT_EQ(shown, expected);  // one text per frame: "78%" is replaced within its frame
    EXPECT_EQ(loading->Percent(), 100);
    EXPECT_TRUE(heard.empty());

    // The pause is bracketed: still showing after 0.45 s, finished after 0.55 s. The request for
    // the first game is expected only once it is over, which is why the list was empty before.
    StepSeconds(0.45f);
    EXPECT_TRUE(loading->IsShow());
    StepSeconds(0.1f);
    EXPECT_FALSE(loading->IsShow());
    EXPECT_EQ(heard, std::vector<std::string>{Quen::MsgType::UI_Menu_NewGame});
    // IsShow turns false when the fade begins, but the node stays active until the fade is done.
    // The extra 0.05 s steps just past that end.
    StepSeconds(UILoadingScene::kFadeOut + 0.05f);
    EXPECT_FALSE(loading->GetNode()->ActiveSelf());
}

TEST_F(LoadingTest, PlayerWhoStartedAGameBeforeGetsNoNewGame) {
    // The stored value has to be there before the screen runs, since it decides at the end whether
    // a first game is asked for.
    Kz::KzPlayerPrefs::SetInt(Quen::PrefsKey::Player_PlayTime, 1);
    auto& heard = Listen({Quen::MsgType::UI_Menu_NewGame});
    UILoadingScene* loading = UILoadingScene::Create(ui_->GetNode());
    RunToEnd(loading);
    EXPECT_FALSE(loading->IsShow());
    EXPECT_TRUE(heard.empty());
}

TEST_F(LoadingTest, MissingTemplateStillCoversAndCounts) {
    // Removed before Create, so that the screen is built without its template.
    std::filesystem::remove(assets_ / "Prefabs" / "UILoading.json");
    UILoadingScene* loading = UILoadingScene::Create(ui_->GetNode());
    ASSERT_NE(loading, nullptr);
    // The text must exist even without a template, because RunToEnd reads it after every frame.
    ASSERT_NE(loading->textLoading, nullptr);
    const auto shown = RunToEnd(loading);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "100 %");
    EXPECT_FALSE(loading->IsShow());
}

}  // namespace
}  // namespace ScreenTest
