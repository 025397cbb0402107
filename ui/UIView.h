#pragma once
// UIView is the base of every screen: a component on the root node of a screen template. The view
// manager creates it on its first show, keeps it for the rest of the process and reuses it with new
// data on later shows. A view is open from Active() until Hide(); the manager decides the layer it
// lives under (GetUIType) and what opening it does to the views below (GetUIMode).
//
// A view class names itself with `static constexpr std::string_view kViewName`, the name its
// template is found under ("Prefabs/" + name) and the name it registers for templates. Main thread
// only.
#include <any>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Template.h"
#include "table/AssetNames.h"
#include "ui/UIType.h"

namespace Quen {

class UIView : public Eng::Component {
public:
    static constexpr std::string_view kViewName = "UIView";

    // The screen-data record (a UD... record) the view was last shown with; empty for none.
    std::any data;
    bool isActived = false;
    bool isLandscape = false;

    virtual UIType GetUIType() const { return UIType::Normal; }
    virtual UIMode GetUIMode() const { return UIMode::None; }
    // Once, right after the view was created or found under a layer.
    virtual void Init() {}
    // Fills the view from its data.
    virtual void Refresh() {}
    // Places the view's parts for the current orientation.
    virtual void Layout() {}
    virtual void OnFocus(bool focus) {}
    virtual void Active();
    virtual void Hide();

    // Stacked views take part in the back key.
    bool CheckIfNeedBack() const { return GetUIType() != UIType::Fixed; }
    bool IsActive() const { return isActived; }
    const std::any& GetData() const { return data; }
    void SetData(std::any value) { data = std::move(value); }
    // The data as a T, or null when it holds something else or nothing.
    template <class T>
    T* DataAs() { return std::any_cast<T>(&data); }
    bool IsLandscape() const { return isLandscape; }
    void SetLandscape(bool value) { isLandscape = value; }

    // The name the manager registered the view under (template name without "Prefabs/").
    const std::string& ViewName() const { return viewName_; }

    // Makes a view class known to templates under its kViewName.
    template <class T>
    static void Register() {
        Eng::ComponentRegistry::Register<T>(std::string(T::kViewName));
    }

    void Awake() override;
    void OnDestroy() override;

private:
    friend class UIManager;
    std::string viewName_;
};

}  // namespace Quen
