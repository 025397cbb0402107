/*
 * Moves a view under its manager's layer as it wakes, and switches it between open and hidden.
 * Active() runs Layout() before the node is shown, then Refresh(), with focus last.
 */
#include "ui/UIView.h"

#include "engine/Node.h"
#include "ui/UIManager.h"

namespace Quen {

void UIView::Awake() {
    UIManager* manager = UIManager::Instance();
    if (!manager) return;
    Eng::Node* layer = manager->LayerFor(GetUIType());
    Eng::Node& n = node();
    // With no layer, or already under it, the view keeps its parent and placement.
    if (!layer || n.Parent() == layer) return;
    // The template's own placement holds under the layer.
    const Eng::Vec3 local = n.LocalPosition();
    const Eng::Vec2 anchored = n.AnchoredPosition();
    const Eng::Vec2 sizeDelta = n.SizeDelta();
    const Eng::Vec2 scale = n.LocalScale();
    n.SetParent(layer, false);
    n.SetLocalPosition(local);
    n.SetAnchoredPosition(anchored);
    n.SetSizeDelta(sizeDelta);
    n.SetLocalScale(scale);
}

void UIView::OnDestroy() {
    if (UIManager* manager = UIManager::Instance()) manager->Forget(this);
}

void UIView::Active() {
    Layout();
    node().SetActive(true);
    // Set before Refresh() and OnFocus(), so overrides that ask IsActive() already get true.
    isActived = true;
    Refresh();
    OnFocus(true);
}

void UIView::Hide() {
    node().SetActive(false);
    isActived = false;
    OnFocus(false);
}

}  // namespace Quen
