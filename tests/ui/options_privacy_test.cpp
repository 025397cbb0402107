// The options' privacy row: there only where the consent service asks for it, with the rows around
// it moved apart so nothing overlaps in either orientation, and a tap on it reopens the consent form.
#include <gtest/gtest.h>

#include "engine/Button.h"
#include "table/KitSeam.h"
#include "tests/ui/screen_fixture.h"
#include "ui/UIOption.h"

namespace ScreenTest {
namespace {

bool Overlap(const Eng::RectF& a, const Eng::RectF& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

class OptionsPrivacyTest : public ScreenFixture {
protected:
    Quen::UIOption* Open() {
        ui_->Show("UIOption");
        StepSeconds(0.4f);
        return View<Quen::UIOption>();
    }
    void Close() {
        while (ui_->Close()) {
        }
        StepSeconds(0.5f);
    }
};

TEST_F(OptionsPrivacyTest, TheRowShowsOnlyWhereAChoiceIsRequiredAndReopensTheForm) {
    Quen::KitSeam& kit = Quen::KitSeam::Instance();
    bool required = false;
    int reopened = 0;
    kit.privacyChoiceRequired = [&] { return required; };
    kit.showPrivacyChoices = [&] { ++reopened; };
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        SetLandscape(landscape);
        for (bool want : {false, true, false}) {
            required = want;
            Quen::UIOption* options = Open();
            ASSERT_NE(options, nullptr);
            ASSERT_NE(options->privacyRow, nullptr);
            EXPECT_EQ(options->privacyRow->ActiveInHierarchy(), want);
            const Eng::RectF panel = options->uiPanel->ScreenRect();
            const Eng::RectF row = options->privacyRow->ScreenRect();
            const Eng::RectF stats = options->statisticsButton->GetNode()->ScreenRect();
            const Eng::RectF language = options->languageButton->GetNode()->ScreenRect();
            if (want) {
                EXPECT_FALSE(Overlap(row, stats));
                EXPECT_FALSE(Overlap(row, language));
                EXPECT_LT(language.y + language.h, row.y);  // under the rows
                if (landscape)
                    EXPECT_LE(stats.x + stats.w, row.x);  // beside the statistics: no height to spare
                else
                    EXPECT_LT(row.y + row.h, stats.y);  // over the statistics
                EXPECT_GE(row.x, panel.x);
                EXPECT_LE(row.x + row.w, panel.x + panel.w);
                Tap(options->privacyButton);
                EXPECT_EQ(reopened, 1);
                reopened = 0;
            }
            Close();
        }
    }
    kit.privacyChoiceRequired = nullptr;
    kit.showPrivacyChoices = nullptr;
}

}  // namespace
}  // namespace ScreenTest
