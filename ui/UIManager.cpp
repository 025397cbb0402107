/*
 * Keeps the registry and the stack of views, and routes showing, closing and orientation changes
 * through them. Show finds a view in viewDict or instantiates and registers it, then activates it
 * and lets Push place it on top of viewList. Hiding a view does not by itself take it off the
 * stack, so code that walks viewList tests IsActive. The lists hold plain pointers, so a view must
 * be passed to Forget before it is freed.
 */
#include "ui/UIManager.h"

#include <algorithm>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Template.h"

namespace Quen {

namespace {

// The context's manager; set when a manager starts, cleared when it goes.
struct UIManagerSlot {
    UIManager* instance = nullptr;
};

// With create false, a context that has no slot yields null, so a mere query sets nothing up.
UIManagerSlot* Slot(bool create) {
    if (!Eng::Context::HasCurrent()) return nullptr;
    auto& ctx = Eng::Context::Current();
    return create ? &ctx.Get<UIManagerSlot>() : ctx.Find<UIManagerSlot>();
}

}  // namespace

UIManager::~UIManager() {
    // Clears the slot only if it still names this manager; a later one may have taken it over.
    if (auto* slot = Slot(false); slot && slot->instance == this) slot->instance = nullptr;
}

UIManager* UIManager::Instance() {
    auto* slot = Slot(false);
    return slot ? slot->instance : nullptr;
}

void UIManager::Start() {
    if (uiRoot) return;  // already set up by an early Show
    Slot(true)->instance = this;
    uiRoot = GetNode();
    auto makeLayer = [this](const char* name) {
        Eng::Node* layer = uiRoot->CreateChild(name);
        layer->StretchToParent();
        return layer;
    };
    if (!normalRoot) normalRoot = makeLayer("NormalRoot");
    if (!fixedRoot) fixedRoot = makeLayer("FixedRoot");
    if (!popupRoot) popupRoot = makeLayer("PopupRoot");
    // Adopting waits until all three layers exist, since a view may ask LayerFor for another one.
    for (Eng::Node* layer : {normalRoot, fixedRoot, popupRoot}) PreLoad(layer);
}

void UIManager::PreLoad(Eng::Node* layer) {
    // Copy first: a view may move itself to another layer.
    std::vector<Eng::Node*> children;
    for (auto& c : layer->Children()) children.push_back(c.get());
    for (Eng::Node* child : children) {
        auto* view = child->GetComponent<UIView>();
        if (!view) continue;
        Eng::Log::Info("PreLoad : " + child->Name());
        // Registered before Init, so the view already has its name and can be found while it sets
        // itself up.
        Register(kPrefabFolder + child->Name(), view);
        view->Init();
        view->isLandscape = isLandscape;
        child->SetActive(false);
    }
}

void UIManager::Register(const std::string& path, UIView* view) {
    viewDict[path] = view;
    // Cuts off the folder: "Prefabs/UIOption" becomes "UIOption". The path must start with
    // kPrefabFolder, as both callers ensure.
    view->viewName_ = path.substr(std::string_view(kPrefabFolder).size());
    if (std::find(created_.begin(), created_.end(), view) == created_.end()) created_.push_back(view);
}

void UIManager::Show(const std::string& fileName, std::any data) {
    if (!uiRoot) Start();
    const std::string path = kPrefabFolder + fileName;
    auto it = viewDict.find(path);
    UIView* view = nullptr;
    if (it != viewDict.end()) {
        view = it->second;
        // Replaced on every showing: a Show without data stores an empty std::any, so nothing from
        // the last time remains.
        view->data = std::move(data);
    } else {
        auto& templates = Eng::Single<Eng::Template>();
        // A missing template leaves its view out; the log says which one is gone.
        if (!templates.Exists(path)) {
            Eng::Log::Error("[UI] show error with: " + path + " not found");
            return;
        }
        Eng::Node* node = templates.Instantiate(path, uiRoot);
        if (!node) {
            Eng::Log::Error("[UI] show error with: " + path + " can't load");
            return;
        }
        view = node->GetComponent<UIView>();
        if (!view) {
            Eng::Log::Error("[UI] show error with: " + path + " \"UIView\" script is null");
            node->Destroy();
            return;
        }
        Register(path, view);
        view->Init();
        view->isLandscape = isLandscape;
        view->data = std::move(data);
    }
    view->Active();
    Push(view);
}

void UIManager::Push(UIView* view) {
    if (!view) {
        Eng::Log::Error("[UI] view popup is null.");
        return;
    }
    // Fixed views stay off the stack, so Close() and IsShowDialog() pass them over.
    if (view->GetUIType() == UIType::Fixed) return;
    // Removing before adding moves a reshown view to the top without a duplicate: showing the
    // first of three turns 1, 2, 3 into 2, 3, 1.
    std::erase(viewList, view);
    viewList.push_back(view);
    if (view->GetUIMode() == UIMode::HideOther) {
        // Hide() of a view may not change the stack, but copy anyway: views are user code.
        std::vector<UIView*> below(viewList.begin(), viewList.end() - 1);
        // Hides from the top down. The views keep their places in viewList and are merely
        // inactive.
        for (auto i = below.rbegin(); i != below.rend(); ++i)
            if ((*i)->IsActive()) (*i)->Hide();
    }
}

bool UIManager::Close() {
    for (auto i = viewList.rbegin(); i != viewList.rend(); ++i) {
        UIView* view = *i;
        if (!view->IsActive()) continue;
        // A reverse iterator's base() lies one element further on, so std::next(i).base() is the
        // forward iterator to this very view. Erasing invalidates i, which is why the loop returns
        // right after.
        viewList.erase(std::next(i).base());
        view->Hide();
        return true;
    }
    return false;
}

bool UIManager::CloseByName(const std::string& name) {
    UIView* view = FindView(name);
    if (!view || !view->IsActive()) return false;
    view->Hide();
    return true;
}

UIView* UIManager::FindView(const std::string& name) const {
    auto it = viewDict.find(kPrefabFolder + name);
    return it == viewDict.end() ? nullptr : it->second;
}

bool UIManager::IsShowDialog() const {
    return std::any_of(viewList.begin(), viewList.end(), [](UIView* v) { return v->IsActive(); });
}

void UIManager::ChangeUIOrientation(bool landscape) {
    isLandscape = landscape;
    for (auto& [path, view] : viewDict) {
        // Hidden views take the new flag too, but only active ones are laid out now.
        view->isLandscape = landscape;
        if (view->IsActive()) view->Layout();
    }
}

Eng::Node* UIManager::LayerFor(UIType type) const {
    switch (type) {
        case UIType::Fixed: return fixedRoot;
        case UIType::PopUp: return popupRoot;
        // Normal shares the final return, which also catches a value outside the enum.
        case UIType::Normal: break;
    }
    return normalRoot;
}

std::vector<std::string> UIManager::OpenViewNames() const {
    std::vector<std::string> names;
    // Fixed views are not in viewList, so they are picked from created_; the type test keeps
    // stacked views from being listed twice.
    for (UIView* v : created_)
        if (v->GetUIType() == UIType::Fixed && v->IsActive()) names.push_back(v->ViewName());
    for (UIView* v : viewList)
        if (v->IsActive()) names.push_back(v->ViewName());
    return names;
}

void UIManager::Forget(UIView* view) {
    // Goes through the whole map, as one view may be registered under several paths. Pointers are
    // only compared here, never followed, so a view that is being destroyed can be passed.
    for (auto it = viewDict.begin(); it != viewDict.end();) {
        if (it->second == view) it = viewDict.erase(it);
        else ++it;
    }
    std::erase(viewList, view);
    std::erase(created_, view);
}

}  // namespace Quen
