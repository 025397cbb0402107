/*
 * Registers the script commands and dump fields that drive the game's common screens, and holds
 * the lookup they rest on. A VIEW.FIELD name goes through OpenView, or failing that OpenKitView,
 * to a view node, and from there through ControlNode to one control. PressControl sends a real
 * pointer press to that control, while OpenControls walks the same views and lists a control only
 * if the same lookup leads back to it. The two must therefore change together. State is read
 * afresh from the UI manager and the ad canvas on each call.
 */
#include "app/ScriptScreens.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <vector>

#include "app/ScriptDriver.h"
#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Toggle.h"
#include "ui/I18NManager.h"
#include "ui/UILoading.h"
#include "ui/UIManager.h"
#include "ui/UIMenu.h"
#include "ui/UIMessageBox.h"
#include "ui/UIStyle.h"
#include "ui/UIToast.h"
#include "ui/UIViews.h"

namespace App {

namespace {

// The topmost open view of the class: by its own name first, else by template-name prefix.
Quen::UIView* OpenView(const std::string& viewClass) {
    // The names are walked from the back because the last one is topmost. An exact match wins even
    // when a view that only shares the prefix lies above it, since the second loop starts only
    // after the first has found nothing. With UIMenu and UIMessageBoxYN open, "UIMessageBox" fails
    // the first loop and finds UIMessageBoxYN in the second.
    auto* ui = Quen::UIManager::Instance();
    if (!ui) return nullptr;
    const std::vector<std::string> open = ui->OpenViewNames();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (*it == viewClass) return ui->FindView(*it);
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (it->starts_with(viewClass)) return ui->FindView(*it);
    return nullptr;
}

// The topmost shown view of the ad kit of that name on the ad canvas (a test ad, a banner strip,
// the consent form, the quit prompt).
Eng::Node* OpenKitView(const std::string& name) {
    // Unlike OpenView this takes exact names only, and it skips hidden children, so a hidden view
    // does not mask a shown one of the same name below it. The canvas keeps ownership of the node
    // returned.
    Eng::Node* canvas = Eng::Node::FindWithTag("AdCanvas");
    if (!canvas) return nullptr;
    const auto& children = canvas->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->Name() == name && (*it)->ActiveInHierarchy()) return it->get();
    return nullptr;
}

// Turns a field name into its node, trying the upper-case form before the name as given. The field
// must not be empty, because its first character is rewritten; PressControl and CollectControls
// both check that first.
Eng::Node* ControlNode(Eng::Node& view, const std::string& field) {
    std::string upper = field;
    // The cast to unsigned char is needed because toupper is undefined for negative char values. A
    // name such as "3" or "German" comes out unchanged.
    upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
    if (Eng::Node* n = view.FindDeep(upper)) return n;
    return view.FindDeep(field);
}

// The field name `press` takes for a control node: a node named after its field has the field's
// lower-case first letter ("UndoButton" -> "undoButton"); entries named after data keep the name
// ("German", "3").
std::string FieldName(const std::string& node) {
    std::string f = node;
    // Only these two suffixes mark a node named after a field. Lowering any other name would still
    // be found by ControlNode, but would list an entry such as "German" as "german".
    if (!f.empty() && (f.ends_with("Button") || f.ends_with("Toggle")))
        f[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(f[0])));
    return f;
}

// Says nothing of whether the control is interactable, so OpenControls also lists disabled
// controls, which PressControl then refuses.
bool IsControl(const Eng::Node& n) { return n.GetComponent<Eng::Button>() || n.GetComponent<Eng::Toggle>(); }

// Depth-first walk that appends to `out`, a parent before its children. `view` stays the root in
// which names are looked up, while `under` moves down with the recursion.
void CollectControls(const std::string& viewName, Eng::Node& view, const Eng::Node& under,
                     std::vector<std::pair<std::string, Eng::Node*>>& out) {
    for (const auto& child : under.Children()) {
        // Skipping a hidden node skips its whole subtree, as nothing below it can be active in the
        // hierarchy either.
        if (!child->ActiveInHierarchy()) continue;
        if (IsControl(*child)) {
            const std::string field = FieldName(child->Name());
            // Only what `press` reaches by this name: a name shared by several controls is not.
            if (!field.empty() && ControlNode(view, field) == child.get())
                out.emplace_back(viewName + "." + field, child.get());
        }
        // Goes on below a control too, so a control nested inside another is still found.
        CollectControls(viewName, view, *child, out);
    }
}

// A view whose box is still scaling in or out.
bool BoxAnimating() {
    auto* ui = Quen::UIManager::Instance();
    if (!ui) return false;
    for (const auto& [path, view] : ui->viewDict) {
        // The cast gives null for a view of another type, which the next line passes over together
        // with inactive boxes.
        auto* box = dynamic_cast<Quen::UIMessageBox*>(view);
        if (!box || !box->IsActive()) continue;
        if (box->IsClosing()) return true;
        // Only the opening clip counts here; another clip playing on an open box does not keep
        // `settle` waiting. Closing is covered by the test above.
        if (box->uiAnimation && box->uiAnimation->IsPlaying(std::string(Quen::UIStyle::kClipBoxOpen))) return true;
    }
    return false;
}

// The words from `first` on, joined by single blanks.
std::string Rest(const ScriptDriver::Args& a, std::size_t first) {
    // For {"OK", "Hello", "there"} and first = 1 this gives "Hello there". When `first` is past
    // the end, the result is empty.
    std::string out;
    for (std::size_t i = first; i < a.size(); ++i) out += (i > first ? " " : "") + a[i];
    return out;
}

}  // namespace

// The names are taken by value so that the coroutine owns them across its waits. `error` is a
// reference and has to outlive the task. It is written only on failure, and each failure ends the
// task before the pointer is touched.
Eng::Task PressControl(std::string view, std::string field, std::string& error) {
    Eng::Engine* engine = Eng::CurrentEngine();
    const std::string name = view + "." + field;
    // Game views come first, so an ad kit view is reached only when OpenView finds nothing for the
    // name.
    Quen::UIView* v = OpenView(view);
    Eng::Node* viewNode = v ? &v->node() : OpenKitView(view);
    if (!engine || !viewNode || field.empty()) {
        error = "no open view " + view;
        co_return;
    }
    Eng::Node* n = ControlNode(*viewNode, field);
    auto* button = n ? n->GetComponent<Eng::Button>() : nullptr;
    auto* toggle = n ? n->GetComponent<Eng::Toggle>() : nullptr;
    if (!button && !toggle) {
        error = view + " has no button or toggle " + field;
        co_return;
    }
    if (!n->ActiveInHierarchy()) {
        error = name + " is hidden";
        co_return;
    }
    // A node may carry both components; either one being disabled is enough to refuse the press.
    if ((button && !button->IsInteractable()) || (toggle && !toggle->interactable)) {
        error = name + " is not interactable";
        co_return;
    }
    // The press goes to the centre: a rect with x = 100 and w = 40 is touched at x = 120.
    const Eng::RectF r = n->ScreenRect();
    const Eng::Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
    Eng::Input& input = engine->GetInput();
    // The hit test must return this very node. Otherwise the press would land on whatever covers
    // it, and the script would go on as if the control had been used.
    if (r.w < 1 || r.h < 1 || input.HitTest(p) != n) {
        error = name + " cannot be touched (covered, moving or off screen)";
        co_return;
    }
    // Press and release fall in different frames, so the engine runs a frame with the pointer held
    // down. The last wait gives the release a frame of its own before the next command. After the
    // first wait only `p` and `input` are used, so the press may destroy the node.
    input.PointerDown(p.x, p.y);
    co_await Eng::NextFrame();
    input.PointerUp(p.x, p.y);
    co_await Eng::NextFrame();
}

// The pointers returned are not owned and hold only as long as their nodes live, so take a new
// list after running frames.
std::vector<std::pair<std::string, Eng::Node*>> OpenControls() {
    std::vector<std::pair<std::string, Eng::Node*>> out;
    auto* ui = Quen::UIManager::Instance();
    if (!ui) return out;
    // Shared by both loops: a kit view whose name an open game view also has is left out, just as
    // PressControl would pick the game view.
    std::vector<std::string> seen;
    for (const std::string& name : ui->OpenViewNames()) {
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        seen.push_back(name);
        // The view `press` finds by this name (the topmost of that name).
        if (Quen::UIView* view = OpenView(name)) CollectControls(name, view->node(), view->node(), out);
    }
    for (const std::string& name : OpenKitViewNames()) {
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        seen.push_back(name);
        if (Eng::Node* view = OpenKitView(name)) CollectControls(name, *view, *view, out);
    }
    return out;
}

// Names may repeat here when several shown children share one; OpenControls drops the repeats.
std::vector<std::string> OpenKitViewNames() {
    std::vector<std::string> out;
    Eng::Node* canvas = Eng::Node::FindWithTag("AdCanvas");
    if (!canvas) return out;
    for (const auto& child : canvas->Children())
        if (child->ActiveInHierarchy()) out.push_back(child->Name());
    return out;
}

void AddScreenCommands(ScriptDriver& driver) {
    Quen::RegisterCommonViews();
    driver.AddCommand("press", [](const ScriptDriver::Args& a, std::string& err) -> Eng::Task {
        // Splits at the first dot: "UIMenu.undoButton" has it at 6, giving "UIMenu" and
        // "undoButton". A wrong number of arguments gives npos, and the test below then stops
        // before it reads a[0].
        const std::size_t dot = a.size() == 1 ? a[0].find('.') : std::string::npos;
        if (dot == std::string::npos || dot == 0 || dot + 1 == a[0].size()) {
            err = "press needs VIEW.FIELD";
            co_return;
        }
        co_await PressControl(a[0].substr(0, dot), a[0].substr(dot + 1), err);
    });
    driver.AddCommand("show", [](const ScriptDriver::Args& a, std::string& err) -> Eng::Task {
        auto* ui = Quen::UIManager::Instance();
        if (a.size() != 1 || !ui) {
            err = "show needs a view name";
            co_return;
        }
        ui->Show(a[0]);
        // Success is judged by whether the view can be found afterwards. The frame below runs in
        // either case.
        if (!ui->FindView(a[0])) err = "no view " + a[0];
        co_await Eng::NextFrame();
    });
    driver.AddCommand("messagebox", [](const ScriptDriver::Args& a, std::string& err) -> Eng::Task {
        static const std::pair<const char*, Quen::UIMessageBoxStyle> styles[] = {
            {"OK", Quen::UIMessageBoxStyle::OK}, {"YN", Quen::UIMessageBoxStyle::YN}, {"NY", Quen::UIMessageBoxStyle::NY}};
        // Without arguments `style` is null rather than the end of the table, so the size test
        // below has to come first and keeps it from being dereferenced.
        const auto* style = a.empty() ? nullptr : std::find_if(std::begin(styles), std::end(styles), [&](auto& s) {
            return a[0] == s.first;
        });
        if (a.size() < 2 || style == std::end(styles)) {
            err = "messagebox needs OK, YN or NY and a text";
            co_return;
        }
        // Everything after the style word is the text: `messagebox YN Leave now` shows "Leave
        // now".
        Quen::UIMessageBox::Show(style->second, Rest(a, 1), nullptr, nullptr);
        co_await Eng::NextFrame();
    });
    driver.AddCommand("toast", [](const ScriptDriver::Args& a, std::string& err) -> Eng::Task {
        if (a.empty()) {
            err = "toast needs a text";
            co_return;
        }
        Quen::UIToast::Show(Rest(a, 0));
        co_await Eng::NextFrame();
    });
    driver.AddCommand("language", [](const ScriptDriver::Args& a, std::string& err) -> Eng::Task {
        if (a.size() != 1) {
            err = "language needs a language name (English, Japanese, ...)";
            co_return;
        }
        Quen::I18NManager::Instance().SetLanguage(a[0]);
        co_await Eng::NextFrame();
    });
    driver.AddDumpField("toast", []() -> nlohmann::json {
        auto* ui = Quen::UIManager::Instance();
        auto* toast = ui ? ui->GetUIView<Quen::UIToast>() : nullptr;
        // The toast view can exist without being shown, so its last text is reported only while it
        // is active.
        if (!toast || !toast->IsActive()) return nullptr;
        return toast->ShownText();
    });
    driver.AddDumpField("language", [] { return Quen::I18NManager::Instance().GetLanguage(); });
    driver.AddBusyCheck([] {
        const Quen::UILoadingScene* loading = Quen::UILoadingScene::Find();
        // Busy until the loading screen has faded away, not only until its count ends.
        bool loadingShown = loading && (loading->IsRunning() || loading->GetNode()->ActiveInHierarchy());
        return loadingShown || BoxAnimating();
    });
    // The menu bar sliding away or back, and its handle rising.
    driver.AddBusyCheck([] {
        auto* ui = Quen::UIManager::Instance();
        // Without a UI manager or a menu view there is nothing to wait for, and the check reports
        // not busy.
        const Quen::UIMenu* menu = ui ? ui->GetUIView<Quen::UIMenu>() : nullptr;
        return menu && menu->IsSliding();
    });
}

}  // namespace App
