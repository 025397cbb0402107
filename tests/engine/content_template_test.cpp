/*
 * Builds node trees from JSON templates and checks the nodes, their components and the links
 * between them. The full example, kDialog, is written to a file and instantiated under a parent
 * node, and is also scanned for the names it refers to without being built; the other tests use
 * short templates for a single rule. Two kinds of trouble are kept apart: text that cannot be
 * parsed, unknown classes and too much depth build nothing at all, while odd field values are
 * skipped and the rest of the tree is still built. The fixture must register its component classes
 * before a template names them.
 */
#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Localization.h"
#include "engine/ParticleEffect.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "tests/engine/content_fixture.h"

using content_test::TinyPng;
using Eng::Node;
using Eng::Template;
using nlohmann::json;

namespace {

// A view that, like the game's, finds its parts by name when it wakes.
class ProbeView : public Eng::Component {
public:
    std::string title;
    bool sawTitleInAwake = false;
    bool sawToggleGroupInAwake = false;
    void LoadFields(const json& j) {
        // A missing title, or one that is not a string, leaves the member as it was. The type is
        // tested first because converting another JSON type to a string throws.
        if (auto it = j.find("title"); it != j.end() && it->is_string()) title = *it;
    }
    // Records what can be seen at this very moment, since a check made after the build could not
    // tell when the parts appeared. Both flags are true only if the children, their components and
    // the toggle groups are in place before the root wakes.
    void Awake() override {
        Node* t = node().Find("Panel/Title");
        sawTitleInAwake = t && t->GetComponent<Eng::Text>();
        Node* on = node().Find("Panel/Draw3");
        sawToggleGroupInAwake = on && on->GetComponent<Eng::Toggle>()->Group() != nullptr;
    }
};

// Has no LoadFields, so it stands for a registered component that takes nothing from the template.
class PlainPart : public Eng::Component {};

// Paths in "group", "graphic" and "target" start below the template's root, not at the node that
// holds them: Draw1 names its own child as "Panel/Draw1/Check". That child comes later in the text
// than the toggle that names it, so a link cannot depend on its target having been read already.
// The class names and the sprite, clip and text key must match what the fixture sets up.
const char* kDialog = R"({
  "name": "UIDialog",
  "tag": "Dialog",
  "class": "ProbeView",
  "fields": {"title": "Options"},
  "rect": {"stretch": true},
  "components": [{"type": "image", "color": "#00000080", "raycastTarget": true}],
  "children": [
    {"name": "Panel",
     "rect": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
              "size": [600, 400], "position": [0, -20]},
     "scale": 0.5,
     "components": [{"type": "toggleGroup"}],
     "children": [
       {"name": "Title",
        "components": [{"type": "text", "key": "title.options", "size": 40, "align": "UpperLeft",
                        "fit": true, "color": [1, 0, 0, 1]}]},
       {"name": "Draw1",
        "components": [{"type": "image", "sprite": "Texture/UI/tick", "nineslice": [2, 3, 4, 5]},
                       {"type": "toggle", "group": "Panel", "graphic": "Panel/Draw1/Check"}],
        "children": [{"name": "Check", "components": [{"type": "image"}]}]},
       {"name": "Draw3",
        "components": [{"type": "toggle", "group": "Panel", "isOn": true}]},
       {"name": "Close", "rotation": 15,
        "components": [{"type": "button", "target": "Panel/Close/Icon"}, {"type": "PlainPart"}],
        "children": [{"name": "Icon", "components": [{"type": "image"}]}]},
       {"name": "Hidden", "active": false,
        "components": [{"type": "animator", "clips": ["AM_Test"]},
                       {"type": "particle", "count": 5, "gravity": 100, "seed": 9}]}
     ]}
  ]
})";

class ContentTemplate : public content_test::ContentTest {
protected:
    // Supplies all that kDialog refers to; without one of these the build would fail or log, and
    // the test that expects no log lines would break.
    ContentTemplate() {
        Eng::ComponentRegistry::Register<ProbeView>("ProbeView");
        Eng::ComponentRegistry::Register<PlainPart>("PlainPart");
        Write("Texture/UI/tick.png", TinyPng(16, 16));
        Write("Anim/AM_Test.json", R"({"length": 1})");
        // The first row names the columns, so the key title.options gives "Settings" in English.
        Eng::Single<Eng::Localization>().LoadCsv("Key,English\ntitle.options,Settings\n", "t");
    }
    // Takes back each registration made in the constructor; a class added there needs its line
    // here as well.
    ~ContentTemplate() override {
        Eng::ComponentRegistry::Remove("ProbeView");
        Eng::ComponentRegistry::Remove("PlainPart");
    }
    // Destroyed before the base fixture, so the trees built under it go while the engine is still
    // there.
    std::unique_ptr<Node> parent = Node::MakeRoot("Layer");
};

}  // namespace

TEST_F(ContentTemplate, BuildsTheTreeWithItsComponents) {
    Write("Prefabs/UIDialog.json", kDialog);
    Node* root = Eng::Single<Template>().Instantiate("Prefabs/UIDialog", parent.get());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Parent(), parent.get());
    EXPECT_EQ(root->Name(), "UIDialog");
    EXPECT_EQ(root->Tag(), "Dialog");
    EXPECT_EQ(root->AnchorMin(), (Eng::Vec2{0, 0}));
    // "stretch" is short for anchors at opposite corners of the parent, (0, 0) and (1, 1).
    EXPECT_EQ(root->AnchorMax(), (Eng::Vec2{1, 1}));
    EXPECT_EQ(root->GetComponent<Eng::Image>()->color, (Eng::Color{0, 0, 0, 128 / 255.0f}));

    auto* view = root->GetComponent<ProbeView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->title, "Options");
    EXPECT_TRUE(view->sawTitleInAwake);
    EXPECT_TRUE(view->sawToggleGroupInAwake);

    Node* panel = root->Find("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Pivot(), (Eng::Vec2{0.5f, 1}));
    EXPECT_EQ(panel->SizeDelta(), (Eng::Vec2{600, 400}));
    EXPECT_EQ(panel->AnchoredPosition(), (Eng::Vec2{0, -20}));
    // A single number for the scale applies to both axes.
    EXPECT_EQ(panel->LocalScale(), (Eng::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(root->Find("Panel/Close")->LocalRotation(), 15);

    auto* title = root->Find("Panel/Title")->GetComponent<Eng::Text>();
    EXPECT_EQ(title->GetText(), "Settings");
    EXPECT_EQ(title->Key(), "title.options");
    EXPECT_EQ(title->FontSize(), 40);
    EXPECT_EQ(title->Alignment(), Eng::TextAlign::UpperLeft);
    EXPECT_TRUE(title->ShrinkToFit());
    EXPECT_EQ(title->color, (Eng::Color{1, 0, 0, 1}));

    auto* group = panel->GetComponent<Eng::ToggleGroup>();
    auto* draw1 = root->Find("Panel/Draw1")->GetComponent<Eng::Toggle>();
    auto* draw3 = root->Find("Panel/Draw3")->GetComponent<Eng::Toggle>();
    EXPECT_EQ(draw1->Group(), group);
    EXPECT_EQ(draw3->Group(), group);
    // isOn is given only for Draw3, and the group they share leaves Draw1 off.
    EXPECT_FALSE(draw1->IsOn());
    EXPECT_TRUE(draw3->IsOn());
    EXPECT_EQ(draw1->GraphicNode(), root->Find("Panel/Draw1/Check"));
    const Eng::Sprite& tick = root->Find("Panel/Draw1")->GetComponent<Eng::Image>()->GetSprite();
    EXPECT_TRUE(tick.Valid());
    // The four nineslice numbers begin with the left border and end with the bottom one, so [2, 3,
    // 4, 5] gives 2 and 5 here.
    EXPECT_EQ(tick.borderL, 2);
    EXPECT_EQ(tick.borderB, 5);

    auto* close = root->Find("Panel/Close")->GetComponent<Eng::Button>();
    EXPECT_EQ(close->TargetGraphic(), root->Find("Panel/Close/Icon")->GetComponent<Eng::Image>());
    EXPECT_NE(root->Find("Panel/Close")->GetComponent<PlainPart>(), nullptr);

    // An inactive node is still built in full, with its components and their settings; only its
    // active flag differs.
    Node* hidden = root->Find("Panel/Hidden");
    EXPECT_FALSE(hidden->ActiveSelf());
    EXPECT_EQ(hidden->GetComponent<Eng::Animator>()->Clips(), (std::vector<std::string>{"AM_Test"}));
    auto* particles = hidden->GetComponent<Eng::ParticleEffect>();
    EXPECT_EQ(particles->Settings().count, 5);
    EXPECT_EQ(particles->Settings().gravity, 100);
    EXPECT_EQ(particles->Settings().seed, 9u);
    EXPECT_EQ(LogCount("Template"), 0);
}

TEST_F(ContentTemplate, EachInstanceIsANewTree) {
    Write("Prefabs/Card.json", R"({"children": [{"name": "Face"}]})");
    auto& templates = Eng::Single<Template>();
    Node* a = templates.Instantiate("Prefabs/Card", parent.get());
    // The second call for the same path has to give new nodes all the way down, so that changing
    // one card leaves the other alone.
    Node* b = templates.Instantiate("Prefabs/Card", parent.get());
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Name(), "Card");  // named after the file without a "name"
    EXPECT_NE(a->Find("Face"), b->Find("Face"));
    EXPECT_EQ(parent->ChildCount(), 2u);
}

TEST_F(ContentTemplate, WithoutAParentTheSceneRootTakesIt) {
    // With a null parent the new node goes under the engine's root.
    Node* n = Template::BuildFromText(R"({"name": "Loose"})", nullptr, "Loose");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Parent(), &engine_->Root());
}

TEST_F(ContentTemplate, FailuresBuildNothing) {
    struct Case {
        const char* what;
        std::string text;
        const char* logged;
    };
    // Nests one level more than kMaxDepth below the root. Each pass of the first loop leaves an
    // object and an array open, each pass of the second closes one such pair, and the last brace
    // closes the root, so the text is valid JSON and fails for its depth alone.
    std::string deep = R"({"name": "deep")";
    for (int i = 0; i < Template::kMaxDepth + 1; ++i) deep += R"(, "children": [{"name": "d")";
    for (int i = 0; i < Template::kMaxDepth + 1; ++i) deep += "}]";
    deep += "}";
    const Case cases[] = {
        {"not JSON", "{\"name\": ", "not valid JSON"},
        {"not an object", "[1, 2]", "not a JSON object"},
        {"unknown class", R"({"class": "UINope"})", "UINope"},
        {"unknown class deep down",
         R"({"children": [{"children": [{"components": [{"type": "UIAlsoNope"}]}]}]})", "UIAlsoNope"},
        {"too deep", deep, "deeper"},
    };
    for (const auto& c : cases) {
        // Starts each case with an empty log, so that the count of 1 belongs to this case.
        ClearLog();
        EXPECT_EQ(Template::BuildFromText(c.text, parent.get(), "Prefabs/Bad"), nullptr) << c.what;
        // Nothing may stay attached to the parent, even when the unknown class sits two levels
        // down, below nodes that are fine in themselves.
        EXPECT_EQ(parent->ChildCount(), 0u) << c.what;
        EXPECT_EQ(LogCount(c.logged), 1) << c.what;
    }
    EXPECT_EQ(Eng::Single<Template>().Instantiate("Prefabs/Missing", parent.get()), nullptr);
    EXPECT_GE(LogCount("Prefabs/Missing"), 1);
}

TEST_F(ContentTemplate, BadFieldsAreSkippedWithOneWarning) {
    Node* root = Template::BuildFromText(R"({
      "name": 5, "tag": [], "active": "yes", "rotation": "x", "scale": [1],
      "rect": {"size": [1, 2, 3], "pivot": "middle", "anchorMin": [0, null]},
      "components": [7, {"no": "type"},
                     {"type": "text", "size": -3, "align": "Sideways", "color": "#GGGGGG"},
                     {"type": "image", "sprite": "Texture/none", "nineslice": [1, 2]},
                     {"type": "toggle", "group": "Nowhere"},
                     {"type": "button", "target": "Nowhere"},
                     {"type": "animator", "clips": "AM_X"}],
      "children": ["child", {"name": "Ok"}, {"children": 3}]
    })", parent.get(), "Prefabs/Odd");
    // Wrong types fall back to defaults: the name to the last part of the path, the pivot to the
    // middle, the font size to 24, and "yes" leaves the node active.
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "Odd");
    EXPECT_TRUE(root->ActiveSelf());
    EXPECT_EQ(root->Pivot(), (Eng::Vec2{0.5f, 0.5f}));
    EXPECT_NE(root->Find("Ok"), nullptr);
    // The plain string is dropped, while the object whose "children" is a number still becomes a
    // node, which makes two with "Ok".
    EXPECT_EQ(root->ChildCount(), 2u);
    EXPECT_EQ(root->GetComponent<Eng::Text>()->FontSize(), 24);
    EXPECT_EQ(root->GetComponent<Eng::Toggle>()->Group(), nullptr);
    // All the bad fields of a template share one log line, however many there are.
    EXPECT_EQ(LogCount("Template Prefabs/Odd"), 1);
}

TEST_F(ContentTemplate, ListsWhatItRefersTo) {
    auto refs = Template::References(json::parse(kDialog));
    EXPECT_EQ(refs.sprites, (std::vector<std::string>{"Texture/UI/tick"}));
    EXPECT_EQ(refs.clips, (std::vector<std::string>{"AM_Test"}));
    // Covers both the "class" of a node and the types of components, sorted by name; built-in
    // types such as image are not listed.
    EXPECT_EQ(refs.classes, (std::vector<std::string>{"PlainPart", "ProbeView"}));
    EXPECT_EQ(refs.keys, (std::vector<std::string>{"title.options"}));
}
