// The consent form on the ad canvas, drawn on every phone and tablet shape in every language: no
// text shrinks below 80 % of its size or runs out of its box or off the screen, and every text is
// drawable by its font. With SOL_SCREENSHOT_DIR set, each form is also written there as a PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Text.h"
#include "services/ConsentView.h"
#include "tests/ui/screen_fixture.h"
#include "ui/I18NManager.h"

namespace ScreenTest {
namespace {

// Keeps one ConsentView open while the window goes through six sizes and, within each, every
// supported language. After each language switch the engine runs for a tenth of a second, and then
// the four texts are measured where Text::Place puts them. A failed expectation names the
// language, size and node, and the loops go on; a view that did not open or a wrong number of
// texts ends the test.
class ConsentFormRender : public ScreenFixture {
protected:
    ConsentFormRender() : ScreenFixture(Setup{.draw = true}) {}
};

TEST_F(ConsentFormRender, FitsInEveryLanguageShapeAndOrientation) {
    struct Shape {
        int w, h;
    };
    const Shape shapes[] = {{720, 1280}, {1280, 720}, {1080, 2400}, {2400, 1080}, {1536, 2048}, {2048, 1536}};
    const char* dir = std::getenv("SOL_SCREENSHOT_DIR");
    Svc::ConsentView* view = Svc::ConsentView::Open([](bool) {});
    ASSERT_NE(view, nullptr);
    Eng::Platform& platform = engine_->GetPlatform();
    for (const Shape& s : shapes) {
        const bool landscape = s.w > s.h;
        engine_->GetScreen().SetSize(s.w, s.h);
        // The reference size turns with the window, because the canvas scale, and so the room each
        // text has, is worked out from it.
        for (Eng::Canvas* c : scene_.canvases)
            c->SetReferenceResolution(landscape ? 1280.f : 720.f, landscape ? 720.f : 1280.f);
        const std::string where = std::to_string(s.w) + "x" + std::to_string(s.h);
        for (const std::string& language : Quen::I18NManager::Instance().GetSuportLanguages()) {
            Quen::I18NManager::Instance().SetLanguage(language);
            StepSeconds(0.1f);
            // Screen pixels per canvas unit, read again on each pass since it changes with the
            // window.
            const float unit = view->GetNode()->GetComponentInParent<Eng::Canvas>()->ScaleFactor();
            std::vector<Eng::Text*> texts;
            view->GetNode()->GetComponentsInChildren(texts);
            ASSERT_EQ(texts.size(), 4u);
            for (Eng::Text* t : texts) {
                const std::string what = language + " " + where + " " + t->GetNode()->Name() + ": ";
                // A text that still shows its key counts as untranslated.
                EXPECT_NE(t->GetText(), t->Key()) << what << "no translation";
                const Eng::Text::Placement p = t->Place(platform, unit);
                EXPECT_GE(p.scale, 0.8f) << what << "shrinks";
                // Two opposite corners are converted; min and max below make the checks
                // independent of which way the local axes run.
                const Eng::Vec2 a = t->GetNode()->LocalToScreen({p.rect.x, p.rect.y});
                const Eng::Vec2 b = t->GetNode()->LocalToScreen({p.rect.x + p.rect.w, p.rect.y + p.rect.h});
                const Eng::RectF box = t->GetNode()->ScreenRect();
                // Vertically a text must stay in its own box, give or take one canvas unit;
                // horizontally only the screen edges count, with no slack.
                EXPECT_GE(std::min(a.y, b.y), box.y - unit) << what << "runs out of its box";
                EXPECT_LE(std::max(a.y, b.y), box.y + box.h + unit) << what << "runs out of its box";
                EXPECT_GE(std::min(a.x, b.x), 0) << what << "off the screen";
                EXPECT_LE(std::max(a.x, b.x), s.w) << what << "off the screen";
                EXPECT_TRUE(platform.FontHasGlyphs({t->Font(), t->FontSize()}, t->GetText()) ||
                            platform.FontHasGlyphs({"cjk", t->FontSize()}, t->GetText()))
                    << what << "characters its font lacks";
            }
            // The checks above need no rendered frame, so rendering is left to runs that want
            // pictures.
            if (dir) {
                engine_->Render();
                const std::string file = std::string(dir) + "/ConsentForm-" + language + "-" + where + ".png";
                EXPECT_TRUE(platform.SaveScreenshot(file)) << file;
            }
        }
    }
}

}  // namespace
}  // namespace ScreenTest
