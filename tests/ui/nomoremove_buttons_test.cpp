// The no-more-moves dialog's Undo and New Game buttons wear their pictures in both orientations,
// each picture inside its button and clear of the label beside it.
#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Node.h"
#include "tests/ui/screen_fixture.h"
#include "ui/UINoMoreMove.h"

namespace ScreenTest {
namespace {

class NoMoreMoveButtonsTest : public ScreenFixture {};

TEST_F(NoMoreMoveButtonsTest, UndoAndNewGameShowTheirPictureBesideTheLabel) {
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        SetLandscape(landscape);
        Quen::UINoMoreMove::Show({false, Quen::UINoMoreMove::StyleNoMoreMove});
        StepSeconds(0.6f);
        auto* box = View<Quen::UINoMoreMove>(Quen::UINoMoreMove::kTemplate);
        ASSERT_NE(box, nullptr);
        for (Eng::Button* b : {box->undoButton, box->newGameButton}) {
            ASSERT_NE(b, nullptr);
            SCOPED_TRACE(b->GetNode()->Name());
            const Eng::Node* icon = b->GetNode()->Find("Icon");
            const Eng::Node* label = b->GetNode()->Find("Label");
            ASSERT_TRUE(icon && label);
            EXPECT_TRUE(icon->ActiveInHierarchy());
            const Eng::RectF button = b->GetNode()->ScreenRect(), i = icon->ScreenRect(), l = label->ScreenRect();
            EXPECT_GE(i.x, button.x);
            EXPECT_LE(i.y + i.h, button.y + button.h);
            EXPECT_GE(l.x, i.x + i.w) << "the label starts right of the picture";
        }
        box->Hide();
        StepSeconds(0.6f);
    }
}

}  // namespace
}  // namespace ScreenTest
