#pragma once
// Tweens animate a node's local position, rotation, scale, or a graphic's colour over time with
// an easing curve. The start value is read when the tween starts moving (after its delay); the
// end value is set exactly on the last step, then the OnComplete callback runs. A tween dies
// with its node (no callback). Tweens advance in TweenManager::Update, which the engine calls
// once per frame; a tween created during an update starts moving in the next one.
//
//   Tween::MoveLocal(card, {0, -46, 1}, 0.3f, Ease::OutCubic).OnComplete([&] { ... });
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Math.h"
#include "engine/Platform.h"

namespace Eng {

class Node;
class Graphic;
class TweenManager;

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InSine, OutSine, InOutSine,
    InBack, OutBack,
};

// The eased fraction for t in 0..1 (0 -> 0, 1 -> 1 for every curve).
float EaseValue(Ease e, float t);

// A handle to a running tween; harmless after the tween has ended.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle& OnComplete(std::function<void()> fn);
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetEase(Ease e);
    // Repeats: count -1 forever; yoyo runs every second cycle backwards. OnComplete runs after
    // the last cycle.
    TweenHandle& SetLoops(int count, bool yoyo = false);
    // Stops it; with complete the end value is set and OnComplete runs.
    void Kill(bool complete = false);
    bool IsActive() const;

private:
    friend class TweenManager;
    friend class Tween;
    TweenHandle(TweenManager* m, std::uint64_t id) : m_(m), id_(id) {}
    TweenManager* m_ = nullptr;
    std::uint64_t id_ = 0;
};

// The tween factory; all calls use the current context's TweenManager. A null target gives an
// inactive handle.
class Tween {
public:
    static TweenHandle MoveLocal(Node* n, Vec3 to, float seconds, Ease e = Ease::OutQuad);
    static TweenHandle MoveLocalX(Node* n, float x, float seconds, Ease e = Ease::OutQuad);
    static TweenHandle MoveLocalY(Node* n, float y, float seconds, Ease e = Ease::OutQuad);
    static TweenHandle MoveAnchored(Node* n, Vec2 to, float seconds, Ease e = Ease::OutQuad);
    static TweenHandle Rotate(Node* n, float degrees, float seconds, Ease e = Ease::OutQuad);
    static TweenHandle Scale(Node* n, Vec2 to, float seconds, Ease e = Ease::OutQuad);
    static TweenHandle Scale(Node* n, float to, float seconds, Ease e = Ease::OutQuad) {
        return Scale(n, Vec2{to, to}, seconds, e);
    }
    static TweenHandle Color(Graphic* g, Eng::Color to, float seconds, Ease e = Ease::OutQuad);
    static TweenHandle Fade(Graphic* g, float alpha, float seconds, Ease e = Ease::OutQuad);
    // A float from `from` to `to` handed to `set` every step; dies with `owner`.
    static TweenHandle Value(Node* owner, float from, float to, float seconds,
                             std::function<void(float)> set, Ease e = Ease::OutQuad);
    // Kills every tween of the node (and of its graphics); returns how many.
    static int Kill(Node* n, bool complete = false);
    static bool IsTweening(const Node* n);
};

// Owns the running tweens of a context (Eng::Single<TweenManager>()).
class TweenManager {
public:
    TweenManager() = default;
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    void Update(float dt);
    int Count() const { return live_; }
    void KillAll();
    // Called by a node that is being freed.
    void NodeGone(Node* n);

    enum class Kind : std::uint8_t { Position, PositionX, PositionY, Anchored, Rotation, Scale, Color, Alpha, Value };
    TweenHandle Add(Kind k, Node* n, Graphic* g, const float* to, float seconds, Ease e);

private:
    friend class TweenHandle;
    friend class Tween;
    struct Item {
        Kind kind{};
        Ease ease = Ease::OutQuad;
        bool alive = false;
        bool started = false;
        bool yoyo = false;
        int loops = 1;   // cycles left; -1 forever
        std::uint64_t id = 0;
        std::uint64_t bornTick = 0;
        Node* node = nullptr;
        Graphic* graphic = nullptr;
        float from[4]{}, to[4]{};
        float duration = 0, delay = 0, elapsed = 0;
        bool reverse = false;
        std::function<void()> onComplete;
        std::function<void(float)> set;
    };
    Item* Resolve(std::uint64_t id);
    void Capture(Item& it);
    void Apply(Item& it, float f);
    void Finish(std::size_t index, bool complete);
    void Release(std::size_t index);
    int KillNode(Node* n, bool complete);

    // In creation order (ids ascending), so that of two tweens of one property the newer one
    // wins; dead items are removed at the end of Update.
    std::vector<Item> items_;
    std::uint64_t nextId_ = 0;
    std::uint64_t tick_ = 0;
    int live_ = 0;
};

}  // namespace Eng
