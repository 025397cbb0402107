// Message boxes and the toast: callbacks, the close wait, display times, text limits.
#include <gtest/gtest.h>

#include <string>

#include "engine/Text.h"
#include "tests/ui/screen_fixture.h"
#include "ui/UIMessageBox.h"
#include "ui/UIToast.h"

namespace ScreenTest {
namespace {

using Quen::UIMessageBox;
using Quen::UIMessageBoxStyle;
using Quen::UIToast;

// Drives message boxes and the toast on a bare screen, where stepped frames of 1/60 s stand in for
// time. A test shows a view through its static Show, looks it up by name or type, then taps or
// waits and compares the open views with what the callbacks counted. The waits end a few frames
// before and after a deadline, so closing early fails just as closing late does.
class BoxTest : public ScreenFixture {
protected:
    BoxTest() : ScreenFixture(Bare()) {}
    UIMessageBox* Box(const std::string& name) { return dynamic_cast<UIMessageBox*>(ui_->FindView(name)); }
};

TEST_F(BoxTest, AnswerCallsItsCallbackOnceAndTheBoxClosesAfterHalfASecond) {
    int yes = 0, no = 0;
    UIMessageBox::Show(UIMessageBoxStyle::YN, "Reset?", [&] { ++yes; }, [&] { ++no; });
    StepSeconds(0.4f);  // opened: the box has scaled up
    UIMessageBox* box = Box("UIMessageBoxYN");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->contentText->GetText(), "Reset?");
    EXPECT_FLOAT_EQ(box->messageBoxTrans->LocalScale().x, 1);

    // A tap takes two frames, one after the press and one after the release. From the first
    // release to the next open check that makes 1 + 2 + 24 = 27 frames, or 0.45 s; six more make
    // 33, or 0.55 s, past the half second.
    Tap(box->okButton);
    Tap(box->okButton);  // a quick second tap while it closes
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_TRUE(box->IsActive());  // 2 frames into the close
    StepSeconds(0.4f);
    EXPECT_TRUE(IsOpen("UIMessageBoxYN"));
    StepSeconds(0.1f);
    EXPECT_FALSE(IsOpen("UIMessageBoxYN"));
    EXPECT_FALSE(box->GetNode()->ActiveSelf());
}

TEST_F(BoxTest, NoWithoutCallbackJustCloses) {
    int yes = 0;
    UIMessageBox::Show(UIMessageBoxStyle::YN, "Reset?", [&] { ++yes; }, nullptr);
    StepSeconds(0.4f);
    Tap(Box("UIMessageBoxYN")->cancelButton);
    StepSeconds(0.6f);
    EXPECT_EQ(yes, 0);
    EXPECT_FALSE(IsOpen("UIMessageBoxYN"));
}

TEST_F(BoxTest, StylesShowTheirOwnTemplatesAndButtonOrder) {
    UIMessageBox::Show("Done", nullptr);
    UIMessageBox::Show(UIMessageBoxStyle::YN, "a", nullptr, nullptr);
    UIMessageBox::Show(UIMessageBoxStyle::NY, "b", nullptr, nullptr);
    // 7 names no style, so this call must open nothing: four calls leave three names in the list
    // below, in the order they were shown.
    UIMessageBox::Show(static_cast<UIMessageBoxStyle>(7), "c", nullptr, nullptr);
    Step(1);
    EXPECT_EQ(ui_->OpenViewNames(), (std::vector<std::string>{"UIMessageBoxOK", "UIMessageBoxYN", "UIMessageBoxNY"}));
    EXPECT_EQ(Box("UIMessageBoxOK")->cancelButton, nullptr);
    auto x = [](Eng::Button* b) { return b->GetNode()->AnchoredPosition().x; };
    EXPECT_LT(x(Box("UIMessageBoxYN")->okButton), x(Box("UIMessageBoxYN")->cancelButton));
    EXPECT_GT(x(Box("UIMessageBoxNY")->okButton), x(Box("UIMessageBoxNY")->cancelButton));
}

TEST_F(BoxTest, BackKeyClosesTheBoxWithoutAnswering) {
    int calls = 0;
    UIMessageBox::Show(UIMessageBoxStyle::NY, "Quit?", [&] { ++calls; }, [&] { ++calls; });
    StepSeconds(0.4f);
    EXPECT_TRUE(ui_->Close());
    StepSeconds(0.6f);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(IsOpen("UIMessageBoxNY"));
}

class ToastTest : public ScreenFixture {
protected:
    ToastTest() : ScreenFixture(Bare()) {}
    // Null until a first toast has been shown. After a hide the view is still found, with its text
    // emptied.
    UIToast* Toast() { return ui_->GetUIView<UIToast>(); }
};

TEST_F(ToastTest, DefaultToastStaysOneAndAHalfSeconds) {
    UIToast::Show("No move");
    ASSERT_NE(Toast(), nullptr);
    EXPECT_EQ(Toast()->ShownText(), "No move");
    StepSeconds(1.45f);
    EXPECT_TRUE(IsOpen("UIToast"));
    StepSeconds(0.1f);
    EXPECT_FALSE(IsOpen("UIToast"));
    EXPECT_EQ(Toast()->ShownText(), "");
}

TEST_F(ToastTest, CallbackRunsOnceAfterTheHide) {
    int calls = 0;
    // Starts true so the last check on it fails if the callback never ran or ran before the hide.
    bool openAtCall = true;
    UIToast::Show("Saved", 3.0f, [&] {
        ++calls;
        openAtCall = Toast()->IsActive();
    });
    StepSeconds(2.95f);
    EXPECT_EQ(calls, 0);
    StepSeconds(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(openAtCall);
    StepSeconds(3.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(ToastTest, SecondToastReplacesTheTextAndKeepsTheFirstHideTime) {
    UIToast::Show("first", 2.0f);
    StepSeconds(1.0f);
    // The first toast's 2 s end at frame 120. This call comes at frame 60 and the checks fall at
    // frames 117 and 123, so the 5 s asked for here must not move the hide.
    UIToast::Show("second", 5.0f);
    EXPECT_EQ(Toast()->ShownText(), "second");
    StepSeconds(0.95f);
    EXPECT_TRUE(IsOpen("UIToast"));
    StepSeconds(0.1f);
    EXPECT_FALSE(IsOpen("UIToast"));
}

TEST_F(ToastTest, LongTextIsCutToThreeHundredCharactersAndEmptyShowsNothing) {
    UIToast::Show("");
    EXPECT_EQ(Toast(), nullptr);

    std::string text;
    for (int i = 0; i < 300; ++i) text += "é";  // two bytes each: the limit counts characters
    // 300 characters of two bytes and the x make 301 characters in 601 bytes; just the x may go,
    // which leaves 600 bytes.
    UIToast::Show(text + "x");
    EXPECT_EQ(Toast()->ShownText(), text);
    EXPECT_EQ(UIToast::Cut("abc", 3), "abc");
    EXPECT_EQ(UIToast::Cut("日本語", 2), "日本");
}

TEST_F(ToastTest, LayoutFollowsTheOrientation) {
    UIToast::Show("hello");
    UIToast* toast = Toast();
    ui_->ChangeUIOrientation(true);
    Eng::Node* panel = toast->panelTrans;
    EXPECT_FLOAT_EQ(panel->AnchoredPosition().y, 100);  // offsets (200, 200) .. (-200, 0)
    // The width is the right offset less the left one, -200 - 200 = -400, and the y above is the
    // middle of 200 and 0.
    EXPECT_FLOAT_EQ(panel->SizeDelta().x, -400);
    ui_->ChangeUIOrientation(false);
    EXPECT_FLOAT_EQ(panel->SizeDelta().x, -100);
    EXPECT_FLOAT_EQ(panel->SizeDelta().y, -300);
}

}  // namespace
}  // namespace ScreenTest
