// The no-more-moves dialog when the game is proved lost: shown that way it says the game can no
// longer be won and offers the way back in the video button's place; told while already open, it
// changes to that at once, its picture the way back instead of the wand it no longer offers. The
// button calls the way back once and closes the dialog.
#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "table/KitSeam.h"
#include "tests/ui/screen_fixture.h"
#include "ui/UINoMoreMove.h"

namespace ScreenTest {
namespace {

class NoMoreMoveLostTest : public ScreenFixture {
protected:
    Quen::UINoMoreMove* Box() { return View<Quen::UINoMoreMove>(Quen::UINoMoreMove::kTemplate); }
    static bool Shown(const Eng::Button* b) { return b && b->GetNode()->ActiveInHierarchy() && b->IsInteractable(); }
    // Which picture the dialog shows: the wand of the dead end or the way back of a lost game.
    static void ExpectPicture(Quen::UINoMoreMove* box, bool lost) {
        const Eng::Node* wand = box->GetNode()->Find("Box/Wand/Picture");
        const Eng::Node* back = box->GetNode()->Find("Box/Wand/Lost");
        ASSERT_TRUE(wand && back);
        EXPECT_EQ(wand->ActiveInHierarchy(), !lost);
        EXPECT_EQ(back->ActiveInHierarchy(), lost);
    }
    void ExpectLost(Quen::UINoMoreMove* box) {
        EXPECT_TRUE(Shown(box->winnableButton));
        EXPECT_FALSE(Shown(box->videoGetButton));
        EXPECT_EQ(box->titleText->Key(), "winnable.title");
        EXPECT_EQ(box->GetNode()->Find("Box/Message")->GetComponent<Eng::Text>()->Key(), "winnable.lost");
        ExpectPicture(box, true);
    }
};

TEST_F(NoMoreMoveLostTest, LostFromTheStartOrToldWhileOpenItOffersTheWayBackOnce) {
    Quen::KitSeam::Instance().videoReady = [] { return true; };
    int calls = 0;
    for (bool toldWhileOpen : {false, true}) {
        SCOPED_TRACE(toldWhileOpen ? "told while open" : "shown lost");
        calls = 0;
        if (toldWhileOpen) {
            Quen::UINoMoreMove::Show({true, Quen::UINoMoreMove::StyleNoMoreMove});
            StepSeconds(0.4f);
            Quen::UINoMoreMove* box = Box();
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(Shown(box->videoGetButton));
            EXPECT_FALSE(Shown(box->winnableButton));
            ExpectPicture(box, false);
            box->ShowCannotWin([&] { ++calls; });
        } else {
            Quen::UINoMoreMove::Show({true, Quen::UINoMoreMove::StyleNoMoreMove, [&] { ++calls; }});
            StepSeconds(0.4f);
        }
        Quen::UINoMoreMove* box = Box();
        ASSERT_NE(box, nullptr);
        ExpectLost(box);
        Tap(box->winnableButton);
        Tap(box->winnableButton);  // the dialog is closing: a second tap does nothing
        EXPECT_EQ(calls, 1);
        StepSeconds(0.6f);
        EXPECT_FALSE(box->IsActive());
    }
    // Shown again without the call, it is the plain dead end once more.
    Quen::UINoMoreMove::Show({true, Quen::UINoMoreMove::StyleNoMoreMove});
    StepSeconds(0.4f);
    EXPECT_TRUE(Shown(Box()->videoGetButton));
    EXPECT_FALSE(Shown(Box()->winnableButton));
    EXPECT_EQ(Box()->titleText->Key(), "title.nomoremove");
    ExpectPicture(Box(), false);
    Quen::KitSeam::Instance().videoReady = nullptr;
}

}  // namespace
}  // namespace ScreenTest
