/*
 * Drives the press, drag and release sequence of a single pointer. Process is the entry point: it
 * hit-tests at a press, remembers the receiving node and the raw hit, and sends later moves and
 * the release to that remembered node through Deliver. The handlers called on the way may destroy
 * nodes or change the scene, so nodes are held by NodeRef and fetched again between callbacks.
 */
#include "engine/Input.h"

#include <algorithm>

#include "engine/Canvas.h"

namespace Eng {

namespace {
bool TakesPointer(const Node* n) {
    for (auto& c : n->Components())
        if (c->IsEnabled() && c->WantsPointer()) return true;
    return false;
}
bool IsCandidate(const Node* n) {
    for (auto& c : n->Components())
        if (c->IsEnabled() && (c->WantsPointer() || c->IsRaycastTarget())) return true;
    return false;
}

// Front-most first: children in reverse order before the node itself.
Node* HitNode(Node* n, Vec2 p) {
    // An inactive node hides its whole subtree. The node's own rectangle is not a condition for
    // visiting its children, so a child lying outside its parent can still be hit.
    if (!n->ActiveSelf()) return nullptr;
    auto& ch = n->Children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it)
        if (Node* h = HitNode(it->get(), p)) return h;
    if (IsCandidate(n) && n->RectContainsScreenPoint(p)) return n;
    return nullptr;
}
}  // namespace

void Input::SetEnabled(bool on) {
    enabled_ = on;
    if (!on) Cancel();
}

// The target gets no PointerUp or EndDrag. The moves and the release that follow are ignored
// because pressed_ is already false.
void Input::Cancel() {
    pressed_ = false;
    dragging_ = false;
    target_.Reset();
    pressHit_.Reset();
}

Node* Input::HitTest(Vec2 screen, Node** rawHit) const {
    if (rawHit) *rawHit = nullptr;
    if (!root_ || !root_->ActiveSelf()) return nullptr;
    RootDrawOrder(*root_, scratch_);
    Node* hit = nullptr;
    for (auto it = scratch_.rbegin(); it != scratch_.rend() && !hit; ++it) hit = HitNode(*it, screen);
    // A hit that is being destroyed ends the search with no result; nothing beneath it is tried.
    if (!hit || hit->IsDestroying()) return nullptr;
    if (rawHit) *rawHit = hit;
    for (Node* n = hit; n; n = n->Parent())
        if (TakesPointer(n)) return n;
    return nullptr;
}

PointerEvent Input::MakeEvent(Vec2 pos, Vec2 delta) {
    // Reads the press position, press hit and drag flag from the members, so it must run after a
    // press has stored them and before a release clears them. The current hit is tested afresh at
    // pos.
    PointerEvent e;
    e.position = pos;
    e.delta = delta;
    e.pressPosition = pressPos_;
    e.pressHit = pressHit_.Get();
    e.dragging = dragging_;
    HitTest(pos, &e.hit);
    return e;
}

void Input::Deliver(void (Component::*fn)(const PointerEvent&), Node* n, const PointerEvent& ev) {
    if (!n || !n->ActiveInHierarchy() || n->IsDestroying()) return;
    PointerEvent e = ev;
    e.target = n;
    NodeRef keep(n);
    // The count is fixed before the loop, so components that a handler appends do not receive this
    // event. The loop also ends once keep no longer refers to a live node.
    const std::size_t count = n->Components().size();
    for (std::size_t i = 0; i < count && keep; ++i) {
        Component* c = n->Components()[i].get();
        if (c->destroyed_ || !c->awoken_ || !c->IsEnabled() || !c->WantsPointer()) continue;
        (c->*fn)(e);
    }
}

void Input::Process(const PlatformEvent& ev) {
    const Vec2 pos{ev.x, ev.y};
    switch (ev.type) {
        case PlatformEventType::PointerDown: {
            if (!enabled_ || pressed_) return;  // one pointer: a second press is ignored
            Node* raw = nullptr;
            Node* t = HitTest(pos, &raw);
            // The press state is complete before OnPointerDown runs, because MakeEvent copies from
            // it and handlers can query it.
            pressed_ = true;
            dragging_ = false;
            pressPos_ = last_ = pos;
            target_ = NodeRef(t);
            pressHit_ = NodeRef(raw);
            if (t) Deliver(&Component::OnPointerDown, t, MakeEvent(pos, {0, 0}));
            return;
        }
        case PlatformEventType::PointerMove: {
            if (!enabled_ || !pressed_) {
                // Movement without a press still updates last_, which PointerPosition reports.
                last_ = pos;
                return;
            }
            const Vec2 delta = pos - last_;
            last_ = pos;
            Node* t = target_.Get();
            if (!dragging_) {
                const Vec2 moved = pos - pressPos_;
                // With the threshold at 10, a travel of (6, 8) gives 100 against 100 and starts
                // the drag. The first test matters at threshold 0, where a move without travel
                // must not start one.
                if (moved.SqrLength() <= 0 || moved.SqrLength() < dragThreshold_ * dragThreshold_) return;
                dragging_ = true;
                if (!t) return;
                const PointerEvent e = MakeEvent(pos, delta);
                Deliver(&Component::OnBeginDrag, t, e);
                // The target is fetched again because OnBeginDrag may have destroyed the node or
                // cancelled the press; Deliver returns at once on null.
                Deliver(&Component::OnDrag, target_.Get(), e);
                return;
            }
            if (t && delta.SqrLength() > 0) Deliver(&Component::OnDrag, t, MakeEvent(pos, delta));
            return;
        }
        case PlatformEventType::PointerUp: {
            if (!enabled_ || !pressed_) return;
            const Vec2 delta = pos - last_;
            last_ = pos;
            const bool wasDragging = dragging_;
            Node* t = target_.Get();
            // Built before the reset below, so the event still carries the press hit and whether a
            // drag was on.
            PointerEvent e = MakeEvent(pos, delta);
            pressed_ = false;
            dragging_ = false;
            // This local copy outlives the reset. Clearing the members before any handler runs
            // means that a handler already sees the pointer as released.
            NodeRef target = target_;
            target_.Reset();
            pressHit_.Reset();
            if (!t) return;
            // Release first, then the click or the end of the drag.
            Deliver(&Component::OnPointerUp, t, e);
            if (!wasDragging) {
                // The hit test runs after OnPointerUp, so a node which that handler hid or covered
                // gets no click.
                if (target.Get() && HitTest(pos) == target.Get()) Deliver(&Component::OnPointerClick, target.Get(), e);
            } else {
                Deliver(&Component::OnEndDrag, target.Get(), e);
            }
            return;
        }
        case PlatformEventType::Key:
            keysDown_.push_back(ev.key);
            onKey.Invoke(ev);
            return;
        default:
            return;
    }
}

void Input::PointerDown(float x, float y) { Process({PlatformEventType::PointerDown, x, y}); }
void Input::PointerMove(float x, float y) { Process({PlatformEventType::PointerMove, x, y}); }
void Input::PointerUp(float x, float y) { Process({PlatformEventType::PointerUp, x, y}); }

bool Input::GetKeyDown(Key k) const {
    return std::find(keysDown_.begin(), keysDown_.end(), k) != keysDown_.end();
}

}  // namespace Eng
