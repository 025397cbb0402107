#pragma once
// Eng::Component gives a node behaviour. A node owns its components; a component knows its node
// for its whole life. The engine calls the virtual hooks on the main thread:
//   Awake      once, when added (or when a DeferAwake scope that was open at the time ends);
//   OnEnable   after Awake and whenever the node becomes active in the hierarchy while enabled;
//   Start      once, before the first Update, only while active;
//   Update     once per frame while active and enabled;
//   FixedUpdate once per 50 Hz fixed step while active and enabled;
//   OnDisable  when the node leaves the active hierarchy, the component is disabled, or before
//              OnDestroy;
//   OnDestroy  once, when the node is freed (at the end of the frame after Node::Destroy()).
// Pointer hooks are called only when WantsPointer() is true (see Input).
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/Platform.h"

namespace Eng {

class Node;

// One pointer event as delivered to a component. Positions are screen pixels, top-left origin.
struct PointerEvent {
    Vec2 position;       // where the pointer is now
    Vec2 delta;          // movement since the previous event of this press (screen pixels, y down)
    Vec2 pressPosition;  // where the press began
    Node* target = nullptr;  // the node receiving the event (the one that took the press)
    Node* hit = nullptr;     // the topmost raycast node under the pointer now (may be null)
    Node* pressHit = nullptr;  // the topmost raycast node under the press position at press time
    bool dragging = false;
    int pointerId = 0;
};

// What a component needs to add quads to the frame. The engine fills it per node while it
// flattens the tree; `world` is that node's world transform (y up, screen pixel units).
struct DrawContext {
    Platform* platform = nullptr;
    std::vector<DrawItem>* items = nullptr;
    const Affine* world = nullptr;
    Node* node = nullptr;
    float screenHeight = 0;  // pixels; world y = screenHeight - screen y
    float canvasScale = 1;   // scale factor of the nearest Canvas above (1 without one)

    // Appends a quad covering `local` (x, y = bottom-left corner, y up, node units). `proto`
    // supplies texture, source rectangle, colour, flip and slices; its destination, rotation
    // and pivot are computed here. Returns the appended item (valid until the next append).
    DrawItem& AddQuad(const RectF& local, const DrawItem& proto);
};

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node* GetNode() const { return node_; }
    Node& node() const { return *node_; }

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and its node active in the hierarchy.
    bool IsActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update(float dt) {}
    virtual void FixedUpdate(float dt) {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The app went to the background (true) or came back (false); active components only.
    virtual void OnApplicationPause(bool paused) {}
    // True while the component changes the picture by itself from frame to frame (a clip, live
    // particles), so the loop keeps its frame rate even when a frame happens to look like the last.
    virtual bool Animating() const { return false; }

    // Pointer events; see Input for the order.
    virtual bool WantsPointer() const { return false; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}

    // True when a pointer hit on this node's rectangle stops there (see Input). Graphics that
    // are raycast targets return true.
    virtual bool IsRaycastTarget() const { return false; }
    // Adds this component's quads to the frame; called in draw order for visible nodes.
    virtual void Draw(DrawContext&) {}

private:
    friend class Node;
    friend class Engine;
    friend class Input;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered without a matching OnDisable
    bool destroyed_ = false;
};

// Components added while a DeferAwake scope is open get Awake (and OnEnable) only when the
// outermost scope closes, so a template can build its whole tree before views look up parts.
class DeferAwake {
public:
    DeferAwake();
    ~DeferAwake();
    DeferAwake(const DeferAwake&) = delete;
    DeferAwake& operator=(const DeferAwake&) = delete;
};

// A list of callbacks. Adding or removing during Invoke is safe: callbacks added during an
// invocation run from the next one; removed ones do not run.
template <class... Args>
class Signal {
public:
    using Fn = std::function<void(Args...)>;
    int Add(Fn fn) {
        int id = ++lastId_;
        slots_.push_back({id, std::move(fn)});
        return id;
    }
    void Remove(int id) {
        for (auto& s : slots_)
            if (s.id == id) s.id = 0;
        if (depth_ == 0) Compact();
    }
    void Clear() {
        for (auto& s : slots_) s.id = 0;
        if (depth_ == 0) Compact();
    }
    bool Empty() const {
        for (auto& s : slots_)
            if (s.id != 0) return false;
        return true;
    }
    void Invoke(Args... args) {
        ++depth_;
        const std::size_t n = slots_.size();
        for (std::size_t i = 0; i < n && i < slots_.size(); ++i) {
            if (slots_[i].id == 0) continue;
            Fn fn = slots_[i].fn;  // a copy: the callback may clear this signal
            fn(args...);
        }
        if (--depth_ == 0) Compact();
    }

private:
    struct Slot {
        int id;
        Fn fn;
    };
    void Compact() {
        std::erase_if(slots_, [](const Slot& s) { return s.id == 0; });
    }
    std::vector<Slot> slots_;
    int lastId_ = 0;
    int depth_ = 0;
};

}  // namespace Eng
