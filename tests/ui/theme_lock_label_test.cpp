// The theme screen's lock labels drawn in every language and both orientations: each one says how
// many wins unlock the theme (or that it is locked) on at most two lines broken between words, at
// no less than 80 % of its size, inside its own entry.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/Text.h"
#include "tests/ui/screen_fixture.h"
#include "ui/UITheme.h"
#include "ui/UIThemeItem.h"

namespace ScreenTest {
namespace {

constexpr float kMinScale = 0.8f;
constexpr std::size_t kMaxLines = 2;

class ThemeLockLabel : public ScreenFixture {
protected:
    ThemeLockLabel() : ScreenFixture(Setup{.draw = true}) {}
};

bool Inside(const Eng::RectF& in, const Eng::RectF& out) {
    constexpr float e = 0.5f;
    return in.x >= out.x - e && in.y >= out.y - e && in.x + in.w <= out.x + out.w + e &&
           in.y + in.h <= out.y + out.h + e;
}

TEST_F(ThemeLockLabel, FitsOnTwoLinesAtLegibleSizeInEveryLanguage) {
    // The shipped list (its largest win count has three digits) and a theme locked for good.
    std::ifstream in(assets_ / "Theme" / "theme.json");
    std::string list((std::istreambuf_iterator<char>(in)), {});
    list = list.substr(0, list.rfind(']')) +
           R"(, {"id": 9, "thumbnail": "bg_3", "gameBg": "bg_3", "cardBg": "card_back_3", "cardStyle": 1,
                 "state": 1, "win": 0, "sort": 9}])";
    std::ofstream(assets_ / "Theme" / "theme.json", std::ios::trunc) << list;

    int checked = 0;
    for (bool landscape : {false, true}) {
        SetLandscape(landscape);
        for (const std::string& language : Quen::I18NManager::Instance().GetSuportLanguages()) {
            Quen::I18NManager::Instance().SetLanguage(language);
            ui_->Show("UITheme");
            StepSeconds(1.0f);
            auto* view = ui_->GetUIView<Quen::UITheme>();
            ASSERT_NE(view, nullptr);
            engine_->Render();
            for (const auto& [id, item] : view->itemDict) {
                Eng::Node* lock = item->node().Find("Lock");
                if (!lock || !lock->ActiveInHierarchy()) continue;
                auto* text = item->node().Find("Lock/Text")->GetComponent<Eng::Text>();
                SCOPED_TRACE(language + (landscape ? " landscape" : " portrait") + ", theme " + std::to_string(id) +
                             ": \"" + text->GetText() + "\"");
                ASSERT_FALSE(text->GetText().empty());
                const std::vector<std::string> lines = text->DrawnLines();
                std::string joined;
                for (const std::string& l : lines) joined += (joined.empty() ? "" : " ") + l;
                EXPECT_LE(lines.size(), kMaxLines) << joined;
                EXPECT_EQ(joined, text->GetText()) << "lines break between words only";
                EXPECT_GE(text->DrawnScale(), kMinScale);
                EXPECT_TRUE(Inside(text->GetNode()->ScreenRect(), item->node().ScreenRect()));
                ++checked;
            }
            ui_->Close();
            StepSeconds(0.6f);
        }
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace ScreenTest
