// Every template of the game builds with the parts its classes name, and a part renamed in a
// template is named in the log while the view still opens and closes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/Resources.h"
#include "engine/Template.h"
#include "play/HintCards.h"
#include "play/MagicMove.h"
#include "table/Prefab.h"
#include "tests/ui/screen_fixture.h"
#include "ui/UIMessageBox.h"

namespace ScreenTest {
namespace {

// Plain substring filter that keeps the order of the log, so unrelated lines do not disturb the
// comparisons.
std::vector<std::string> LinesWith(const std::vector<std::string>& lines, const std::string& what) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.find(what) != std::string::npos) out.push_back(l);
    return out;
}

using TemplateParts = ScreenFixture;

TEST_F(TemplateParts, EveryTemplateBuildsWithThePartsItsClassesNeed) {
    // The table's and the hint's classes register as the game starts them.
    Quen::RegisterTableComponents();
    // Null is the expected result of these two calls; they are made for the registration, not for
    // a node.
    EXPECT_EQ(Quen::HintCards::Create(nullptr, {}), nullptr);
    EXPECT_EQ(Quen::MagicMove::Create(nullptr, {}), nullptr);
    auto& res = Eng::Single<Eng::Resources>();
    const auto names = res.List("Prefabs", ".json");
    // Without this lower bound an empty or misplaced folder would let the loop pass without
    // checking anything.
    ASSERT_GE(names.size(), 20u);
    for (const std::string& name : names) {
        const std::string path = "Prefabs/" + name;
        SCOPED_TRACE(path);
        auto j = res.LoadJson(path);
        ASSERT_TRUE(j.has_value());
        // Each template is checked twice: first on its JSON alone, then by building it and looking
        // for complaints in the log. Comparing with an empty list makes a failure print the
        // missing parts.
        EXPECT_EQ(Eng::Template::MissingParts(*j, path), std::vector<std::string>{});
        Eng::Node* scratch = engine_->Root().CreateChild("Scratch");
        Eng::Node* built = Eng::Single<Eng::Template>().Instantiate(path, scratch);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(LinesWith(Eng::Log::TakeCaptured(), "Template "), std::vector<std::string>{});
        built->Destroy();
        scratch->Destroy();
        Step(1);
    }
}

// The files stay in the formatter's compact form: no array is spread one number a line.
TEST(TemplateFiles, NoLineHoldsANumberAlone) {
    // Walks the templates in the source tree, since the layout of the checked-in files is what
    // matters here.
    for (const auto& e : fs::recursive_directory_iterator(fs::path(SOL_SOURCE_DIR) / "assets" / "Prefabs")) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            const auto a = line.find_first_not_of(" \t");
            const auto b = line.find_last_not_of(" \t,");
            if (a == std::string::npos) continue;
            // Indentation and a trailing comma are cut off, so a line holding only 12.5, becomes
            // 12.5 and fails, while [1, 2], keeps its brackets and passes. For a comma at the very
            // start of a line b is npos, the length wraps to 0 and v is empty, hence the test for
            // empty below.
            const std::string v = line.substr(a, b - a + 1);
            EXPECT_FALSE(!v.empty() && v.find_first_not_of("-0123456789.") == std::string::npos)
                << e.path() << ":" << n << " (run tools/templates/format_templates.py)";
        }
    }
}

TEST_F(TemplateParts, ARenamedPartIsLoggedAndTheViewStillWorks) {
    const fs::path file = assets_ / "Prefabs" / "UIMessageBoxOK.json";
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    std::string s = text.str();
    const std::string from = "\"name\": \"Content\"";
    ASSERT_NE(s.find(from), std::string::npos);
    // Replaces the first match only; the assertion above guarantees there is one, as replace
    // throws when given npos.
    s.replace(s.find(from), from.size(), "\"name\": \"Body\"");
    // Must be written before the box is shown, so that the view is built from the renamed
    // template.
    std::ofstream(file) << s;

    auto j = nlohmann::json::parse(s);
    EXPECT_EQ(Eng::Template::MissingParts(j, "Prefabs/UIMessageBoxOK"),
              std::vector<std::string>{"UIMessageBox needs \"Box/Content\""});

    bool okCalled = false;
    Quen::UIMessageBox::Show("Are you there?", [&] { okCalled = true; });
    StepSeconds(1.0f);
    const auto errors = LinesWith(Eng::Log::TakeCaptured(), "missing parts");
    // Exactly one line: the problem is reported once, naming both the template and the part.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Prefabs/UIMessageBoxOK"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("UIMessageBox needs \"Box/Content\""), std::string::npos) << errors[0];
    auto* box = dynamic_cast<Quen::UIMessageBox*>(ui_->FindView("UIMessageBoxOK"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->IsActive());
    // The button still has to run the callback and close the box although its text part is
    // missing.
    Tap(box->okButton);
    StepSeconds(1.0f);
    EXPECT_TRUE(okCalled);
    EXPECT_FALSE(box->IsActive());
}

}  // namespace
}  // namespace ScreenTest
