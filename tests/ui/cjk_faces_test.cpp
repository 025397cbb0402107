// Each CJK language draws with its own face of the CJK font file, and the score bar's digits keep
// the Latin font in every language.
#include <gtest/gtest.h>

#include <string>

#include "engine/Text.h"
#include "tests/ui/screen_fixture.h"
#include "ui/I18NManager.h"
#include "ui/UIMenu.h"
#include "ui/UITop.h"

namespace ScreenTest {
namespace {

using Quen::I18NManager;

class CjkFacesTest : public ScreenFixture {
protected:
    CjkFacesTest() : ScreenFixture(Setup{true, true, true}) {}
    std::string Face(const Eng::Text* t) {
        return static_cast<Eng::SdlPlatform&>(engine_->GetPlatform()).FontFace(t->Font());
    }
};

TEST_F(CjkFacesTest, EveryLanguageDrawsWithItsOwnFaceAndTheScoreStaysLatin) {
    ui_->Show("UIMenu");
    ui_->Show("UITop");
    Step(2);
    auto* menu = ui_->GetUIView<Quen::UIMenu>();
    auto* top = ui_->GetUIView<Quen::UITop>();
    ASSERT_TRUE(menu && top && top->pScoreText && top->pTimeText);
    const Eng::Text* label = menu->undoButton->GetNode()->Find("Label")->GetComponent<Eng::Text>();
    const Eng::Text* bold = menu->autoCompleteButton->GetNode()->Find("Label")->GetComponent<Eng::Text>();
    const struct {
        const char* language;
        const char* face;
        const char* boldFace;
    } cases[] = {
        {"Japanese", "Noto Sans CJK JP", "Noto Sans CJK JP"},
        {"Korean", "Noto Sans CJK KR", "Noto Sans CJK KR"},
        {"ChineseSimplified", "Noto Sans CJK SC", "Noto Sans CJK SC"},
        {"ChineseTraditional", "Noto Sans CJK TC", "Noto Sans CJK TC"},
        {"Russian", "DejaVu Sans", "DejaVu Sans"},
        {"Korean", "Noto Sans CJK KR", "Noto Sans CJK KR"},  // back from a Latin font
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        I18NManager::Instance().SetLanguage(c.language);
        Step(1);
        EXPECT_EQ(Face(label), c.face);
        EXPECT_EQ(Face(bold), c.boldFace);
        EXPECT_TRUE(bold->Font().ends_with("bold")) << bold->Font();
        for (const Eng::Text* digits : {top->pScoreText, top->pTimeText}) {
            EXPECT_EQ(digits->Font(), "latin-bold");
            EXPECT_EQ(Face(digits), "DejaVu Sans");
        }
    }
}

TEST(CjkFallback, LatinTextsFallBackToTheFaceOfTheirScript) {
    // The language list names every language in its own script, whatever language is chosen.
    EXPECT_EQ(Eng::Text::CjkFallback("default", "한국어"), "cjk-kr");
    EXPECT_EQ(Eng::Text::CjkFallback("bold", "새 게임"), "cjk-kr-bold");
    EXPECT_EQ(Eng::Text::CjkFallback("default", "日本語"), "cjk");
    EXPECT_EQ(Eng::Text::CjkFallback("latin-bold", "日本語"), "cjk-bold");
}

}  // namespace
}  // namespace ScreenTest
