#pragma once
// Eng::Input turns pointer events (from the platform or injected by a script or test, same path)
// into component events, for one pointer.
//
// Targeting: at a press the scene is hit-tested in reverse draw order (canvases by sorting
// order, then children front to back); the first active node whose rectangle contains the
// point and that either has a component wanting pointer events or a raycast-target graphic is
// the hit. The event goes to the nearest node from the hit upward that has a component wanting
// pointer events (a raycast graphic without one blocks what lies beneath). Every later event of
// the press goes to that same node.
//
// Order for one press: PointerDown; when the pointer has moved at least the drag threshold
// (and at all) from the press position: BeginDrag then Drag in the same move, Drag on each
// further move; at release: PointerUp, then PointerClick when no drag began and the release
// hits the same target, then EndDrag when dragging (release is delivered before drag-end).
// A second press while one is held is ignored (multi-touch off or not: there is one pointer).
// Main thread only.
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Platform.h"

namespace Eng {

class Input {
public:
    explicit Input(Node* sceneRoot = nullptr) : root_(sceneRoot) {}
    void SetRoot(Node* sceneRoot) { root_ = sceneRoot; }

    // Pixels the pointer must travel from the press before a drag begins.
    void SetDragThreshold(float pixels) { dragThreshold_ = pixels < 0 ? 0 : pixels; }
    float DragThreshold() const { return dragThreshold_; }
    void SetMultiTouch(bool on) { multiTouch_ = on; }  // no effect: one pointer is tracked
    bool MultiTouch() const { return multiTouch_; }
    void SetEnabled(bool on);  // while off, events are dropped (a press in progress is cancelled)
    bool Enabled() const { return enabled_; }

    // Handles one event now: pointer events drive the targets, keys are recorded.
    void Process(const PlatformEvent& ev);
    // Shorthands for tests and the script driver (screen pixels, top-left origin).
    void PointerDown(float x, float y);
    void PointerMove(float x, float y);
    void PointerUp(float x, float y);

    bool IsPressed() const { return pressed_; }
    bool IsDragging() const { return dragging_; }
    Vec2 PointerPosition() const { return last_; }
    Node* PressTarget() const { return target_.Get(); }

    // The receiving node for a press at this screen point, and the raw hit (may differ).
    Node* HitTest(Vec2 screen, Node** rawHit = nullptr) const;

    // Keys pressed since the last BeginFrame (the engine calls it at the start of each frame).
    bool GetKeyDown(Key k) const;
    void BeginFrame() { keysDown_.clear(); }
    Signal<const PlatformEvent&> onKey;

private:
    void Deliver(void (Component::*fn)(const PointerEvent&), Node* n, const PointerEvent& e);
    PointerEvent MakeEvent(Vec2 pos, Vec2 delta);
    void Cancel();

    Node* root_ = nullptr;
    float dragThreshold_ = 10;
    bool multiTouch_ = false;
    bool enabled_ = true;

    bool pressed_ = false;
    bool dragging_ = false;
    Vec2 pressPos_;
    Vec2 last_;
    NodeRef target_;
    NodeRef pressHit_;
    std::vector<Key> keysDown_;
    mutable std::vector<Node*> scratch_;
};

}  // namespace Eng
