#pragma once
// Eng::Template builds node trees from JSON templates: Instantiate("Prefabs/Card", parent) reads
// assets/Prefabs/Card.json (once per context; the parsed text is kept) and builds its tree under
// `parent`. Views find their parts by child name (Node::Find).
//
// Format. A template is one node object (tools/templates/format_templates.py writes the files in
// their compact form: short arrays and small objects on one line):
//
//   {
//     "name": "Card",              default: the template's file name (root), "Node" (children)
//     "tag": "Card",
//     "active": true,
//     "rect": {
//       "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
//       "size": [120, 170],        like a sizeDelta: with stretched anchors, added to the span
//       "position": [0, 0],        anchored position
//       "offsetMin": [0, 0], "offsetMax": [0, 0],   instead of size/position (stretched nodes)
//       "stretch": true            anchors 0..1, zero offsets (before offsets, if both)
//     },
//     "scale": [1, 1],             or one number
//     "rotation": 0,               degrees, counter-clockwise
//     "components": [ {"type": "image", ...}, ... ],
//     "class": "UICard",           a component class of Eng::ComponentRegistry, added last
//     "fields": { ... },           handed to that class's LoadFields(json) if it has one
//     "children": [ { node }, ... ]
//   }
//
// Component objects ("type" and its fields; every field is optional):
//   image:       sprite (resource path), color, nineslice [l, t, r, b] (texels), preserveAspect,
//                raycastTarget, flipX, nativeSize
//   text:        text, key (localization key), font, size, color, align (UpperLeft ...
//                LowerRight), fit (shrink to fit), wrap, lineSpacing, raycastTarget
//   button:      interactable, target (path of the graphic it tints)
//   toggle:      isOn, group (path of the node with the toggleGroup), graphic (path of the check
//                mark), interactable
//   toggleGroup: allowSwitchOff
//   canvas:      referenceResolution [w, h], match, sortingOrder
//   animator:    clips [names]
//   particle:    the ParticleSettings fields (see ParticleEffect.h)
//   any other type names a registered class, like "class" ("fields" as above).
// Colours are "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] in 0..1. Paths in button, toggle are child
// paths from the template's root node ("" = the root). Components are added in list order; the
// whole tree is built before any of them gets Awake.
//
// Expansion, before anything is built (Expanded, Build):
//   "template": "Prefabs/Other"   on a node: the node starts as that template's (expanded) root and
//                  its own fields are laid over it. Objects merge key by key, "children" by name
//                  (a child of a new name is added at the end), "components" by position; any
//                  other value replaces the template's.
//   "style": "name"   on a component: the named style of the style sheet (kStyleSheet) comes
//                  first, the component's own fields over it.
//   "@name"        as a colour: the named colour of the style sheet.
//   "portrait": {"rect": {...}}, "landscape": {...}   on a node: the rect fields for that
//                  orientation, over the node's own "rect". The tree is built with its own rect;
//                  Orient() lays the blocks of one orientation over it (views do so in Layout).
//                  A block may also hold "active" and a "layout" (below) for that orientation.
//   "each": {node fields}   laid over every child, like an override, on the parts they have
//                  (a child name in it that a child lacks is passed over for that child).
//
// Containers: "layout" on a node places its children in order (their anchored positions; with
// "cell" also their sizes), after their own rects:
//   {"kind": "column", "origin": [x, y], "step": dy}        child i at origin - (0, i*dy)
//   {"kind": "row", "origin": [x, y], "step": dx}           child i at origin + (i*dx, 0)
//   {"kind": "grid", "origin": [x, y], "step": [dx, dy], "columns": n}   left to right, then down;
//          with "rows": m instead, top to bottom, then across; "centerLast": true centres a
//          short last row (by columns only)
//   "cell": [w, h]   optional, every child's size; "first": n   leaves the first n children alone
// A base that cannot be loaded, a nesting circle, an unknown style or colour: logged (and listed
// by the asset check); the part is built without it.
//
// Parts. A class names the children it needs with `static constexpr std::string_view kParts[]`
// (paths from the node that carries the class, like Node::Find takes them). Every build checks
// them once the tree stands: a missing part is logged as an error naming the template, the class
// and the path; the tree is still built, so the class must cope with the part being absent.
//
// Failures. Text that is not JSON, a root that is not an object, a type or class nobody
// registered, or nesting deeper than kMaxDepth: nothing is built, the reason is logged and the
// result is null. Fields of the wrong kind, non-object children or components, and references
// to missing nodes are skipped with one logged warning for the template.
// Main thread only.
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/Node.h"
#include "engine/Platform.h"

namespace Eng {

// Component classes by name, for templates. Process-wide: a registration only says how to make a
// class, so it carries no state between contexts. Main thread only.
class ComponentRegistry {
public:
    using Factory = std::function<Component*(Node& node, const nlohmann::json& fields)>;

    // Registers T under `name` (replacing an earlier registration). If T has a member
    // `void LoadFields(const nlohmann::json&)`, templates hand it their "fields" object; if it
    // has `static constexpr std::string_view kParts[]`, those are the parts it needs.
    template <class T>
    static void Register(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>);
        std::vector<std::string> parts;
        if constexpr (requires { std::size(T::kParts); }) parts.assign(std::begin(T::kParts), std::end(T::kParts));
        Add(name, [](Node& node, const nlohmann::json& fields) -> Component* {
            T* c = node.AddComponent<T>();
            if constexpr (requires(T& t, const nlohmann::json& j) { t.LoadFields(j); }) {
                c->LoadFields(fields);
            }
            return c;
        }, std::move(parts));
    }
    static void Add(const std::string& name, Factory factory, std::vector<std::string> parts = {});
    // The child paths the class needs (empty when it names none or is not registered).
    static const std::vector<std::string>& Parts(const std::string& name);
    static void Remove(const std::string& name);
    static bool Has(const std::string& name);
    // Adds the class's component to `node`; null when the name is not registered.
    static Component* Create(const std::string& name, Node& node,
                             const nlohmann::json& fields = nlohmann::json::object());

private:
    struct Entry {
        Factory factory;
        std::vector<std::string> parts;
    };
    static std::map<std::string, Entry>& Table();
};

// What a template refers to, for asset checks: every list sorted, without repeats.
struct TemplateReferences {
    std::vector<std::string> sprites;  // image and particle sprites (resource paths)
    std::vector<std::string> clips;    // animator clip names
    std::vector<std::string> classes;  // registered component classes and types
    std::vector<std::string> keys;     // localization keys of texts
};

// What Orient() needs: the nodes of a tree that have orientation blocks, with the rect of each
// orientation. Put on the root by the build when the template has blocks.
class TemplateOrientation : public Component {
public:
    struct Entry {
        NodeRef node;
        nlohmann::json portrait, landscape;  // whole rect objects
        nlohmann::json portraitLayout, landscapeLayout;  // null: no container
        nlohmann::json portraitActive, landscapeActive;  // null: as built
    };
    std::vector<Entry> entries;
};

class Template {
public:
    static constexpr int kMaxDepth = 64;
    // The style sheet: {"colors": {name: colour}, "styles": {name: {component fields}}}.
    static constexpr const char* kStyleSheet = "Prefabs/Styles/UI";

    // Builds "Prefabs/Name" (a resource path) under `parent` (the engine's scene root when null).
    // Returns the new root node, or null (logged).
    Node* Instantiate(const std::string& path, Node* parent);
    // The same from JSON already at hand; `name` is the default root name and names the
    // template in log lines.
    static Node* Build(const nlohmann::json& j, Node* parent, const std::string& name);
    // A parentless tree owned by the caller.
    static std::unique_ptr<Node> BuildRoot(const nlohmann::json& j, const std::string& name);
    // From JSON text; null when it does not parse.
    static Node* BuildFromText(const std::string& text, Node* parent, const std::string& name);

    // The template at `path` with its nesting, styles and colours resolved (kept for later
    // calls); null when it cannot be loaded. Problems are added to `problems` when given, else
    // logged once.
    std::shared_ptr<const nlohmann::json> Expanded(const std::string& path, std::vector<std::string>* problems = nullptr);
    // The same for JSON at hand; `name` names it in problem lines.
    nlohmann::json Expand(const nlohmann::json& j, const std::string& name, std::vector<std::string>& problems);
    // A colour of the style sheet, for what code paints itself; `fallback` when it has none.
    Color StyleColor(const std::string& name, Color fallback = {0, 0, 0, 1});
    // Lays the portrait or landscape blocks of the template `root` was built from over its
    // nodes; nothing when it has none.
    static void Orient(Node& root, bool landscape);

    // Whether a template file exists (for asset checks).
    bool Exists(const std::string& path) const;
    // Walks the JSON without building anything; parts of the wrong kind are passed over.
    static TemplateReferences References(const nlohmann::json& j);
    // The parts its classes need that the template lacks, as "Class needs \"Path\"" lines (in
    // tree order). Builds the bare node tree only: no component is made, nothing is logged.
    static std::vector<std::string> MissingParts(const nlohmann::json& j, const std::string& name);
    void ClearCache() {
        cache_.clear();
        sheet_.reset();
    }

private:
    const nlohmann::json& Sheet();
    void ExpandNode(nlohmann::json& j, int depth, const std::string& name, std::vector<std::string>& problems);

    std::map<std::string, std::shared_ptr<const nlohmann::json>> cache_;  // expanded; null for failures
    std::vector<std::string> expanding_;                                  // bases being expanded
    std::shared_ptr<const nlohmann::json> sheet_;
};

}  // namespace Eng
