#pragma once
// UIManager creates, shows and closes the game's views. It is a component on the UI root node;
// when that node starts it becomes the instance of its context (Instance()) and adopts the views
// already placed under its three layers.
//
// Views are registered by template path ("Prefabs/" + name) in `viewDict` and kept for as long as
// their nodes live; `viewList` is the stack of stacked (non-Fixed) views for the back key, bottom
// first, each view at most once. Each view lives under the layer of its UIType: normal, fixed or
// pop-up. Layers the app has not set are created under the manager's node in that order, so
// pop-ups are drawn over everything else.
//
// Everything is per context: a fresh context has no manager and no views. Main thread only.
#include <any>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Node.h"
#include "ui/UIType.h"
#include "ui/UIView.h"

namespace Quen {

class UIManager : public Eng::Component {
public:
    static constexpr const char* kPrefabFolder = "Prefabs/";

    ~UIManager() override;

    // The manager of the current context, or null before one has started.
    static UIManager* Instance();

    Eng::Node* normalRoot = nullptr;
    Eng::Node* fixedRoot = nullptr;
    Eng::Node* popupRoot = nullptr;
    bool isLandscape = false;
    Eng::Node* uiRoot = nullptr;
    std::map<std::string, UIView*> viewDict;
    std::vector<UIView*> viewList;

    void Start() override;

    // Shows the view of template "Prefabs/" + fileName with `data`, creating it on first use.
    void Show(const std::string& fileName, std::any data = {});
    template <class T>
    void Show() { Show(std::string(T::kViewName)); }
    template <class T>
    void Show(std::any data) { Show(std::string(T::kViewName), std::move(data)); }

    // Closes the topmost open view of the stack; false when none is open.
    bool Close();
    // Hides the view of class T if it is open (it stays on the stack).
    template <class T>
    bool Close() { return CloseByName(std::string(T::kViewName)); }
    bool CloseByName(const std::string& name);

    template <class T>
    T* GetUIView() const { return dynamic_cast<T*>(FindView(std::string(T::kViewName))); }
    UIView* FindView(const std::string& name) const;

    // Some view of the stack is open.
    bool IsShowDialog() const;
    void ChangeUIOrientation(bool landscape);

    // The layer a view of this type belongs under.
    Eng::Node* LayerFor(UIType type) const;

    // Names of the open views: fixed ones first (in order of creation), then the stack bottom to
    // top.
    std::vector<std::string> OpenViewNames() const;

    // Called by a view that is being freed, so no dangling entry is left.
    void Forget(UIView* view);

private:
    void Register(const std::string& path, UIView* view);
    void PreLoad(Eng::Node* layer);
    void Push(UIView* view);

    std::vector<UIView*> created_;  // registration order, for OpenViewNames
};

}  // namespace Quen
