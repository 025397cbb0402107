// The options' landscape columns: every row keeps a clear gap from the rows of the next column and
// from the panel's edges, on a phone of 16:9 and on a wide one, where the panel takes more width.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Node.h"
#include "tests/ui/screen_fixture.h"
#include "ui/UIOption.h"

namespace ScreenTest {
namespace {

class OptionsColumnsTest : public ScreenFixture {};

TEST_F(OptionsColumnsTest, LandscapeColumnsKeepGapsBetweenThemAndFromTheEdges) {
    constexpr float kMinGap = 11;  // reference units
    struct Shape {
        int w, h;
    };
    std::vector<float> widths;  // the panel's, in reference units
    for (const Shape s : {Shape{1280, 720}, Shape{2400, 1080}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        engine_->GetScreen().SetSize(s.w, s.h);
        for (Eng::Canvas* c : scene_.canvases) c->SetReferenceResolution(1280.f, 720.f);
        ui_->ChangeUIOrientation(true);
        ui_->Show("UIOption");
        StepSeconds(0.5f);
        auto* option = View<Quen::UIOption>();
        ASSERT_NE(option, nullptr);
        Eng::Node* panel = option->GetNode()->Find("Panel");
        Eng::Node* rows = panel ? panel->Find("Rows") : nullptr;
        ASSERT_TRUE(rows);
        widths.push_back(panel->SizeDelta().x);
        // Pixels per reference unit of this screen: the gaps scale with the panel.
        const float k = panel->ScreenRect().h / panel->SizeDelta().y;
        const Eng::RectF p = panel->ScreenRect();
        std::vector<Eng::RectF> cells;
        for (size_t i = 0; i < rows->ChildCount(); ++i)
            if (rows->Child(i)->ActiveSelf()) cells.push_back(rows->Child(i)->ScreenRect());
        ASSERT_EQ(cells.size(), 9u);
        float left = p.x + p.w, right = p.x;
        for (const Eng::RectF& a : cells) {
            left = std::min(left, a.x);
            right = std::max(right, a.x + a.w);
            for (const Eng::RectF& b : cells) {
                if (b.x <= a.x + a.w / 2) continue;  // the same column, or one to the left
                EXPECT_GE(b.x - (a.x + a.w), kMinGap * k) << "columns too close";
            }
        }
        EXPECT_GE(left - p.x, kMinGap * k);
        EXPECT_GE(p.x + p.w - right, kMinGap * k);
        ui_->Close();
        StepSeconds(0.5f);
    }
    EXPECT_GT(widths[1], widths[0]) << "the wide phone gives the columns more room";
}

}  // namespace
}  // namespace ScreenTest
