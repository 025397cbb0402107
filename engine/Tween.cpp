/*
 * Runs timed changes of node and graphic properties. The factory functions pack their target
 * values into four floats and append an item to the manager's list; Update then advances each item
 * through its delay, start capture, eased steps, loops and finish. Handles keep only an id, which
 * is looked up again on each use, so they outlive their item without dangling into the list. Each
 * node counts its live tweens, and adding and releasing must keep that count matched. Ended items
 * stay in the list, marked dead, until the end of Update.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/Context.h"
#include "engine/Image.h"
#include "engine/Node.h"

namespace Eng {

// Clamps t first, so a late frame can't run past the end of a curve. The sine and back curves
// return 1 outright at the end, because their float arithmetic may miss it slightly. The back
// curves leave the 0..1 range on the way: at t = 0.5, InBack gives about -0.088 and OutBack about
// 1.088.
float EaseValue(Ease e, float t) {
    t = Clamp01(t);
    constexpr float kPi = 3.14159265358979323846f;
    constexpr float kBack = 1.70158f;
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            const float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InSine: return t >= 1 ? 1 : 1 - std::cos(t * kPi * 0.5f);
        case Ease::OutSine: return t >= 1 ? 1 : std::sin(t * kPi * 0.5f);
        case Ease::InOutSine: return t >= 1 ? 1 : 0.5f * (1 - std::cos(t * kPi));
        case Ease::InBack: return t >= 1 ? 1 : t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            if (t >= 1) return 1;
            const float u = t - 1;
            return 1 + u * u * ((kBack + 1) * u + kBack);
        }
    }
    return t;
}

// ---- handle ----

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (m_)
        if (auto* it = m_->Resolve(id_)) it->onComplete = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (m_)
        if (auto* it = m_->Resolve(id_)) it->delay = seconds > 0 ? seconds : 0;
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease e) {
    if (m_)
        if (auto* it = m_->Resolve(id_)) it->ease = e;
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int count, bool yoyo) {
    if (m_)
        if (auto* it = m_->Resolve(id_)) {
            // Any negative count means forever, and 0 counts as a single run: -5 becomes -1, 0
            // becomes 1.
            it->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
            it->yoyo = yoyo;
        }
    return *this;
}

void TweenHandle::Kill(bool complete) {
    if (!m_) return;
    // Finish works on an index, because callbacks may grow the list and so move the items that a
    // pointer refers to.
    if (auto* it = m_->Resolve(id_)) m_->Finish(static_cast<std::size_t>(it - m_->items_.data()), complete);
}

bool TweenHandle::IsActive() const { return m_ && m_->Resolve(id_) != nullptr; }

// ---- factory ----

namespace {
TweenManager& M() { return Single<TweenManager>(); }
}  // namespace

TweenHandle Tween::MoveLocal(Node* n, Vec3 to, float s, Ease e) {
    const float v[4] = {to.x, to.y, to.z, 0};
    return M().Add(TweenManager::Kind::Position, n, nullptr, v, s, e);
}
TweenHandle Tween::MoveLocalX(Node* n, float x, float s, Ease e) {
    const float v[4] = {x, 0, 0, 0};
    return M().Add(TweenManager::Kind::PositionX, n, nullptr, v, s, e);
}
TweenHandle Tween::MoveLocalY(Node* n, float y, float s, Ease e) {
    const float v[4] = {y, 0, 0, 0};
    return M().Add(TweenManager::Kind::PositionY, n, nullptr, v, s, e);
}
TweenHandle Tween::MoveAnchored(Node* n, Vec2 to, float s, Ease e) {
    const float v[4] = {to.x, to.y, 0, 0};
    return M().Add(TweenManager::Kind::Anchored, n, nullptr, v, s, e);
}
TweenHandle Tween::Rotate(Node* n, float degrees, float s, Ease e) {
    const float v[4] = {degrees, 0, 0, 0};
    return M().Add(TweenManager::Kind::Rotation, n, nullptr, v, s, e);
}
TweenHandle Tween::Scale(Node* n, Vec2 to, float s, Ease e) {
    const float v[4] = {to.x, to.y, 0, 0};
    return M().Add(TweenManager::Kind::Scale, n, nullptr, v, s, e);
}
TweenHandle Tween::Color(Graphic* g, Eng::Color to, float s, Ease e) {
    const float v[4] = {to.r, to.g, to.b, to.a};
    // The graphic's node becomes the owner, so the tween counts towards that node and ends with
    // it. A null graphic gives a null node, for which Add returns an inactive handle.
    return M().Add(TweenManager::Kind::Color, g ? g->GetNode() : nullptr, g, v, s, e);
}
TweenHandle Tween::Fade(Graphic* g, float alpha, float s, Ease e) {
    const float v[4] = {alpha, 0, 0, 0};
    return M().Add(TweenManager::Kind::Alpha, g ? g->GetNode() : nullptr, g, v, s, e);
}
TweenHandle Tween::Value(Node* owner, float from, float to, float s, std::function<void(float)> set, Ease e) {
    const float v[4] = {to, 0, 0, 0};
    TweenManager& m = M();
    TweenHandle h = m.Add(TweenManager::Kind::Value, owner, nullptr, v, s, e);
    // Finds nothing when the owner was null, as the handle's id is then 0 and real ids start at 1.
    if (auto* it = m.Resolve(h.id_)) {
        it->from[0] = from;
        it->set = std::move(set);
    }
    return h;
}
int Tween::Kill(Node* n, bool complete) {
    // The per-node count spares a scan of the whole list for nodes without tweens.
    if (!n || n->tweenCount == 0) return 0;
    return M().KillNode(n, complete);
}
bool Tween::IsTweening(const Node* n) { return n && n->tweenCount > 0; }

// ---- manager ----

TweenManager::~TweenManager() {
    // Nodes may outlive the manager, so their counts are taken back here; otherwise they would
    // still appear to be tweening.
    for (auto& it : items_)
        if (it.alive && it.node) --it.node->tweenCount;
}

TweenHandle TweenManager::Add(Kind k, Node* n, Graphic* g, const float* to, float seconds, Ease e) {
    if (!n) return {};
    Item& it = items_.emplace_back();
    it.id = ++nextId_;
    it.kind = k;
    it.ease = e;
    it.alive = true;
    // Update raises tick_ before its pass, so an item added during the pass carries the current
    // tick and is skipped until the next one.
    it.bornTick = tick_;
    it.node = n;
    it.graphic = g;
    for (int i = 0; i < 4; ++i) it.to[i] = to[i];
    it.duration = seconds > 0 ? seconds : 0;
    ++n->tweenCount;
    ++live_;
    return TweenHandle(this, it.id);
}

TweenManager::Item* TweenManager::Resolve(std::uint64_t id) {
    // The binary search needs ids in ascending order. Add appends growing ids and the removal in
    // Update keeps the order, so nothing may reorder items_.
    auto pos = std::lower_bound(items_.begin(), items_.end(), id,
                                [](const Item& it, std::uint64_t v) { return it.id < v; });
    if (pos == items_.end() || pos->id != id || !pos->alive) return nullptr;
    return &*pos;
}

void TweenManager::Capture(Item& it) {
    it.started = true;
    Node* n = it.node;
    switch (it.kind) {
        case Kind::Position: {
            const Vec3 p = n->LocalPosition();
            it.from[0] = p.x, it.from[1] = p.y, it.from[2] = p.z;
            break;
        }
        case Kind::PositionX: it.from[0] = n->LocalPosition().x; break;
        case Kind::PositionY: it.from[0] = n->LocalPosition().y; break;
        case Kind::Anchored: {
            const Vec2 p = n->AnchoredPosition();
            it.from[0] = p.x, it.from[1] = p.y;
            break;
        }
        case Kind::Rotation: it.from[0] = n->LocalRotation(); break;
        case Kind::Scale: {
            const Vec2 s = n->LocalScale();
            it.from[0] = s.x, it.from[1] = s.y;
            break;
        }
        case Kind::Color: {
            const Eng::Color c = it.graphic->color;
            it.from[0] = c.r, it.from[1] = c.g, it.from[2] = c.b, it.from[3] = c.a;
            break;
        }
        case Kind::Alpha: it.from[0] = it.graphic->color.a; break;
        case Kind::Value: break;  // given at creation
    }
}

void TweenManager::Apply(Item& it, float f) {
    if (it.reverse) f = 1 - f;
    float v[4];
    for (int i = 0; i < 4; ++i) v[i] = it.from[i] + (it.to[i] - it.from[i]) * f;
    // Interpolation can miss the target by a rounding error, so the end is copied. In a reversed
    // cycle f has become 0 by now, and the formula yields the start value.
    if (f == 1)
        for (int i = 0; i < 4; ++i) v[i] = it.to[i];  // exact end values
    Node* n = it.node;
    switch (it.kind) {
        case Kind::Position: n->SetLocalPosition(Vec3{v[0], v[1], v[2]}); break;
        case Kind::PositionX: {
            // Reads the current position and replaces one axis, so that an X and a Y tween can run
            // on the same node together.
            Vec3 p = n->LocalPosition();
            p.x = v[0];
            n->SetLocalPosition(p);
            break;
        }
        case Kind::PositionY: {
            Vec3 p = n->LocalPosition();
            p.y = v[0];
            n->SetLocalPosition(p);
            break;
        }
        case Kind::Anchored: n->SetAnchoredPosition({v[0], v[1]}); break;
        case Kind::Rotation: n->SetLocalRotation(v[0]); break;
        case Kind::Scale: n->SetLocalScale(Vec2{v[0], v[1]}); break;
        case Kind::Color: it.graphic->color = Eng::Color{v[0], v[1], v[2], v[3]}; break;
        case Kind::Alpha: it.graphic->color.a = v[0]; break;
        case Kind::Value:
            if (it.set) it.set(v[0]);
            break;
    }
}

// Marks the item dead without erasing it, so indices held by running loops stay valid. Clearing
// the two functions frees whatever they captured at once. A second call does nothing, which keeps
// both counts right.
void TweenManager::Release(std::size_t index) {
    Item& it = items_[index];
    if (!it.alive) return;
    it.alive = false;
    if (it.node) --it.node->tweenCount;
    it.node = nullptr;
    it.graphic = nullptr;
    it.set = nullptr;
    it.onComplete = nullptr;
    --live_;
}

void TweenManager::Finish(std::size_t index, bool complete) {
    if (!items_[index].alive) return;
    std::function<void()> done;
    if (complete) {
        if (!items_[index].started) Capture(items_[index]);
        Apply(items_[index], 1);  // a Value setter may add tweens: index again afterwards
        // Taken out before Release clears it, and run after Release: the callback then finds this
        // tween inactive and may add new ones.
        done = std::move(items_[index].onComplete);
    }
    Release(index);
    if (done) done();
}

namespace {
constexpr float kTolerance = 1e-5f;
}

void TweenManager::Update(float dt) {
    ++tick_;
    // Fixed before the pass, so items appended by callbacks are not visited. Items are erased only
    // after the loop.
    const std::size_t n = items_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Item& it = items_[i];
        if (!it.alive || it.bornTick == tick_) continue;
        it.elapsed += dt;
        // The tolerance absorbs float sums of frame steps (18 x 1/60 s is a hair under 0.3 s).
        if (it.elapsed + kTolerance < it.delay) continue;
        // Read once the delay is over, so changes made to the property meanwhile count as the
        // starting point.
        if (!it.started) Capture(it);
        const float active = it.elapsed - it.delay;
        // With a duration of 0 this test fails, because active is at least minus the tolerance, so
        // the division below never sees 0.
        if (active + kTolerance < it.duration) {
            Apply(it, EaseValue(it.ease, active / it.duration));
            continue;
        }
        if (it.loops == -1 || it.loops > 1) {
            if (it.loops > 1) --it.loops;
            Apply(it, 1);
            Item& again = items_[i];  // a Value setter may have grown the list
            if (again.yoyo) again.reverse = !again.reverse;
            // Carries the overshoot into the next cycle so that loops don't drift. With delay 0.1,
            // duration 0.3 and elapsed 0.45, active is 0.35 and rem 0.05, so elapsed becomes 0.15:
            // the delay is not waited for again.
            const float rem = again.duration > 0 ? std::fmod(active - again.duration, again.duration) : 0;
            again.elapsed = again.delay + rem;
            continue;
        }
        Finish(i, true);
    }
    std::erase_if(items_, [](const Item& it) { return !it.alive; });
}

void TweenManager::KillAll() {
    // Sets no end values and runs no callbacks; the dead items go at the end of the next Update.
    for (std::size_t i = 0; i < items_.size(); ++i) Release(i);
}

int TweenManager::KillNode(Node* n, bool complete) {
    int count = 0;
    // Stops as soon as the node's count reaches 0, without walking the rest of the list.
    for (std::size_t i = 0; i < items_.size() && n->tweenCount > 0; ++i) {
        if (!items_[i].alive || items_[i].node != n) continue;
        Finish(i, complete);
        ++count;
    }
    return count;
}

void TweenManager::NodeGone(Node* n) { KillNode(n, false); }

}  // namespace Eng
