// What the no-more-moves dialog reports to analytics through the kit seam, around its buttons and
// the rewarded video.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "table/KitSeam.h"
#include "tests/ui/screen_fixture.h"
#include "ui/UINoMoreMove.h"

namespace ScreenTest {
namespace {

using Quen::UINoMoreMove;
using Strings = std::vector<std::string>;

// Opens the no-more-moves dialog with two kit hooks replaced by recorders that share one list,
// then presses its buttons and compares the whole list. The hooks are set in the constructor,
// before a dialog exists, and a test adds its own video hooks before calling Open.
class NoMoreMoveAnalyticsTest : public ScreenFixture {
protected:
    NoMoreMoveAnalyticsTest() {
        kit.analyticsEvent = [this](const std::string& name) { reported.push_back(name); };
        // The prefix tells these actions from plain event names, so "Watch" is kept as
        // "RVMagicWand:Watch" and the order across both hooks can be checked.
        kit.rvMagicWand = [this](const std::string& action) { reported.push_back("RVMagicWand:" + action); };
    }
    UINoMoreMove* Open(bool canUse) {
        UINoMoreMove::Show({canUse, UINoMoreMove::StyleNoMoreMove});
        StepSeconds(0.4f);
        return View<UINoMoreMove>(UINoMoreMove::kTemplate);
    }
    Quen::KitSeam& kit = Quen::KitSeam::Instance();
    Strings reported;
};

TEST_F(NoMoreMoveAnalyticsTest, TheVideoButtonReportsThePressThenWatchAndFinishedAroundTheVideo) {
    kit.videoReady = [] { return true; };
    std::function<void(bool)> pending;
    // Holds the video's end back, so the test can check the list while the video is still running
    // and then finish it by hand.
    kit.showVideo = [&](std::function<void(bool)> done) { pending = std::move(done); };
    UINoMoreMove* box = Open(true);
    ASSERT_NE(box, nullptr);
    Tap(box->videoGetButton);
    EXPECT_EQ(reported, (Strings{"NoMoreMove:VideoMagicWand", "RVMagicWand:Watch"}));
    ASSERT_TRUE(pending);
    pending(true);
    EXPECT_EQ(reported.back(), "RVMagicWand:Finished");
    EXPECT_EQ(reported.size(), 3u);
}

TEST_F(NoMoreMoveAnalyticsTest, APressWithNoVideoToShowReportsOnlyThePress) {
    bool ready = true;
    kit.videoReady = [&] { return ready; };
    kit.showVideo = [](std::function<void(bool)>) { ADD_FAILURE() << "no video is ready"; };
    UINoMoreMove* box = Open(true);
    ASSERT_NE(box, nullptr);
    ready = false;  // the video went away while the dialog was open
    // Pressed directly, as Tap would run a frame between press and release: the dialog gets no
    // frame in which to notice that the video has gone.
    box->videoGetButton->Press();
    EXPECT_EQ(reported, Strings{"NoMoreMove:VideoMagicWand"});
}

TEST_F(NoMoreMoveAnalyticsTest, NewGameReportsItsEvent) {
    UINoMoreMove* box = Open(false);
    ASSERT_NE(box, nullptr);
    Tap(box->newGameButton);
    EXPECT_EQ(reported, Strings{"NoMoreMove:NewGame"});
}

}  // namespace
}  // namespace ScreenTest
