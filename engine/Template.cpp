/*
 * Turns JSON descriptions of user interface nodes into live node trees. A build first expands the
 * JSON, folding in base templates, styles, named colours and "each" blocks, then checks the
 * result, creates nodes depth first, and finally resolves references between nodes. Fatal problems
 * are found before the first node is created; milder ones become warnings and the affected field
 * is skipped. The component registry is one table for the whole process, while the expanded
 * templates, the style sheet and the stack of templates being expanded belong to the Template
 * object. Nodes with portrait or landscape blocks are recorded during the build so that Orient can
 * later reapply rects, visibility and layouts to the same tree.
 */
#include "engine/Template.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/ParticleEffect.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "engine/Toggle.h"

namespace Eng {

using nlohmann::json;

// ---- ComponentRegistry ----

std::map<std::string, ComponentRegistry::Entry>& ComponentRegistry::Table() {
    // A function-local static is constructed on first use, so classes that register themselves
    // during static initialisation find the table ready whatever order the source files are
    // initialised in.
    static std::map<std::string, Entry> table;
    return table;
}

void ComponentRegistry::Add(const std::string& name, Factory factory, std::vector<std::string> parts) {
    // An empty factory is ignored and leaves an earlier entry standing. A second registration
    // under the same name replaces both the factory and the parts list.
    if (factory) Table()[name] = Entry{std::move(factory), std::move(parts)};
}

// The reference points into the table, or to a shared empty list for an unknown name. std::map
// keeps entries in place when others are added, but Remove on this name ends the reference's life.
const std::vector<std::string>& ComponentRegistry::Parts(const std::string& name) {
    static const std::vector<std::string> none;
    auto it = Table().find(name);
    return it == Table().end() ? none : it->second.parts;
}

void ComponentRegistry::Remove(const std::string& name) { Table().erase(name); }

bool ComponentRegistry::Has(const std::string& name) { return Table().count(name) != 0; }

Component* ComponentRegistry::Create(const std::string& name, Node& node, const json& fields) {
    auto it = Table().find(name);
    // Null here means the name is unknown. The builders below ignore the result, because Check has
    // already refused templates that name an unregistered class.
    if (it == Table().end()) return nullptr;
    return it->second.factory(node, fields);
}

// ---- building ----

namespace {

// Check lets these names through without asking the registry, so the list has to match the chain
// in AddComponentOf. A name listed here but not handled there would fall through to
// ComponentRegistry::Create, which returns null for an unregistered name, and no component or
// warning would result.
const char* const kBuiltins[] = {"image",  "text",   "button",  "toggle",
                                 "toggleGroup", "canvas", "animator", "particle"};

bool IsBuiltin(const std::string& type) {
    for (const char* b : kBuiltins)
        if (type == b) return true;
    return false;
}

// Being static, the object can be returned by reference from FieldsOf without dangling.
const json& EmptyObject() {
    static const json empty = json::object();
    return empty;
}

// What one build or reorientation gathers along the way. The queued links hold a reference to this
// object, so it must stay at the same address and outlive the Finish call that runs them.
struct BuildState {
    std::string name;  // the template, for log lines
    std::vector<std::string> warnings;
    Node* root = nullptr;
    bool bare = false;  // nodes only: no components (for part checks)
    std::vector<std::function<void()>> links;  // references resolved once the tree stands
    std::vector<std::pair<Node*, std::string>> classed;  // nodes and the registered classes on them
    std::vector<std::string> missing;                   // parts those classes need and lack
    std::vector<TemplateOrientation::Entry> oriented;    // nodes with portrait/landscape blocks

    // Keeps the log line bounded: the first 20 warnings are stored, the 21st becomes "...", and
    // later ones are dropped because the size is then 21.
    void Warn(const Node& node, const std::string& what) {
        if (warnings.size() < 20) warnings.push_back("\"" + node.Name() + "\": " + what);
        else if (warnings.size() == 20) warnings.push_back("...");
    }
};

// Field readers: true when the field is present and of the right kind; a present field of the
// wrong kind is warned about.
bool Number(const json& obj, const char* key, float& out, BuildState& b, const Node& n) {
    auto it = obj.find(key);
    if (it == obj.end()) return false;
    if (it->is_number()) {
        double d = it->get<double>();
        if (std::isfinite(d) && std::fabs(d) < 1e7) {
            out = static_cast<float>(d);
            return true;
        }
    }
    b.Warn(n, std::string("\"") + key + "\" is not a number");
    return false;
}

bool Bool(const json& obj, const char* key, bool& out, BuildState& b, const Node& n) {
    auto it = obj.find(key);
    if (it == obj.end()) return false;
    if (it->is_boolean()) {
        out = it->get<bool>();
        return true;
    }
    b.Warn(n, std::string("\"") + key + "\" is not true or false");
    return false;
}

bool String(const json& obj, const char* key, std::string& out, BuildState& b, const Node& n) {
    auto it = obj.find(key);
    if (it == obj.end()) return false;
    if (it->is_string()) {
        out = it->get<std::string>();
        return true;
    }
    b.Warn(n, std::string("\"") + key + "\" is not text");
    return false;
}

// Requires exactly `n` finite numbers below 1e7 in magnitude. It writes as it goes, so a failure
// at the third element has already changed the first two; callers therefore read into a scratch
// array and copy on success.
bool Floats(const json& v, float* out, size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) return false;
        double d = v[i].get<double>();
        if (!std::isfinite(d) || std::fabs(d) >= 1e7) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

bool Vector2(const json& obj, const char* key, Vec2& out, BuildState& b, const Node& n) {
    auto it = obj.find(key);
    if (it == obj.end()) return false;
    // Read into a scratch array first so that a half-valid pair such as [5, "x"] does not alter
    // `out`.
    float v[2];
    if (Floats(*it, v, 2)) {
        out = {v[0], v[1]};
        return true;
    }
    b.Warn(n, std::string("\"") + key + "\" is not [x, y]");
    return false;
}

// Returns 0 to 15, or -1 for a character that is not a hexadecimal digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts [r, g, b], [r, g, b, a], "#RRGGBB" or "#RRGGBBAA". Array values are taken as they stand,
// without clamping to 0..1, while hex pairs are divided by 255. For example "#FF8000" gives 1,
// 128/255 (about 0.5) and 0, and alpha keeps its preset 1.
bool ColorValue(const json& obj, const char* key, Color& out, BuildState& b, const Node& n) {
    auto it = obj.find(key);
    if (it == obj.end()) return false;
    float v[4] = {1, 1, 1, 1};
    bool ok = false;
    if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
        ok = Floats(*it, v, it->size());
    } else if (it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
        // `ok` is tested before the bound, so the loop stops at the first bad digit, and a string
        // of the wrong length does not enter it. Seven characters give three pairs and nine give
        // four, which is the size of `v`.
        for (size_t i = 0; ok && i < (s.size() - 1) / 2; ++i) {
            int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
            ok = hi >= 0 && lo >= 0;
            v[i] = (hi * 16 + lo) / 255.0f;
        }
    }
    if (!ok) {
        b.Warn(n, std::string("\"") + key + "\" is not a colour");
        return false;
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

// Names are matched exactly, including case. `out` is written only on a match, so callers may pass
// an uninitialised value and read it after a true result.
bool ParseAlign(const std::string& s, TextAlign& out) {
    static const std::pair<const char*, TextAlign> table[] = {
        {"UpperLeft", TextAlign::UpperLeft},     {"UpperCenter", TextAlign::UpperCenter},
        {"UpperRight", TextAlign::UpperRight},   {"MiddleLeft", TextAlign::MiddleLeft},
        {"MiddleCenter", TextAlign::MiddleCenter}, {"MiddleRight", TextAlign::MiddleRight},
        {"LowerLeft", TextAlign::LowerLeft},     {"LowerCenter", TextAlign::LowerCenter},
        {"LowerRight", TextAlign::LowerRight},
    };
    for (const auto& [name, a] : table) {
        if (s == name) {
            out = a;
            return true;
        }
    }
    return false;
}

// The component's type name: "type" (or "class") of a component object; "" when it has none.
std::string TypeOf(const json& c) {
    if (!c.is_object()) return "";
    // "type" wins when both are present as strings; a "type" of another kind is passed over in
    // favour of "class".
    for (const char* key : {"type", "class"}) {
        auto it = c.find(key);
        if (it != c.end() && it->is_string()) return it->get<std::string>();
    }
    return "";
}

const json& FieldsOf(const json& obj) {
    auto it = obj.find("fields");
    // Both branches are lvalues, so the caller gets a reference into `obj` or to the static empty
    // object and nothing is copied. A "fields" value that is not an object counts as absent.
    return (it != obj.end() && it->is_object()) ? *it : EmptyObject();
}

// Pass 1: everything that makes the whole template fail. Nothing is built before it passes.
bool Check(const json& j, int depth, std::string& why) {
    // The root is depth 0, so children at depth kMaxDepth still pass. The limit also bounds the
    // recursion of BuildNode, which has no depth test of its own.
    if (depth > Template::kMaxDepth) {
        why = "nested deeper than " + std::to_string(Template::kMaxDepth) + " levels";
        return false;
    }
    if (!j.is_object()) return true;  // skipped with a warning while building
    // A "class" that is not a string passes here and is warned about in BuildNode, where just that
    // field is skipped.
    if (auto cls = j.find("class"); cls != j.end() && cls->is_string()) {
        const std::string& name = cls->get_ref<const std::string&>();
        if (!ComponentRegistry::Has(name)) {
            why = "no component class \"" + name + "\"";
            return false;
        }
    }
    if (auto comps = j.find("components"); comps != j.end() && comps->is_array()) {
        for (const auto& c : *comps) {
            std::string type = TypeOf(c);
            // An empty type is let through on purpose: AddComponentOf warns about it and leaves
            // that component out, instead of the whole template failing.
            if (!type.empty() && !IsBuiltin(type) && !ComponentRegistry::Has(type)) {
                why = "no component type \"" + type + "\"";
                return false;
            }
        }
    }
    if (auto kids = j.find("children"); kids != j.end() && kids->is_array()) {
        for (const auto& k : *kids)
            if (!Check(k, depth + 1, why)) return false;
    }
    return true;
}

// Finds a node by a path from the template's root ("" = the root).
Node* Resolve(BuildState& b, const std::string& path) {
    if (path.empty()) return b.root;
    return b.root->Find(path);
}

// Fields that are absent keep the node's current values, which matters when Orient applies a rect
// to a node that is already in use. The order of the steps counts: the offsets part at the end
// reads size, position and pivot back from the node, so those must be set before it.
void ApplyRect(const json& r, Node& n, BuildState& b) {
    if (!r.is_object()) {
        b.Warn(n, "\"rect\" is not an object");
        return;
    }
    Vec2 amin = n.AnchorMin(), amax = n.AnchorMax(), v;
    // The two reads are separate statements because `||` would skip the second once the first
    // succeeded. Both start from the current anchors, so naming one corner leaves the other where
    // it was.
    bool a1 = Vector2(r, "anchorMin", amin, b, n);
    bool a2 = Vector2(r, "anchorMax", amax, b, n);
    if (a1 || a2) n.SetAnchors(amin, amax);
    if (Vector2(r, "pivot", v, b, n)) n.SetPivot(v);
    bool stretch = false;
    if (Bool(r, "stretch", stretch, b, n) && stretch) n.StretchToParent();
    if (Vector2(r, "size", v, b, n)) n.SetSizeDelta(v);
    if (Vector2(r, "position", v, b, n)) n.SetAnchoredPosition(v);
    Vec2 omin{0, 0}, omax{0, 0};
    bool o1 = Vector2(r, "offsetMin", omin, b, n);
    bool o2 = Vector2(r, "offsetMax", omax, b, n);
    if (o1 || o2) {
        // A missing edge keeps its current offset.
        Vec2 size = n.SizeDelta(), pos = n.AnchoredPosition(), pivot = n.Pivot();
        // Offsets are derived from position, size and pivot. With x position 10, width 100 and
        // pivot 0.5, the left edge is 10 - 50 = -40 and the right edge 10 + 50 = 60. Giving only
        // "offsetMin" then moves the left edge and keeps 60.
        Vec2 curMin{pos.x - size.x * pivot.x, pos.y - size.y * pivot.y};
        Vec2 curMax{pos.x + size.x * (1 - pivot.x), pos.y + size.y * (1 - pivot.y)};
        n.SetOffsets(o1 ? omin : curMin, o2 ? omax : curMax);
    }
}

void AddImage(const json& c, Node& n, BuildState& b) {
    auto* img = n.AddComponent<Image>();
    std::string path;
    if (String(c, "sprite", path, b, n) && !path.empty()) {
        Sprite s = Single<Resources>().LoadSprite(path);
        // Borders belong to the sprite, so they are set on the local copy before it is moved into
        // the image. Without a "sprite" field "nineslice" is not looked at.
        if (auto it = c.find("nineslice"); it != c.end()) {
            float v[4];
            if (Floats(*it, v, 4) && v[0] >= 0 && v[1] >= 0 && v[2] >= 0 && v[3] >= 0) {
                s.borderL = v[0];
                s.borderT = v[1];
                s.borderR = v[2];
                s.borderB = v[3];
            } else {
                b.Warn(n, "\"nineslice\" is not [left, top, right, bottom]");
            }
        }
        if (s.Valid()) img->SetSprite(std::move(s));
        else b.Warn(n, "sprite \"" + path + "\" is missing");
    }
    ColorValue(c, "color", img->color, b, n);
    Bool(c, "preserveAspect", img->preserveAspect, b, n);
    Bool(c, "raycastTarget", img->raycastTarget, b, n);
    Bool(c, "flipX", img->flipX, b, n);
    bool native = false;
    // Done last so that the sprite has been assigned by then. BuildNode applies the rect before
    // the components, so this call comes after any "size" in the rect.
    if (Bool(c, "nativeSize", native, b, n) && native) img->SetNativeSize();
}

void AddText(const json& c, Node& n, BuildState& b) {
    auto* t = n.AddComponent<Text>();
    std::string s;
    if (String(c, "font", s, b, n) && !s.empty()) t->SetFont(s);
    float size;
    if (Number(c, "size", size, b, n)) {
        // The range is tested before rounding, so 0.6 is refused rather than rounded up to 1.
        // Within the range the size goes to the nearest whole number: 12.5 becomes 13.
        if (size >= 1 && size <= 1000) t->SetFontSize(static_cast<int>(std::lround(size)));
        else b.Warn(n, "text \"size\" out of range");
    }
    if (String(c, "align", s, b, n)) {
        TextAlign a;
        if (ParseAlign(s, a)) t->SetAlignment(a);
        else b.Warn(n, "unknown text \"align\" \"" + s + "\"");
    }
    bool on;
    if (Bool(c, "fit", on, b, n)) t->SetShrinkToFit(on);
    if (Bool(c, "wrap", on, b, n)) t->SetWrap(on);
    Number(c, "lineSpacing", t->lineSpacing, b, n);
    ColorValue(c, "color", t->color, b, n);
    Bool(c, "raycastTarget", t->raycastTarget, b, n);
    if (String(c, "text", s, b, n)) t->SetText(s);
    // The key is applied after the literal text, so SetKey is the later call when a component has
    // both. An empty key is ignored, whereas an empty "text" is set.
    if (String(c, "key", s, b, n) && !s.empty()) t->SetKey(s);
}

void AddButton(const json& c, Node& n, BuildState& b) {
    auto* btn = n.AddComponent<Button>();
    bool on;
    if (Bool(c, "interactable", on, b, n)) btn->SetInteractable(on);
    std::string target;
    if (String(c, "target", target, b, n)) {
        Node* owner = &n;
        // The target may be a node that has not been built yet, such as a later sibling, so the
        // lookup waits until Finish. Paths start at the template's root, not at the button, and ""
        // means the root itself.
        b.links.push_back([&b, btn, owner, target] {
            Node* t = Resolve(b, target);
            Graphic* g = t ? t->GetComponent<Graphic>() : nullptr;
            if (g) btn->SetTargetGraphic(g);
            else b.Warn(*owner, "button target \"" + target + "\" has no graphic");
        });
    }
}

void AddToggle(const json& c, Node& n, BuildState& b) {
    auto* tog = n.AddComponent<Toggle>();
    bool on;
    if (Bool(c, "interactable", on, b, n)) tog->SetInteractable(on);
    bool isOn = false;
    bool hasIsOn = Bool(c, "isOn", isOn, b, n);
    std::string group, graphic;
    // The strings are read now, while the JSON is at hand, and copied into the link. The has-flags
    // separate an absent field from an empty path, which names the root.
    bool hasGroup = String(c, "group", group, b, n);
    bool hasGraphic = String(c, "graphic", graphic, b, n);
    Node* owner = &n;
    // The value is set after the group so that the group sees which one starts on.
    b.links.push_back([&b, tog, owner, group, graphic, hasGroup, hasGraphic, hasIsOn, isOn] {
        if (hasGraphic) {
            if (Node* g = Resolve(b, graphic)) tog->SetGraphic(g);
            else b.Warn(*owner, "toggle graphic \"" + graphic + "\" is missing");
        }
        if (hasGroup) {
            Node* g = Resolve(b, group);
            ToggleGroup* tg = g ? g->GetComponent<ToggleGroup>() : nullptr;
            if (tg) tog->SetGroup(tg);
            else b.Warn(*owner, "toggle group \"" + group + "\" is missing");
        }
        if (hasIsOn) tog->SetIsOnWithoutNotify(isOn);
    });
}

void AddCanvas(const json& c, Node& n, BuildState& b) {
    auto* cv = n.AddComponent<Canvas>();
    Vec2 ref;
    if (Vector2(c, "referenceResolution", ref, b, n)) {
        if (ref.x > 0 && ref.y > 0) cv->SetReferenceResolution(ref.x, ref.y);
        else b.Warn(n, "\"referenceResolution\" must be positive");
    }
    // One variable can serve both fields because Number reports whether it wrote to it, and each
    // setter runs only on success.
    float v;
    if (Number(c, "match", v, b, n)) cv->SetMatchWidthOrHeight(v);
    // The fraction is cut off, so 2.7 becomes 2. Number's limit of 1e7 keeps the value within the
    // range of int.
    if (Number(c, "sortingOrder", v, b, n)) cv->SetSortingOrder(static_cast<int>(v));
}

void AddAnimator(const json& c, Node& n, BuildState& b) {
    auto* anim = n.AddComponent<Animator>();
    auto it = c.find("clips");
    if (it == c.end()) return;
    if (!it->is_array()) {
        b.Warn(n, "animator \"clips\" is not a list");
        return;
    }
    std::vector<std::string> names;
    for (const auto& clip : *it) {
        if (clip.is_string()) names.push_back(clip.get<std::string>());
        else b.Warn(n, "animator clip name is not text");
    }
    // Entries that are not text are dropped and the remaining names keep their order. An empty
    // list is passed on as well; only an absent or malformed "clips" leaves SetClips uncalled.
    anim->SetClips(std::move(names));
}

void AddParticle(const json& c, Node& n, BuildState& b) {
    std::string warnings;
    // The settings are read from the component object itself, not from a nested "fields" object as
    // registered classes have it.
    auto settings = ParticleSettings::FromJson(c, &warnings);
    if (!warnings.empty()) b.Warn(n, warnings);
    n.AddComponent<ParticleEffect>(std::move(settings));
}

void AddComponentOf(const json& c, Node& n, BuildState& b) {
    std::string type = TypeOf(c);
    if (type.empty()) {
        b.Warn(n, "a component without \"type\"");
        return;
    }
    // Built-in names are tried first, so a registered class that shares one cannot be reached
    // through "components". It can still be created through the node's own "class", which goes
    // straight to the registry.
    if (type == "image") AddImage(c, n, b);
    else if (type == "text") AddText(c, n, b);
    else if (type == "button") AddButton(c, n, b);
    else if (type == "toggle") AddToggle(c, n, b);
    else if (type == "toggleGroup") {
        auto* g = n.AddComponent<ToggleGroup>();
        Bool(c, "allowSwitchOff", g->allowSwitchOff, b, n);
    } else if (type == "canvas") AddCanvas(c, n, b);
    else if (type == "animator") AddAnimator(c, n, b);
    else if (type == "particle") AddParticle(c, n, b);
    else ComponentRegistry::Create(type, n, FieldsOf(c));  // registered: Check() made sure
}

// The node's rect with the block of one orientation laid over it.
json RectFor(const json& j, const char* orientation) {
    // Keys from the block replace those of the plain rect one by one. With a rect of size [100,
    // 40] and position [0, 0] and a portrait block giving position [0, -50], the portrait result
    // keeps the size and takes the new position; landscape keeps both plain values.
    json rect = json::object();
    if (auto it = j.find("rect"); it != j.end() && it->is_object()) rect = *it;
    if (auto it = j.find(orientation); it != j.end() && it->is_object())
        if (auto r = it->find("rect"); r != it->end() && r->is_object())
            for (const auto& [k, v] : r->items()) rect[k] = v;
    return rect;
}

// The node's container for one orientation: the block's "layout", else its own; null for none.
json LayoutFor(const json& j, const char* orientation) {
    if (auto it = j.find(orientation); it != j.end() && it->is_object())
        if (auto l = it->find("layout"); l != it->end()) return *l;
    if (auto l = j.find("layout"); l != j.end()) return *l;
    return nullptr;
}

// Places the children of `n` as the container `l` says.
void ApplyLayout(const json& l, Node& n, BuildState& b) {
    if (l.is_null()) return;
    if (!l.is_object()) {
        b.Warn(n, "\"layout\" is not an object");
        return;
    }
    std::string kind;
    String(l, "kind", kind, b, n);
    Vec2 origin{0, 0}, step{0, 0}, cell{0, 0};
    Vector2(l, "origin", origin, b, n);
    const bool sized = Vector2(l, "cell", cell, b, n);
    float columns = 0, rows = 0, d = 0, first = 0;
    Number(l, "first", first, b, n);
    if (kind == "column" || kind == "row") {
        Number(l, "step", d, b, n);
    } else if (kind == "grid") {
        Vector2(l, "step", step, b, n);
        Number(l, "columns", columns, b, n);
        Number(l, "rows", rows, b, n);
        // At least one of the two must reach 1, because the larger-than-zero count becomes the
        // divisor `per` below. When both are given, "columns" decides.
        if (columns < 1 && rows < 1) {
            b.Warn(n, "grid \"layout\" without \"columns\" or \"rows\"");
            return;
        }
    } else {
        b.Warn(n, "unknown \"layout\" kind \"" + kind + "\"");
        return;
    }
    bool centerLast = false;
    Bool(l, "centerLast", centerLast, b, n);
    // The first `skip` children stay where they are, for example a title above a list. Indices
    // used for placement start at 0 after them, and `count` covers just the placed ones.
    const size_t skip = first > 0 ? static_cast<size_t>(first) : 0;
    const size_t count = n.ChildCount() > skip ? n.ChildCount() - skip : 0;
    for (size_t i = 0; i + skip < n.ChildCount(); ++i) {
        Node* c = n.Child(i + skip);
        const float k = static_cast<float>(i);
        Vec2 at = origin;
        if (kind == "column") at.y -= k * d;
        else if (kind == "row") at.x += k * d;
        else {
            const size_t per = static_cast<size_t>(columns >= 1 ? columns : rows);
            // With columns the grid fills row by row, with only rows it fills column by column.
            // For 3 columns and step [100, 80], child 4 has major 1 and minor 1 and lands at x
            // 100, y -80 from the origin; for 2 rows, child 1 is in column 0, row 1.
            const float major = static_cast<float>(i / per), minor = static_cast<float>(i % per);
            const float col = columns >= 1 ? minor : major, row = columns >= 1 ? major : minor;
            at = {origin.x + col * step.x, origin.y - row * step.y};
            // How many children share this row. The subtraction cannot wrap, since major * per is
            // at most `i`, which is below `count`. With 5 children in 3 columns the last row holds
            // 2, so centerLast shifts it by (3 - 2) * 100 / 2 = 50, giving x 50 and 150.
            const size_t inRow = std::min(per, count - static_cast<size_t>(major) * per);
            if (centerLast && columns >= 1 && inRow < per) at.x += static_cast<float>(per - inRow) * step.x / 2;
        }
        if (sized) c->SetSizeDelta(cell);
        c->SetAnchoredPosition(at);
    }
}

// A field one orientation's block sets and the node's rect leaves out takes the built node's
// value in the other orientation, so that turning back restores it.
void FillFromNode(json& rect, const json& other, const Node& n) {
    auto vec = [](Vec2 v) { return json::array({v.x, v.y}); };
    for (const auto& [key, value] : other.items()) {
        // A value that the template states for this orientation wins; the node is consulted just
        // for the gaps.
        if (rect.contains(key)) continue;
        if (key == "position") rect[key] = vec(n.AnchoredPosition());
        else if (key == "size") rect[key] = vec(n.SizeDelta());
        else if (key == "anchorMin") rect[key] = vec(n.AnchorMin());
        else if (key == "anchorMax") rect[key] = vec(n.AnchorMax());
        else if (key == "pivot") rect[key] = vec(n.Pivot());
    }
}

void RecordOrientation(const json& j, Node& n, BuildState& b) {
    // Nodes without either block are not recorded, so Orient leaves their rect, visibility and
    // layout alone.
    if (!j.contains("portrait") && !j.contains("landscape")) return;
    json portrait = RectFor(j, "portrait"), landscape = RectFor(j, "landscape");
    // Both rects must end up naming the same fields. If only landscape sets "position", portrait
    // receives the position the node has now, and a turn to landscape and back returns it there.
    FillFromNode(portrait, landscape, n);
    FillFromNode(landscape, portrait, n);
    // Gives a boolean when this orientation must set visibility, and null when it should be left
    // alone. A block's own "active" wins; if only the other block has one, this side takes the
    // node's plain "active", or true, so that turning back undoes the change.
    auto activeFor = [&](const char* orientation) -> json {
        auto it = j.find(orientation);
        if (it != j.end() && it->is_object())
            if (auto a = it->find("active"); a != it->end() && a->is_boolean()) return *a;
        auto other = j.find(std::string(orientation) == "portrait" ? "landscape" : "portrait");
        if (other != j.end() && other->is_object() && other->contains("active")) return j.value("active", true);
        return nullptr;
    };
    b.oriented.push_back({NodeRef(&n), std::move(portrait), std::move(landscape), LayoutFor(j, "portrait"),
                          LayoutFor(j, "landscape"), activeFor("portrait"), activeFor("landscape")});
}

// Order matters here. The rect comes before RecordOrientation, which reads the node's values back;
// children come before the layout, which positions them and so overrides their own rects. The
// plain rect and layout are what is applied; the orientation blocks are merely recorded for
// Orient.
void BuildNode(const json& j, Node& n, BuildState& b) {
    std::string s;
    if (String(j, "tag", s, b, n)) n.SetTag(s);
    bool active = true;
    if (Bool(j, "active", active, b, n) && !active) n.SetActive(false);
    if (auto it = j.find("rect"); it != j.end()) ApplyRect(*it, n, b);
    RecordOrientation(j, n, b);
    if (auto it = j.find("scale"); it != j.end()) {
        float v[2];
        // Wrapping the value in a one-element array lets Floats apply the same number checks to a
        // single scale. A pair becomes a nested array, fails that test and is tried as [x, y]
        // next.
        if (Floats(json::array({*it}), v, 1)) n.SetLocalScale(v[0]);
        else if (Floats(*it, v, 2)) n.SetLocalScale(Vec2{v[0], v[1]});
        else b.Warn(n, "\"scale\" is not a number or [x, y]");
    }
    float rot;
    if (Number(j, "rotation", rot, b, n)) n.SetLocalRotation(rot);

    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) b.Warn(n, "\"components\" is not a list");
        else
            for (const auto& c : *it) {
                if (!c.is_object()) {
                    b.Warn(n, "a component that is not an object");
                    continue;
                }
                const std::string type = TypeOf(c);
                // Recorded even in a bare build, since MissingParts needs to know which classes
                // sit on which nodes without creating them.
                if (!type.empty() && !IsBuiltin(type)) b.classed.emplace_back(&n, type);
                if (!b.bare) AddComponentOf(c, n, b);
            }
    }
    if (auto it = j.find("class"); it != j.end()) {
        if (it->is_string()) {
            b.classed.emplace_back(&n, it->get<std::string>());
            // The node's own class is created after the entries in "components" and before the
            // children exist, so its factory sees the former but not the latter.
            if (!b.bare) ComponentRegistry::Create(it->get<std::string>(), n, FieldsOf(j));
        } else {
            b.Warn(n, "\"class\" is not text");
        }
    }

    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) {
            b.Warn(n, "\"children\" is not a list");
            return;
        }
        for (const auto& k : *it) {
            if (!k.is_object()) {
                b.Warn(n, "a child that is not an object");
                continue;
            }
            // A child without a usable name becomes "Node", which is also the name paths would
            // have to use to find it.
            std::string childName = "Node";
            String(k, "name", childName, b, n);
            BuildNode(k, *Node::Create(childName, &n), b);
        }
    }
    if (auto it = j.find("layout"); it != j.end()) ApplyLayout(*it, n, b);
}

// Part paths are looked up from the node that carries the class, not from the template's root. It
// needs the finished tree, because a class is recorded before its node's children are built.
void CheckParts(BuildState& b) {
    for (const auto& [node, cls] : b.classed)
        for (const std::string& part : ComponentRegistry::Parts(cls))
            if (!node->Find(part)) b.missing.push_back(cls + " needs \"" + part + "\"");
}

// Closes a build: links run first so that their warnings reach the log line below. Missing parts
// are logged as an error but the tree is kept. Orient calls it too, with no links, classes or
// recorded nodes, just to report warnings.
void Finish(BuildState& b) {
    for (auto& link : b.links) link();
    // Added to the root only when some node has orientation blocks; Orient takes its absence to
    // mean there is nothing to do.
    if (!b.oriented.empty()) b.root->AddComponent<TemplateOrientation>()->entries = std::move(b.oriented);
    CheckParts(b);
    if (!b.missing.empty()) {
        std::string line = "Template " + b.name + ": missing parts:";
        for (const auto& m : b.missing) line += " " + m + ";";
        Log::Error(line);
    }
    if (!b.warnings.empty()) {
        std::string line = "Template " + b.name + ":";
        for (const auto& w : b.warnings) line += " " + w + ";";
        Log::Warning(line);
    }
}

// Without a "name" the root is called after the last part of the path: "ui/menus/Shop" gives
// "Shop", and a name without a slash is used whole.
std::string RootName(const json& j, const std::string& fallback) {
    auto it = j.find("name");
    if (it != j.end() && it->is_string()) return it->get<std::string>();
    auto slash = fallback.find_last_of('/');
    return slash == std::string::npos ? fallback : fallback.substr(slash + 1);
}

bool CheckRoot(const json& j, const std::string& name) {
    if (!j.is_object()) {
        Log::Error("Template " + name + ": not a JSON object");
        return false;
    }
    std::string why;
    if (!Check(j, 0, why)) {
        Log::Error("Template " + name + ": " + why);
        return false;
    }
    return true;
}

}  // namespace

namespace {

// Expands `j` in the current context, logging what it could not resolve.
json ExpandLogged(const json& j, const std::string& name) {
    std::vector<std::string> problems;
    json out = Single<Template>().Expand(j, name, problems);
    for (const auto& p : problems) Log::Warning("Template " + name + ": " + p);
    return out;
}

// Declared ahead because Build uses it before its definition.
Node* BuildExpanded(const json& j, Node* parent, const std::string& name);

}  // namespace

Node* Template::Build(const json& j, Node* parent, const std::string& name) {
    // A value that is not an object skips expansion and goes on unchanged, so that CheckRoot
    // reports the error in one place.
    if (!j.is_object()) return BuildExpanded(j, parent, name);
    return BuildExpanded(ExpandLogged(j, name), parent, name);
}

namespace {

Node* BuildExpanded(const json& j, Node* parent, const std::string& name) {
    // Without a parent the tree goes under the root of the current engine's scene. If there is no
    // engine either, the build fails before the template is checked.
    if (!parent) {
        Engine* e = CurrentEngine();
        if (!e) {
            Log::Error("Template " + name + ": no parent and no scene");
            return nullptr;
        }
        parent = &e->Root();
    }
    // Runs on the expanded JSON, so classes brought in by base templates are checked as well.
    if (!CheckRoot(j, name)) return nullptr;
    BuildState b;
    b.name = name;
    Node* root;
    {
        // The inner scope keeps `defer` alive while nodes are created, links resolved and the
        // orientation component attached, and ends it before the root is returned.
        DeferAwake defer;
        root = Node::Create(RootName(j, name), parent);
        b.root = root;
        BuildNode(j, *root, b);
        Finish(b);
    }
    return root;
}

}  // namespace

std::unique_ptr<Node> Template::BuildRoot(const json& raw, const std::string& name) {
    // Checked twice: the raw JSON first, then the expanded one, which may have gained classes or
    // depth from its base templates. The caller owns the resulting tree, which has no parent.
    if (!CheckRoot(raw, name)) return nullptr;
    const json j = ExpandLogged(raw, name);
    if (!CheckRoot(j, name)) return nullptr;
    BuildState b;
    b.name = name;
    std::unique_ptr<Node> root;
    {
        DeferAwake defer;
        root = Node::MakeRoot(RootName(j, name));
        b.root = root.get();
        BuildNode(j, *root, b);
        Finish(b);
    }
    return root;
}

Node* Template::BuildFromText(const std::string& text, Node* parent, const std::string& name) {
    // With exceptions turned off the parser returns a discarded value for malformed text, which is
    // tested next.
    json j = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        Log::Error("Template " + name + ": not valid JSON");
        return nullptr;
    }
    return Build(j, parent, name);
}

Node* Template::Instantiate(const std::string& path, Node* parent) {
    auto keep = Expanded(path);  // held: a class's Awake may clear the cache
    if (!keep) {
        Log::Error("Template " + path + ": cannot be loaded");
        return nullptr;
    }
    // The cached JSON is already expanded, so it goes directly to BuildExpanded and not through
    // Build.
    return BuildExpanded(*keep, parent, path);
}

// ---- expansion ----

namespace {

// Lays `over` onto `base` (see the header: objects by key, children by name, components by
// position).
void MergeInto(json& base, const json& over, bool addNew = true) {
    // `over` wins wherever both sides have a plain value. With addNew false, which "each" uses,
    // unmatched children are not appended and a node without "children" does not gain any; other
    // new keys are still added.
    for (const auto& [key, value] : over.items()) {
        auto it = base.find(key);
        if (it == base.end()) {
            if (addNew || key != "children") base[key] = value;
        } else if (key == "children" && it->is_array() && value.is_array()) {
            for (const auto& child : value) {
                json* same = nullptr;
                // A child is matched by name and merged in place. One without a name, or one that
                // names its own template, is treated as a new child.
                if (child.is_object() && child.contains("name") && !child.contains("template"))
                    for (auto& c : *it)
                        if (c.is_object() && c.value("name", json()) == child["name"]) same = &c;
                if (same) MergeInto(*same, child, addNew);
                else if (addNew) it->push_back(child);
            }
        } else if (key == "components" && it->is_array() && value.is_array()) {
            for (size_t i = 0; i < value.size(); ++i) {
                // Components pair up by index: the second override changes the second base
                // component, and those beyond the base's length are appended.
                if (i < it->size() && (*it)[i].is_object() && value[i].is_object()) MergeInto((*it)[i], value[i], addNew);
                else it->push_back(value[i]);
            }
        } else if (it->is_object() && value.is_object() && key != "fields") {
            MergeInto(*it, value, addNew);
        } else {
            *it = value;
        }
    }
}

bool IsColorKey(const std::string& key) {
    // Matches "color" itself and longer names ending in "Color", such as "tintColor".
    return key == "color" || (key.size() > 5 && key.compare(key.size() - 5, 5, "Color") == 0);
}

}  // namespace

// Loaded on first use and then kept. A sheet that is absent or not an object is stored as an empty
// object, so callers can search it without a null test and the load is not repeated on each call.
const json& Template::Sheet() {
    if (!sheet_) {
        auto j = Single<Resources>().Resolve(kStyleSheet, {".json"}) ? Single<Resources>().LoadJson(kStyleSheet)
                                                                      : std::optional<json>();
        sheet_ = std::make_shared<const json>(j && j->is_object() ? std::move(*j) : json::object());
    }
    return *sheet_;
}

Color Template::StyleColor(const std::string& name, Color fallback) {
    const json& sheet = Sheet();
    auto colors = sheet.find("colors");
    if (colors == sheet.end() || !colors->is_object() || !colors->contains(name)) return fallback;
    // A throwaway state and node satisfy ColorValue's parameters. Their warnings are not logged; a
    // malformed colour simply yields the fallback.
    BuildState b;
    Node scratch("colour");
    Color out = fallback;
    return ColorValue(*colors, name.c_str(), out, b, scratch) ? out : fallback;
}

// Works in place and in a fixed order: base template, styles, named colours, "each", then
// children. Styles go before colours so that a colour reference inside a style is resolved too.
// "each" goes before the children so that what it adds to a child, including a "template", is
// expanded with that child.
void Template::ExpandNode(json& j, int depth, const std::string& name, std::vector<std::string>& problems) {
    // Nodes below the limit are left as they are; Check refuses a tree that deep when it is built.
    if (!j.is_object() || depth > kMaxDepth) return;
    if (auto t = j.find("template"); t != j.end()) {
        json over = j;
        over.erase("template");
        if (!t->is_string()) {
            problems.push_back("\"template\" is not text");
            j = std::move(over);
        } else {
            // Copied out because the assignments to `j` below destroy the value `t` points to.
            const std::string base = t->get<std::string>();
            // A template that is already being expanded further up the stack would recurse without
            // end, as when A is based on B and B on A. It is treated as unusable, and the node
            // goes on with its own fields.
            auto expanded = std::find(expanding_.begin(), expanding_.end(), base) != expanding_.end()
                                ? nullptr
                                : Expanded(base, &problems);
            if (!expanded) {
                problems.push_back("base template \"" + base + "\" cannot be used");
                j = std::move(over);
            } else {
                // Copied from the shared cached result, which must stay unchanged for other users.
                // That copy is already expanded, so the styles and "each" handled below come from
                // this node's own overrides.
                j = *expanded;
                MergeInto(j, over);
            }
        }
    }
    const json& sheet = Sheet();
    if (auto comps = j.find("components"); comps != j.end() && comps->is_array()) {
        for (auto& c : *comps) {
            if (!c.is_object()) continue;
            if (auto st = c.find("style"); st != c.end()) {
                // Taken before the erase, which destroys the value `st` refers to.
                const std::string style = st->is_string() ? st->get<std::string>() : "";
                c.erase("style");
                auto styles = sheet.find("styles");
                const json* found = nullptr;
                if (styles != sheet.end() && styles->is_object())
                    if (auto f = styles->find(style); f != styles->end() && f->is_object()) found = &*f;
                if (!found) {
                    problems.push_back("no style \"" + style + "\"");
                } else {
                    json merged = *found;
                    // The style is the base and the component is laid over it, so a field written
                    // on the component beats the same field in the style.
                    MergeInto(merged, c);
                    c = std::move(merged);
                }
            }
            for (auto& [key, value] : c.items()) {
                if (!IsColorKey(key) || !value.is_string()) continue;
                const std::string& v = value.get_ref<const std::string&>();
                if (v.empty() || v[0] != '@') continue;
                auto colors = sheet.find("colors");
                const json* found = nullptr;
                if (colors != sheet.end() && colors->is_object())
                    if (auto f = colors->find(v.substr(1)); f != colors->end()) found = &*f;
                // One lookup only: if the table's value is itself an "@" reference, it is not
                // followed. Just the component's direct keys are visited, not those inside
                // "fields".
                if (found) value = *found;
                else problems.push_back("no colour \"" + v + "\"");
            }
        }
    }
    if (auto each = j.find("each"); each != j.end()) {
        // Laid over each child object, so a value in "each" beats the child's own. The key is
        // removed first and does not reach the built tree.
        json over = *each;
        j.erase("each");
        if (!over.is_object()) problems.push_back("\"each\" is not an object");
        else if (auto kids = j.find("children"); kids != j.end() && kids->is_array())
            for (auto& k : *kids)
                if (k.is_object()) MergeInto(k, over, false);
    }
    if (auto kids = j.find("children"); kids != j.end() && kids->is_array())
        for (auto& k : *kids) ExpandNode(k, depth + 1, name, problems);
}

json Template::Expand(const json& j, const std::string& name, std::vector<std::string>& problems) {
    // Works on a copy so that the caller's JSON stays unchanged.
    json out = j;
    ExpandNode(out, 0, name, problems);
    return out;
}

std::shared_ptr<const json> Template::Expanded(const std::string& path, std::vector<std::string>* problems) {
    auto it = cache_.find(path);
    // A caller that asks for problems bypasses the cache, because a cached entry no longer has
    // them. Otherwise the stored result is returned, including a null from an earlier failed load,
    // which is therefore not tried again while the entry stands.
    if (it != cache_.end() && !problems) return it->second;
    std::shared_ptr<const json> out;
    if (auto j = Single<Resources>().LoadJson(path)) {
        std::vector<std::string> found;
        // Marks this path as in progress for the cycle test in ExpandNode, and is undone once its
        // own expansion is complete.
        expanding_.push_back(path);
        json e = Expand(*j, path, found);
        expanding_.pop_back();
        out = std::make_shared<const json>(std::move(e));
        // Problems go to the caller if it asked for them, which is how those of a base template
        // reach the template using it; otherwise they are logged here.
        if (problems) problems->insert(problems->end(), found.begin(), found.end());
        else
            for (const auto& p : found) Log::Warning("Template " + path + ": " + p);
    }
    cache_[path] = out;
    return out;
}

// Reapplies the recorded state of one orientation to an existing tree without rebuilding it. A
// root without the orientation component is left alone.
void Template::Orient(Node& root, bool landscape) {
    auto* o = root.GetComponent<TemplateOrientation>();
    if (!o) return;
    BuildState b;
    b.name = root.Name();
    b.root = &root;
    // Rects first, then containers: a container places its children over their own rects.
    for (const auto& e : o->entries) {
        Node* n = e.node.Get();
        // The node may have been destroyed since the build, in which case its entry is skipped.
        if (!n) continue;
        ApplyRect(landscape ? e.landscape : e.portrait, *n, b);
        const json& active = landscape ? e.landscapeActive : e.portraitActive;
        // Null means that neither block mentions visibility, so whatever the running program last
        // set is kept.
        if (active.is_boolean()) n->SetActive(active.get<bool>());
    }
    for (const auto& e : o->entries)
        if (Node* n = e.node.Get()) ApplyLayout(landscape ? e.landscapeLayout : e.portraitLayout, *n, b);
    Finish(b);
}

namespace {

// Reads the JSON as given and does not expand it, so sprites or classes that come from a base
// template or style appear only if the caller passes expanded JSON. Malformed parts are skipped
// silently.
void CollectReferences(const json& j, int depth, TemplateReferences& out) {
    if (!j.is_object() || depth > Template::kMaxDepth) return;
    auto text = [](const json& obj, const char* key, std::vector<std::string>& into) {
        auto it = obj.find(key);
        if (it != obj.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
            into.push_back(it->get<std::string>());
    };
    if (auto cls = j.find("class"); cls != j.end() && cls->is_string()) out.classes.push_back(*cls);
    if (auto comps = j.find("components"); comps != j.end() && comps->is_array()) {
        for (const auto& c : *comps) {
            std::string type = TypeOf(c);
            if (type == "image" || type == "particle") text(c, "sprite", out.sprites);
            else if (type == "text") text(c, "key", out.keys);
            else if (type == "animator") {
                auto clips = c.find("clips");
                if (clips != c.end() && clips->is_array())
                    for (const auto& name : *clips)
                        if (name.is_string()) out.clips.push_back(name);
            } else if (!type.empty() && !IsBuiltin(type)) {
                out.classes.push_back(type);
            }
        }
    }
    if (auto kids = j.find("children"); kids != j.end() && kids->is_array())
        for (const auto& k : *kids) CollectReferences(k, depth + 1, out);
}

void SortUnique(std::vector<std::string>& v) {
    std::sort(v.begin(), v.end());
    // std::unique removes just neighbouring duplicates, which is why the sort comes first.
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

}  // namespace

// Builds the nodes without components and without a scene, then looks for the parts. Problems from
// expansion and warnings from the build are dropped, and an unregistered class reports nothing
// because Parts returns an empty list for it.
std::vector<std::string> Template::MissingParts(const json& raw, const std::string& name) {
    if (!raw.is_object()) return {};
    std::vector<std::string> problems;
    const json j = Single<Template>().Expand(raw, name, problems);
    BuildState b;
    b.name = name;
    // Must be set before BuildNode, which tests it before creating each component.
    b.bare = true;
    std::unique_ptr<Node> root = Node::MakeRoot(RootName(j, name));
    b.root = root.get();
    BuildNode(j, *root, b);
    CheckParts(b);
    return b.missing;
}

TemplateReferences Template::References(const json& j) {
    TemplateReferences out;
    CollectReferences(j, 0, out);
    for (auto* v : {&out.sprites, &out.clips, &out.classes, &out.keys}) SortUnique(*v);
    return out;
}

bool Template::Exists(const std::string& path) const {
    // Tests whether the path resolves and does not parse the file, so true does not promise that
    // the template will build.
    return Single<Resources>().Resolve(path, {".json"}).has_value();
}

}  // namespace Eng
