// Template expansion: nested templates with overrides, named styles and colours, portrait and
// landscape blocks, the parts a class needs.
#include <gtest/gtest.h>

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "tests/engine/content_fixture.h"

using Eng::Node;
using Eng::Template;
using nlohmann::json;

namespace {

// The template's "class" entry selects this type by the name the fixture registers. Each path in
// kParts starts below the template's root, so "Box/Title" is the child Title of the root's child
// Box.
class NeedsTitle : public Eng::Component {
public:
    static constexpr std::string_view kParts[] = {"Box/Title", "Box/Ok"};
};

const char* kSheet = R"({
  "colors": {"ink": "#2E2A24", "panel": "#FBF6EA"},
  "styles": {"label": {"type": "text", "font": "bold", "size": 32, "fit": true, "color": "@ink"}}
})";

// Ok carries its own rect plus one block for each orientation. The portrait block gives a position
// but no size, while the landscape block gives both; the orientation test depends on that
// difference.
const char* kBox = R"({
  "name": "Box1", "class": "NeedsTitle",
  "children": [
    {"name": "Box", "rect": {"size": [600, 380]},
     "components": [{"type": "image", "color": "@panel"}],
     "children": [
       {"name": "Title", "components": [{"style": "label", "key": "t.one"}]},
       {"name": "Ok", "rect": {"size": [280, 88], "position": [0, 80]},
        "portrait": {"rect": {"position": [0, 90]}},
        "landscape": {"rect": {"position": [200, 40], "size": [200, 80]}},
        "components": [{"type": "image", "color": "#FF0000"}]}
     ]}
  ]
})";

class TemplateExpand : public content_test::ContentTest {
protected:
    // The sheet and the template are on disk before a test expands anything. The captured log is
    // emptied last, so the exact log checks in the tests don't count lines from this setup.
    TemplateExpand() {
        Eng::ComponentRegistry::Register<NeedsTitle>("NeedsTitle");
        Write("Prefabs/Styles/UI.json", kSheet);
        Write("Prefabs/Box1.json", kBox);
        Eng::Log::TakeCaptured();
    }
    // The registry outlives the fixture, so the entry is taken out again. This body runs before
    // the members are destroyed, so the tree under parent is still there at that point.
    ~TemplateExpand() override { Eng::ComponentRegistry::Remove("NeedsTitle"); }
    // Expands the template without building nodes and returns the problems as a list. Tests
    // compare the whole list, so an extra problem fails as surely as a missing one.
    std::vector<std::string> Problems(const std::string& path) {
        std::vector<std::string> p;
        Eng::Single<Template>().Expanded(path, &p);
        return p;
    }
    std::unique_ptr<Node> parent = Node::MakeRoot("Layer");
};

TEST_F(TemplateExpand, StylesAndNamedColoursComeFromTheSheet) {
    Node* root = Eng::Single<Template>().Instantiate("Prefabs/Box1", parent.get());
    ASSERT_NE(root, nullptr);
    auto* title = root->Find("Box/Title")->GetComponent<Eng::Text>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Font(), "bold");
    EXPECT_EQ(title->FontSize(), 32);
    EXPECT_TRUE(title->ShrinkToFit());
    // Each pair of hex digits is one channel divided by 255: 0x2E is 46, about 0.18. Six digits
    // give no alpha, which comes out as 1.
    EXPECT_EQ(title->color, (Eng::Color{0x2E / 255.0f, 0x2A / 255.0f, 0x24 / 255.0f, 1}));
    EXPECT_EQ(root->Find("Box")->GetComponent<Eng::Image>()->color, Eng::Single<Template>().StyleColor("panel"));
    EXPECT_EQ(Problems("Prefabs/Box1"), std::vector<std::string>{});
    EXPECT_EQ(Eng::Log::TakeCaptured(), std::vector<std::string>{});
}

TEST_F(TemplateExpand, ANestedTemplateTakesOverridesByNameAndPosition) {
    // Children are matched to the base by name: Box and Ok change existing nodes, while Cancel has
    // no counterpart and is added. Components are matched by position, so the entry without a type
    // recolours the image that is first in the base's Ok.
    Write("Prefabs/Box2.json", R"({
      "template": "Prefabs/Box1", "name": "Box2",
      "children": [{"name": "Box", "children": [
        {"name": "Ok", "rect": {"position": [-134, 80]}, "components": [{"color": "#00FF00"}]},
        {"name": "Cancel", "rect": {"size": [240, 88]}}]}]
    })");
    Node* root = Eng::Single<Template>().Instantiate("Prefabs/Box2", parent.get());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "Box2");
    Node* box = root->Find("Box");
    // The base's two children keep their places and the new one follows them: 2 + 1 = 3.
    ASSERT_EQ(box->ChildCount(), 3u);
    EXPECT_EQ(box->Child(0)->Name(), "Title");
    EXPECT_EQ(box->Child(1)->Name(), "Ok");
    EXPECT_EQ(box->Child(2)->Name(), "Cancel");
    Node* ok = box->Child(1);
    EXPECT_EQ(ok->AnchoredPosition(), (Eng::Vec2{-134, 80}));
    EXPECT_EQ(ok->SizeDelta(), (Eng::Vec2{280, 88}));  // kept from the base
    EXPECT_EQ(ok->GetComponent<Eng::Image>()->color, (Eng::Color{0, 1, 0, 1}));
    EXPECT_EQ(box->Child(0)->GetComponent<Eng::Text>()->Key(), "t.one");  // styled in the base
    EXPECT_EQ(Problems("Prefabs/Box2"), std::vector<std::string>{});
}

TEST_F(TemplateExpand, UnknownNamesAndCirclesAreReportedAndTheRestIsBuilt) {
    // The template names itself as its base. That base is refused, yet the template's own name and
    // components are still processed, which is why the style and colour problems are found as
    // well.
    Write("Prefabs/Loop.json", R"({"template": "Prefabs/Loop", "name": "Loop",
      "components": [{"style": "nope"}, {"type": "image", "color": "@nothing"}]})");
    EXPECT_EQ(Problems("Prefabs/Loop"),
              (std::vector<std::string>{"base template \"Prefabs/Loop\" cannot be used", "no style \"nope\"",
                                        "no colour \"@nothing\""}));
    // The call to Problems has already expanded this template. Clearing the cache makes
    // Instantiate start again from the file, so its log holds the problems too.
    Eng::Single<Template>().ClearCache();
    Node* root = Eng::Single<Template>().Instantiate("Prefabs/Loop", parent.get());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "Loop");
    EXPECT_EQ(Eng::Log::TakeCaptured().size(), 4u);  // three problems and the component without a type
}

TEST_F(TemplateExpand, OrientLaysTheBlocksOfOneOrientationOverTheRect) {
    Node* root = Eng::Single<Template>().Instantiate("Prefabs/Box1", parent.get());
    ASSERT_NE(root, nullptr);
    Node* ok = root->Find("Box/Ok");
    EXPECT_EQ(ok->AnchoredPosition(), (Eng::Vec2{0, 80}));  // built with its own rect
    // True selects the landscape blocks and false the portrait ones.
    Template::Orient(*root, true);
    EXPECT_EQ(ok->AnchoredPosition(), (Eng::Vec2{200, 40}));
    EXPECT_EQ(ok->SizeDelta(), (Eng::Vec2{200, 80}));
    Template::Orient(*root, false);
    EXPECT_EQ(ok->AnchoredPosition(), (Eng::Vec2{0, 90}));
    // The landscape size of 200 by 80 must not linger. Portrait names no size, so the size returns
    // to the node's own 280 by 88: each call lays its block over the original rect, not over the
    // result of the previous call.
    EXPECT_EQ(ok->SizeDelta(), (Eng::Vec2{280, 88}));
    Node* plain = Node::Create("Plain", parent.get());
    Template::Orient(*plain, true);  // no blocks: nothing happens
}

TEST_F(TemplateExpand, MissingPartsAreListedAndLoggedButTheTreeIsBuilt) {
    // Index 0 is Box and index 1 below it is Ok. After the rename the path "Box/Ok" leads nowhere,
    // while "Box/Title" still resolves, so exactly one part is reported.
    json j = json::parse(kBox);
    j["children"][0]["children"][1]["name"] = "Okay";
    EXPECT_EQ(Template::MissingParts(j, "Prefabs/Box1"), std::vector<std::string>{"NeedsTitle needs \"Box/Ok\""});
    EXPECT_EQ(Template::MissingParts(json::parse(kBox), "Prefabs/Box1"), std::vector<std::string>{});
    // Build takes the parsed JSON directly, and the path passed along names the template in the
    // log line. The two MissingParts calls above log nothing, so the single entry expected below
    // comes from this build.
    Node* root = Template::Build(j, parent.get(), "Prefabs/Box1");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->Find("Box/Okay"), nullptr);
    auto log = Eng::Log::TakeCaptured();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Template Prefabs/Box1: missing parts: NeedsTitle needs \"Box/Ok\""), std::string::npos) << log[0];
}

TEST_F(TemplateExpand, ContainersPlaceTheirChildrenAndEachReachesThePartsTheyHave) {
    // The root is a column in its base form and a two-row grid in landscape. "each" is laid over
    // every child by part name: A has a Mark, B has a Pair and C has neither.
    Write("Prefabs/Rows.json", R"({
      "name": "Rows",
      "layout": {"kind": "column", "origin": [0, 100], "step": 40, "cell": [300, 30]},
      "landscape": {"layout": {"kind": "grid", "rows": 2, "origin": [-50, 60], "step": [100, 50]}},
      "each": {"children": [{"name": "Mark", "landscape": {"rect": {"position": [9, 9]}}},
                            {"name": "Pair", "layout": {"kind": "row", "origin": [-10, 0], "step": 20}}]},
      "children": [
        {"name": "A", "children": [{"name": "Mark"}]},
        {"name": "B", "children": [{"name": "Pair", "children": [{"name": "L"}, {"name": "R"}]}]},
        {"name": "C"}
      ]
    })");
    Node* root = Eng::Single<Template>().Instantiate("Prefabs/Rows", parent.get());
    ASSERT_NE(root, nullptr);
    using V = Eng::Vec2;
    // Looks the node up on every call, so the same paths can be read again after each Orient.
    const auto at = [&](const char* path) { return root->Find(path)->AnchoredPosition(); };
    // A column's step is taken off y: 100, then 100 - 40 = 60, then 100 - 80 = 20. The cell
    // supplies the size of 300 by 30.
    EXPECT_EQ(at("A"), (V{0, 100}));
    EXPECT_EQ(at("B"), (V{0, 60}));
    EXPECT_EQ(at("C"), (V{0, 20}));
    EXPECT_EQ(root->Find("C")->SizeDelta(), (V{300, 30}));
    // Pair gets its row layout from "each", and that layout then places B's own L and R: -10, then
    // -10 + 20 = 10.
    EXPECT_EQ(at("B/Pair/L"), (V{-10, 0}));
    EXPECT_EQ(at("B/Pair/R"), (V{10, 0}));
    EXPECT_EQ(root->Find("A/Pair"), nullptr);  // "each" adds no part a child lacks
    EXPECT_EQ(root->Find("C/Mark"), nullptr);
    Template::Orient(*root, true);  // top to bottom, then across
    // With two rows, A and B fill the first column at y 60 and 60 - 50 = 10. C starts the second
    // column at x -50 + 100 = 50, back at y 60.
    EXPECT_EQ(at("A"), (V{-50, 60}));
    EXPECT_EQ(at("B"), (V{-50, 10}));
    EXPECT_EQ(at("C"), (V{50, 60}));
    EXPECT_EQ(at("A/Mark"), (V{9, 9}));
    Template::Orient(*root, false);
    EXPECT_EQ(at("C"), (V{0, 20}));
    // Mark has no rect of its own, so leaving landscape returns it to the origin.
    EXPECT_EQ(at("A/Mark"), (V{0, 0}));
    EXPECT_EQ(Eng::Log::TakeCaptured(), std::vector<std::string>{});
}

TEST_F(TemplateExpand, AGridLeavesItsFirstChildrenAloneAndCentresAShortLastRow) {
    // "first": 1 skips Proto, and the cells are counted from A. Five children in three columns
    // leave two in the last row, one short, so that row moves right by half a step: D at -100 + 50
    // = -50 and E at 50. Its y is 50 - 80 = -30.
    Write("Prefabs/Grid.json", R"({
      "name": "Grid",
      "layout": {"kind": "grid", "columns": 3, "first": 1, "centerLast": true, "origin": [-100, 50], "step": [100, 80]},
      "children": [{"name": "Proto", "rect": {"position": [7, 7]}}, {"name": "A"}, {"name": "B"}, {"name": "C"},
                   {"name": "D"}, {"name": "E"}]
    })");
    Node* root = Eng::Single<Template>().Instantiate("Prefabs/Grid", parent.get());
    ASSERT_NE(root, nullptr);
    using V = Eng::Vec2;
    const auto at = [&](const char* path) { return root->Find(path)->AnchoredPosition(); };
    EXPECT_EQ(at("Proto"), (V{7, 7}));
    EXPECT_EQ(at("A"), (V{-100, 50}));
    EXPECT_EQ(at("C"), (V{100, 50}));
    EXPECT_EQ(at("D"), (V{-50, -30}));
    EXPECT_EQ(at("E"), (V{50, -30}));
}

}  // namespace
