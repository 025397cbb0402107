#pragma once
// Eng::Node is the scene object: name, tag, active flag, parent and ordered children (sibling
// order is draw order), a local transform and a UI rectangle, and the components that give it
// behaviour.
//
// Coordinates. Local and world space have y growing upward. World space is screen pixels with
// the origin at the bottom-left of the screen; screen pixels (Platform, PointerEvent) have the
// origin top-left and y down. Conversion between the two happens only in this class.
//
// Rectangle. Like a UI toolkit's rect transform: the rectangle is `Size()` large with its `pivot`
// at the node's origin. Its position comes from the anchors: with anchorMin == anchorMax the
// node sits at `anchoredPosition` from that point of the parent's rectangle; with stretched
// anchors its size also follows the parent (size = sizeDelta + parent size * anchor span).
// LocalPosition() is the pivot's position in the parent's space (anchors resolved), so code that
// only uses local positions never needs to think about anchors.
//
// Lifetime. A parent owns its children and a node owns its components. Destroy() is deferred:
// the node is freed by FlushDestroyed() (the engine calls it at the end of every frame), so a node
// may destroy itself inside its own event. Tweens of a node die with it. NodeRef is a weak
// reference that notices that.
//
// World transforms are memoised and recomputed only after something changed. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Platform.h"

namespace Eng {

class Canvas;

class Node {
public:
    explicit Node(std::string name = "Node");
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // A parentless node owned by the caller (the engine's scene root, or a test's own tree).
    static std::unique_ptr<Node> MakeRoot(std::string name);
    // A new child of `parent` at the end of its children; a null parent means the current
    // engine's scene root (nullptr and a logged error without an engine).
    static Node* Create(std::string name, Node* parent);
    Node* CreateChild(std::string name) { return Create(std::move(name), this); }

    // ---- identity ----
    const std::string& Name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }

    // ---- activity ----
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    // Destroy() was called and the node has not been freed yet (itself or an ancestor).
    bool IsDestroying() const;

    // ---- hierarchy ----
    Node* Parent() const { return parent_; }
    std::size_t ChildCount() const { return children_.size(); }
    Node* Child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
    // Moves this node under `parent` (last child). With keepWorldPosition the node stays where it
    // is on screen (position, rotation and scale are rebased), else its local values are kept.
    // Refused (logged) for null parents, for itself and for its own descendants.
    void SetParent(Node* parent, bool keepWorldPosition = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped
    void SetAsLastSibling();          // drawn in front of its siblings
    void SetAsFirstSibling();
    bool IsChildOf(const Node* ancestor) const;  // true for itself too
    Node* Root();

    // Child by path of names, "Panel/TopBar"; nullptr when any part is missing. Inactive nodes
    // are found too.
    Node* Find(std::string_view path) const;
    // Direct or indirect child by name, depth first; nullptr when missing.
    Node* FindDeep(std::string_view name) const;
    // The first active node with this tag in the live scene (the engine's root), or nullptr.
    static Node* FindWithTag(std::string_view tag);
    static std::vector<Node*> FindAllWithTag(std::string_view tag);

    // ---- transform ----
    Vec3 LocalPosition() const;
    void SetLocalPosition(Vec3 p);
    void SetLocalPosition(float x, float y, float z = 0) { SetLocalPosition(Vec3{x, y, z}); }
    float LocalRotation() const { return rotation_; }  // degrees, counter-clockwise
    void SetLocalRotation(float degrees);
    Vec2 LocalScale() const { return scale_; }
    void SetLocalScale(Vec2 s);
    void SetLocalScale(float s) { SetLocalScale(Vec2{s, s}); }

    Vec2 Size() const;  // the rectangle's size, anchors resolved
    void SetSize(Vec2 size);  // keeps the anchors; sets sizeDelta to give this size
    void SetSize(float w, float h) { SetSize(Vec2{w, h}); }
    Vec2 Pivot() const { return pivot_; }
    void SetPivot(Vec2 p);  // the rectangle moves, the node's position stays
    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    void SetAnchors(Vec2 min, Vec2 max);
    Vec2 AnchoredPosition() const { return anchoredPos_; }
    void SetAnchoredPosition(Vec2 p);
    Vec2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vec2 d);
    // Edges relative to the anchors: offsetMin = bottom-left, offsetMax = top-right.
    void SetOffsets(Vec2 offsetMin, Vec2 offsetMax);
    // Stretch over the whole parent (anchors 0..1, zero offsets).
    void StretchToParent();
    // The rectangle in local space: x, y = bottom-left corner.
    RectF LocalRect() const;

    // World space: screen pixels, origin bottom-left, y up.
    const Affine& WorldMatrix() const;
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 p);  // z is local z
    Vec2 LocalToWorld(Vec2 local) const { return WorldMatrix().Apply(local); }
    Vec2 WorldToLocal(Vec2 world) const;

    // Screen pixels, origin top-left, y down.
    Vec2 LocalToScreen(Vec2 local) const;
    Vec2 ScreenToLocal(Vec2 screen) const;
    // A screen-pixel movement expressed in this node's local axes.
    Vec2 ScreenDeltaToLocal(Vec2 screenDelta) const;
    // Axis-aligned screen rectangle (pixels, top-left origin) around the node's rectangle.
    RectF ScreenRect() const;
    bool RectContainsScreenPoint(Vec2 screen) const;

    // ---- components ----
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            for (auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->template GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    Canvas* GetCanvas() const { return canvas_; }  // the Canvas on this node, if any

    // ---- destruction ----
    // Queued: the node and its subtree are freed by the next FlushDestroyed(). Refused (logged)
    // for parentless nodes, which their owner frees.
    void Destroy();
    // Frees every queued node: OnDisable/OnDestroy of its components (children first), then
    // the memory. Runs in the current context; the engine calls it at the end of each frame.
    static void FlushDestroyed();

    // Marks every memoised world transform stale (the screen size or a canvas scale changed).
    static void InvalidateAllTransforms();

    // Internal: the engine's tween bookkeeping.
    int tweenCount = 0;

private:
    friend class Component;
    friend class Canvas;
    friend class NodeRef;
    friend class Engine;
    friend class DeferAwake;

    void Attach(std::unique_ptr<Component> c);
    void SetActiveInHierarchy(bool on);
    void RecomputeActive();
    void DestroyTree();  // OnDisable/OnDestroy for this subtree, children first
    Vec2 ParentSize() const;
    Vec2 AnchorReference() const;  // the anchor point's position in the parent's space
    Affine LocalMatrix() const;
    void Touch() const;  // invalidate memoised transforms
    std::shared_ptr<bool>& AliveToken();
    void AwakeComponent(Component* c);

    std::string name_;
    std::string tag_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Canvas* canvas_ = nullptr;

    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyQueued_ = false;
    bool destroyCalled_ = false;  // OnDestroy delivered for this subtree

    float z_ = 0;
    float rotation_ = 0;
    Vec2 scale_{1, 1};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 anchoredPos_{0, 0};
    Vec2 sizeDelta_{0, 0};

    mutable std::uint64_t cacheEpoch_ = 0;
    mutable Affine world_;
    mutable std::uint64_t sizeEpoch_ = 0;
    mutable Vec2 size_;

    std::shared_ptr<bool> alive_;  // created on first NodeRef
};

// A weak reference to a node: Get() is nullptr once the node has been freed.
class NodeRef {
public:
    NodeRef() = default;
    NodeRef(Node* n);  // NOLINT: implicit on purpose
    Node* Get() const { return (alive_ && *alive_) ? node_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    Node* operator->() const { return Get(); }
    void Reset() { node_ = nullptr; alive_.reset(); }
    bool operator==(const NodeRef& o) const { return Get() == o.Get(); }

private:
    Node* node_ = nullptr;
    std::shared_ptr<bool> alive_;
};

}  // namespace Eng
