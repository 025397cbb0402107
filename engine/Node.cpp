/*
 * Keeps a tree of nodes whose sizes and world matrices are worked out on demand, and puts off
 * component callbacks and frees until the tree can bear them. A change to geometry calls Touch(),
 * which advances one global epoch; Size() and WorldMatrix() recompute when their stored epoch
 * differs, asking the parent first. A component passes through Attach, AwakeComponent, OnEnable
 * and OnDisable as activity changes, and lastly DestroyTree. Destroy() only queues a node in the
 * current Context, so FlushDestroyed() has to run in that same context to free it.
 */
#include "engine/Node.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Tween.h"

namespace Eng {

namespace {
// Bumped by every change that can move a node; memoised transforms compare against it.
std::uint64_t g_epoch = 1;

// Holds NodeRefs, not pointers, so a node freed by other means before the flush reads as null and
// is skipped.
struct DestroyQueue {
    std::vector<NodeRef> nodes;
};

// While depth is above 0, Attach queues components here instead of waking them. The raw component
// pointer is used only after the paired NodeRef shows the owning node is alive.
struct AwakeQueue {
    int depth = 0;
    std::vector<std::pair<NodeRef, Component*>> pending;
};

// Components of a subtree in tree order (a node's own before its children's).
void CollectComponents(Node* n, std::vector<Component*>& out) {
    for (auto& c : n->Components()) out.push_back(c.get());
    for (auto& ch : n->Children()) CollectComponents(ch.get(), out);
}
}  // namespace

// ---- components -------------------------------------------------------------------------

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before Awake only the flag changes; AwakeComponent reads it later and sends OnEnable then.
    if (!awoken_ || destroyed_ || !node_) return;
    // enabledCalled_ makes OnEnable and OnDisable alternate. It is set before the call, so a
    // SetEnabled(false) made inside OnEnable still gets its OnDisable.
    if (on && node_->ActiveInHierarchy() && !enabledCalled_) {
        enabledCalled_ = true;
        OnEnable();
    } else if (!on && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && node_ && node_->ActiveInHierarchy();
}

DeferAwake::DeferAwake() { ++Context::Current().Get<AwakeQueue>().depth; }

DeferAwake::~DeferAwake() {
    auto& q = Context::Current().Get<AwakeQueue>();
    // Inner scopes only count down; the outermost one drains the queue.
    if (--q.depth > 0) return;
    // Awake may add components (and open scopes) itself; those join this drain.
    for (std::size_t i = 0; i < q.pending.size(); ++i) {
        // Copied, not referenced: Awake may append to pending, and a nested scope that ends inside
        // it drains the whole queue and clears it. AwakeComponent skips those already awake, and
        // the size of 0 then ends this loop.
        auto [ref, comp] = q.pending[i];
        if (Node* n = ref.Get()) n->AwakeComponent(comp);
    }
    q.pending.clear();
}

// ---- node -------------------------------------------------------------------------------

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // Nodes freed by FlushDestroyed have had their callbacks. A root dropped by its owner gets
    // them here, while the tree is still whole.
    if (!destroyCalled_) DestroyTree();
    // From here each NodeRef to this node reads null, even though its members are still being torn
    // down. The token is missing if no NodeRef was ever made.
    if (alive_) *alive_ = false;
    children_.clear();
    if (tweenCount > 0 && Context::HasCurrent())
        if (auto* tm = Context::Current().Find<TweenManager>()) tm->NodeGone(this);
    components_.clear();
}

std::unique_ptr<Node> Node::MakeRoot(std::string name) { return std::make_unique<Node>(std::move(name)); }

Node* Node::Create(std::string name, Node* parent) {
    if (!parent) {
        Engine* e = CurrentEngine();
        if (!e) {
            Log::Error("Node::Create(" + name + "): no parent and no engine");
            return nullptr;
        }
        parent = &e->Root();
    }
    auto n = std::make_unique<Node>(std::move(name));
    Node* raw = n.get();
    raw->parent_ = parent;
    // A child made under an inactive parent starts inactive in the hierarchy while its own
    // activeSelf_ stays true, so it comes on with the parent.
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(n));
    raw->Touch();
    return raw;
}

// One shared counter makes every cache stale at once, so no setter has to walk its descendants.
// The cost is that any change forces a recompute everywhere on next use.
void Node::Touch() const { ++g_epoch; }
void Node::InvalidateAllTransforms() { ++g_epoch; }

std::shared_ptr<bool>& Node::AliveToken() {
    if (!alive_) alive_ = std::make_shared<bool>(true);
    return alive_;
}

NodeRef::NodeRef(Node* n) : node_(n) {
    if (n) alive_ = n->AliveToken();
}

// ---- activity ----

void Node::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    RecomputeActive();
}

// Has effect only when the combined state flips: SetActive(true) below an inactive parent changes
// activeSelf_ and sends no callbacks.
void Node::RecomputeActive() {
    const bool want = activeSelf_ && (parent_ ? parent_->activeInHierarchy_ : true);
    if (want != activeInHierarchy_) SetActiveInHierarchy(want);
}

void Node::SetActiveInHierarchy(bool on) {
    // Flags first for the whole subtree, then the callbacks: a callback then sees a consistent
    // tree, and may change it.
    std::vector<Component*> comps;
    std::vector<std::pair<Node*, bool>> stack{{this, on}};
    while (!stack.empty()) {
        auto [n, v] = stack.back();
        stack.pop_back();
        // A child already in the wanted state is skipped with its whole subtree, which agrees with
        // it. For example, a child with activeSelf_ false stays off when its parent comes on, so
        // nothing below it changes.
        if (n != this && n->activeInHierarchy_ == v) continue;
        n->activeInHierarchy_ = v;
        for (auto& c : n->components_) comps.push_back(c.get());
        // Pushed in reverse so that they pop in sibling order, which puts parents' callbacks
        // before their children's.
        for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it)
            stack.emplace_back(it->get(), (*it)->activeSelf_ && v);
    }
    NodeRef self(this);
    for (Component* c : comps) {
        // A callback may free this node, and the gathered component pointers would then dangle.
        if (!self) return;
        if (c->destroyed_ || !c->awoken_) continue;
        // Read afresh instead of using the value gathered above, because an earlier callback may
        // have switched things again; a component hears only about the state that holds now.
        const bool active = c->enabled_ && c->node_->activeInHierarchy_;
        if (active && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            c->OnEnable();
        } else if (!active && c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
}

bool Node::IsDestroying() const {
    // Only the node passed to Destroy() carries the flag, so descendants learn of it through their
    // ancestors.
    for (const Node* n = this; n; n = n->parent_)
        if (n->destroyQueued_) return true;
    return false;
}

// ---- hierarchy ----

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

Node* Node::Root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

void Node::SetParent(Node* parent, bool keepWorldPosition) {
    if (!parent) {
        Log::Error("Node::SetParent(" + name_ + "): null parent");
        return;
    }
    // IsChildOf counts the node itself, so this also refuses parent == this.
    if (parent->IsChildOf(this)) {
        Log::Error("Node::SetParent(" + name_ + "): would make a cycle");
        return;
    }
    if (!parent_) {
        Log::Error("Node::SetParent(" + name_ + "): a root node cannot be moved");
        return;
    }
    Affine oldWorld;
    // Has to be read before the move, since WorldMatrix() goes through parent_.
    if (keepWorldPosition) oldWorld = WorldMatrix();

    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [this](auto& p) { return p.get() == this; });
    // Ownership is taken out first; erasing the slot while it still held the pointer would free
    // this node. With an unchanged parent the node simply moves to the end.
    std::unique_ptr<Node> self = std::move(*it);
    sib.erase(it);
    parent_ = parent;
    parent->children_.push_back(std::move(self));
    Touch();

    if (keepWorldPosition && !canvas_) {
        // World is parent times local, so local is the parent's inverse times the old world. With
        // a parent at x = 100 and scale 2, a node at world x = 300 gets local x = (300 - 100) / 2
        // = 100.
        const Affine local = parent->WorldMatrix().Inverse() * oldWorld;
        rotation_ = local.RotationDegrees();
        scale_ = {local.ScaleX(), local.ScaleY()};
        SetLocalPosition(Vec3{local.tx, local.ty, z_});
    }
    // Comes last because it may run callbacks, which should find the node in its final place.
    RecomputeActive();
}

int Node::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    for (std::size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    const int n = static_cast<int>(sib.size());
    // The list holds at least this node, so n - 1 is never negative.
    index = std::clamp(index, 0, n - 1);
    const int cur = GetSiblingIndex();
    if (cur == index) return;
    // Rotating keeps the order of the others. In A B C D, moving A from 0 to 2 rotates the first
    // three slots and gives B C A D.
    if (cur < index)
        std::rotate(sib.begin() + cur, sib.begin() + cur + 1, sib.begin() + index + 1);
    else
        std::rotate(sib.begin() + index, sib.begin() + cur, sib.begin() + cur + 1);
}

void Node::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "/A//B" finds the same node as "A/B".
        if (part.empty()) continue;
        const Node* next = nullptr;
        // Of several children with one name only the first is followed; there is no going back to
        // try the others.
        for (auto& ch : cur->children_)
            if (ch->name_ == part) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    // A path that is empty or only slashes never leaves this node and counts as not found.
    return cur == this ? nullptr : const_cast<Node*>(cur);
}

Node* Node::FindDeep(std::string_view name) const {
    for (auto& ch : children_) {
        // Each child is tested before its descendants, and its whole subtree before the next
        // sibling, so a deep match under an earlier child wins over a later direct child.
        if (ch->name_ == name) return ch.get();
        if (Node* n = ch->FindDeep(name)) return n;
    }
    return nullptr;
}

namespace {
void CollectTagged(Node* n, std::string_view tag, std::vector<Node*>& out, bool firstOnly) {
    // Everything below an inactive node is inactive too, so the whole branch can be dropped.
    if (!n->ActiveInHierarchy()) return;
    if (n->Tag() == tag) {
        out.push_back(n);
        if (firstOnly) return;
    }
    for (auto& ch : n->Children()) {
        CollectTagged(ch.get(), tag, out, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}
}  // namespace

Node* Node::FindWithTag(std::string_view tag) {
    Engine* e = CurrentEngine();
    if (!e) return nullptr;
    std::vector<Node*> out;
    CollectTagged(&e->Root(), tag, out, true);
    return out.empty() ? nullptr : out.front();
}

std::vector<Node*> Node::FindAllWithTag(std::string_view tag) {
    std::vector<Node*> out;
    if (Engine* e = CurrentEngine()) CollectTagged(&e->Root(), tag, out, false);
    return out;
}

// ---- transform ----

Vec2 Node::ParentSize() const { return parent_ ? parent_->Size() : Vec2{0, 0}; }

Vec2 Node::AnchorReference() const {
    if (!parent_) return {0, 0};
    const Vec2 ps = parent_->Size();
    // A canvas rectangle is centred on its origin whatever pivot_ says, as in LocalRect().
    const Vec2 pp = parent_->canvas_ ? Vec2{0.5f, 0.5f} : parent_->pivot_;
    // With stretched anchors the reference lies between them in proportion to the pivot. In a
    // parent 200 wide with pivot 0.5, both anchors at 1 give 200 * (1 - 0.5) = 100, the right
    // edge; anchors 0 to 1 with pivot 0.25 give -50.
    const float fx = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
    const float fy = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
    return {ps.x * (fx - pp.x), ps.y * (fy - pp.y)};
}

Vec2 Node::Size() const {
    // The stored epoch starts at 0 and g_epoch at 1, so a new node computes on its first call.
    if (sizeEpoch_ == g_epoch) return size_;
    if (canvas_) {
        size_ = canvas_->CanvasSize();
    } else {
        const Vec2 ps = ParentSize();
        // With anchors 0 to 1 in a parent 200 wide, a sizeDelta of -20 gives 180; with equal
        // anchors the span is 0 and sizeDelta is the size itself.
        size_ = {sizeDelta_.x + ps.x * (anchorMax_.x - anchorMin_.x),
                 sizeDelta_.y + ps.y * (anchorMax_.y - anchorMin_.y)};
    }
    sizeEpoch_ = g_epoch;
    return size_;
}

void Node::SetSize(Vec2 size) {
    const Vec2 ps = ParentSize();
    // Solves the formula in Size() for sizeDelta: 150 wide in a fully stretched parent of 200
    // stores -50. The node still follows the parent when that is resized later.
    sizeDelta_ = {size.x - ps.x * (anchorMax_.x - anchorMin_.x), size.y - ps.y * (anchorMax_.y - anchorMin_.y)};
    Touch();
}

Vec3 Node::LocalPosition() const {
    const Vec2 p = AnchorReference() + anchoredPos_;
    return {p.x, p.y, z_};
}

void Node::SetLocalPosition(Vec3 p) {
    // Position is stored relative to the anchors, so a later change of anchors, pivot or parent
    // size also moves the local position.
    anchoredPos_ = p.xy() - AnchorReference();
    z_ = p.z;
    Touch();
}

void Node::SetLocalRotation(float degrees) {
    rotation_ = degrees;
    Touch();
}

void Node::SetLocalScale(Vec2 s) {
    scale_ = s;
    Touch();
}

void Node::SetPivot(Vec2 p) {
    pivot_ = p;
    Touch();
}

void Node::SetAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    Touch();
}

void Node::SetAnchoredPosition(Vec2 p) {
    anchoredPos_ = p;
    Touch();
}

void Node::SetSizeDelta(Vec2 d) {
    sizeDelta_ = d;
    Touch();
}

void Node::SetOffsets(Vec2 offsetMin, Vec2 offsetMax) {
    sizeDelta_ = offsetMax - offsetMin;
    // The anchored position is where the pivot falls between the two offsets. Offsets of 10 and
    // -10 with pivot 0.5 give sizeDelta -20 and position 10 - 10 = 0, an even margin of 10.
    anchoredPos_ = {offsetMin.x + sizeDelta_.x * pivot_.x, offsetMin.y + sizeDelta_.y * pivot_.y};
    Touch();
}

void Node::StretchToParent() {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    anchoredPos_ = {0, 0};
    Touch();
}

RectF Node::LocalRect() const {
    const Vec2 s = Size();
    const Vec2 pv = canvas_ ? Vec2{0.5f, 0.5f} : pivot_;
    return {-pv.x * s.x, -pv.y * s.y, s.x, s.y};
}

Affine Node::LocalMatrix() const {
    if (canvas_) {
        const Vec2 screen = CurrentScreenSize();
        const float s = canvas_->ScaleFactorFor(screen.x, screen.y);
        // Puts the canvas origin at the screen centre and scales canvas units to pixels; the
        // node's own position, rotation and scale are not used.
        return Affine::TRS(screen * 0.5f, 0, {s, s});
    }
    const Vec3 p = LocalPosition();
    return Affine::TRS(p.xy(), rotation_, scale_);
}

// The result refers to the cache, which a later call overwrites after any change; copy it to keep
// an old value, as SetParent does.
const Affine& Node::WorldMatrix() const {
    if (cacheEpoch_ == g_epoch) return world_;
    // A canvas lies over the screen whatever its parent.
    if (canvas_ || !parent_)
        world_ = LocalMatrix();
    else
        world_ = parent_->WorldMatrix() * LocalMatrix();
    cacheEpoch_ = g_epoch;
    return world_;
}

Vec3 Node::WorldPosition() const {
    const Affine& m = WorldMatrix();
    return {m.tx, m.ty, z_};
}

void Node::SetWorldPosition(Vec3 p) {
    if (!parent_ || canvas_) {
        SetLocalPosition(p);
        return;
    }
    const Vec2 l = parent_->WorldToLocal(p.xy());
    SetLocalPosition(Vec3{l.x, l.y, p.z});
}

Vec2 Node::WorldToLocal(Vec2 world) const { return WorldMatrix().Inverse().Apply(world); }

Vec2 Node::LocalToScreen(Vec2 local) const {
    const Vec2 w = WorldMatrix().Apply(local);
    // Flips y against the screen height: at 1080 pixels, world y 80 becomes screen y 1000.
    return {w.x, CurrentScreenSize().y - w.y};
}

Vec2 Node::ScreenToLocal(Vec2 screen) const {
    return WorldToLocal({screen.x, CurrentScreenSize().y - screen.y});
}

Vec2 Node::ScreenDeltaToLocal(Vec2 d) const {
    // A movement has no origin, so y only changes sign and translation is left out. Ten pixels
    // down under a world scale of 2 is (0, -5) locally.
    return WorldMatrix().Inverse().ApplyVector({d.x, -d.y});
}

RectF Node::ScreenRect() const {
    const RectF r = LocalRect();
    const Affine& m = WorldMatrix();
    // All four corners are needed, since rotation or a negative scale can make any of them the
    // extreme one.
    const Vec2 c[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x, r.y + r.h}),
                       m.Apply({r.x + r.w, r.y + r.h})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    const float h = CurrentScreenSize().y;
    // The top edge on screen is the highest world y. World y from 100 to 300 on a 1080 screen
    // gives y = 780 and height 200.
    return {x0, h - y1, x1 - x0, y1 - y0};
}

bool Node::RectContainsScreenPoint(Vec2 screen) const {
    const RectF r = LocalRect();
    if (r.w <= 0 || r.h <= 0) return false;
    const Vec2 p = ScreenToLocal(screen);
    // Testing in local space handles rotated nodes exactly. The right and top edges are excluded,
    // so touching rectangles do not both claim a shared edge.
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

// ---- components ----

void Node::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->node_ = this;
    components_.push_back(std::move(c));
    if (auto* cv = dynamic_cast<Canvas*>(raw)) {
        // The first Canvas attached stays the node's canvas; the epoch moves because size and
        // matrix now come from it.
        if (!canvas_) canvas_ = cv;
        Touch();
    }
    if (Context::HasCurrent()) {
        auto& q = Context::Current().Get<AwakeQueue>();
        if (q.depth > 0) {
            q.pending.emplace_back(NodeRef(this), raw);
            return;
        }
    }
    AwakeComponent(raw);
}

void Node::AwakeComponent(Component* c) {
    if (c->awoken_ || c->destroyed_) return;
    // Set before Awake so that a nested drain reaching this component again does nothing.
    c->awoken_ = true;
    NodeRef self(this);
    c->Awake();
    if (!self) return;
    // Awake may have changed activity or already caused OnEnable through SetEnabled, so each
    // condition is checked after it.
    if (c->enabled_ && activeInHierarchy_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->OnEnable();
    }
}

// ---- destruction ----

void Node::Destroy() {
    if (destroyQueued_) return;
    if (!parent_) {
        Log::Warning("Node::Destroy(" + name_ + "): a root node is freed by its owner");
        return;
    }
    destroyQueued_ = true;
    Context::Current().Get<DestroyQueue>().nodes.emplace_back(this);
}

void Node::DestroyTree() {
    std::vector<Component*> comps;
    std::vector<Node*> nodes;
    std::vector<Node*> stack{this};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->destroyCalled_) continue;
        // Marked on every node collected, so destructors that run later do not send the callbacks
        // again.
        n->destroyCalled_ = true;
        nodes.push_back(n);
        for (auto& ch : n->children_) stack.push_back(ch.get());
    }
    // Children before parents.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        for (auto& c : (*it)->components_) comps.push_back(c.get());
    for (Component* c : comps) {
        if (c->destroyed_) continue;
        // Set before the callbacks, so SetEnabled or a change of activity made within them sends
        // nothing more.
        c->destroyed_ = true;
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
        // A component that never woke gets no OnDestroy.
        if (c->awoken_) c->OnDestroy();
    }
}

void Node::FlushDestroyed() {
    if (!Context::HasCurrent()) return;
    auto* q = Context::Current().Find<DestroyQueue>();
    if (!q) return;
    std::vector<NodeRef> batch;
    // OnDestroy may destroy more nodes; those go in the next round.
    for (int round = 0; round < 32 && !q->nodes.empty(); ++round) {
        batch.clear();
        // Emptying the queue first lets callbacks append to it while the batch is being walked.
        batch.swap(q->nodes);
        std::vector<NodeRef> tops;
        for (auto& ref : batch) {
            Node* n = ref.Get();
            if (!n) continue;
            bool covered = false;
            for (Node* p = n->parent_; p; p = p->parent_)
                if (p->destroyQueued_) covered = true;
            // A node below another queued node goes with it: with a panel and its button both
            // queued, only the panel is a top.
            if (!covered) tops.push_back(ref);
        }
        // All callbacks of the round run before any of its memory is freed, so one dying node can
        // still reach another.
        for (auto& ref : tops) {
            if (Node* n = ref.Get()) n->DestroyTree();
        }
        for (auto& ref : tops) {
            Node* n = ref.Get();
            if (!n || !n->parent_) continue;
            auto& sib = n->parent_->children_;
            auto it = std::find_if(sib.begin(), sib.end(), [n](auto& p) { return p.get() == n; });
            if (it == sib.end()) continue;
            // Taken out of the list before it is freed, so its destructor runs with the parent's
            // children already consistent.
            std::unique_ptr<Node> dying = std::move(*it);
            sib.erase(it);
            n->parent_ = nullptr;
            dying.reset();
        }
        ++g_epoch;
    }
}

}  // namespace Eng
