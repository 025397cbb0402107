#include "app/ScriptRects.h"

#include <algorithm>
#include <cmath>

#include "app/GameScript.h"
#include "app/ScriptDriver.h"
#include "app/ScriptScreens.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "table/Card.h"
#include "table/ShareData.h"
#include "table/Stack.h"
#include "ui/UIManager.h"
#include "ui/UIMenu.h"
#include "ui/UITop.h"

namespace App {

namespace {

// A tenth of a pixel is finer than any layout question and keeps the dump short.
double Tenth(float v) { return std::round(static_cast<double>(v) * 10) / 10; }

nlohmann::json Json(const Eng::RectF& r) {
    return nlohmann::json::array({Tenth(r.x), Tenth(r.y), Tenth(r.w), Tenth(r.h)});
}

// The part of a bar's node on the screen, or null when the view is closed or the bar is off it.
template <class View>
nlohmann::json BarRect(const char* path) {
    auto* ui = Quen::UIManager::Instance();
    View* view = ui ? ui->GetUIView<View>() : nullptr;
    Eng::Node* bar = view && view->IsActive() ? view->node().Find(path) : nullptr;
    Eng::Engine* engine = Eng::CurrentEngine();
    if (!bar || !bar->ActiveInHierarchy() || !engine) return nullptr;
    const Eng::RectF r = bar->ScreenRect();
    const float w = static_cast<float>(engine->GetScreen().Width());
    const float h = static_cast<float>(engine->GetScreen().Height());
    const float x0 = std::max(r.x, 0.0f), y0 = std::max(r.y, 0.0f);
    const float x1 = std::min(r.x + r.w, w), y1 = std::min(r.y + r.h, h);
    if (x1 <= x0 || y1 <= y0) return nullptr;
    return Json({x0, y0, x1 - x0, y1 - y0});
}

// Each open view's panel, keyed by its view name: the part a player reads as the dialog, which the
// bars and a banner must leave clear.
nlohmann::json PanelRects() {
    nlohmann::json out = nlohmann::json::object();
    auto* ui = Quen::UIManager::Instance();
    if (!ui) return out;
    for (const std::string& name : ui->OpenViewNames()) {
        Quen::UIView* view = ui->FindView(name);
        if (!view) continue;
        for (const char* path : {"Panel/Bubble", "Panel", "Frame/Box", "Box"}) {
            Eng::Node* panel = view->node().Find(path);
            if (!panel || !panel->ActiveInHierarchy()) continue;
            out[name] = Json(panel->ScreenRect());
            break;
        }
    }
    return out;
}

}  // namespace

void AddRectsDump(ScriptDriver& driver) {
    driver.AddDumpField("rects", [] {
        nlohmann::json cards = nlohmann::json::array();
        for (const Quen::Card* c : Quen::ShareData::Cards())
            cards.push_back(c ? Json(c->GetNode()->ScreenRect()) : nlohmann::json());
        nlohmann::json stacks = nlohmann::json::array();
        for (const Quen::Stack* s : Quen::ShareData::Stacks())
            stacks.push_back(s ? Json(StackScreenRect(*s)) : nlohmann::json());
        nlohmann::json controls = nlohmann::json::object();
        for (const auto& [name, node] : OpenControls()) controls[name] = Json(node->ScreenRect());
        return nlohmann::json{{"cards", cards},
                              {"stacks", stacks},
                              {"menuBar", BarRect<Quen::UIMenu>("ButtonsGo/Bar")},
                              {"scoreBar", BarRect<Quen::UITop>("Bar")},
                              {"controls", controls},
                              {"panels", PanelRects()}};
    });
}

}  // namespace App
