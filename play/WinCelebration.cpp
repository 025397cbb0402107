#include "play/WinCelebration.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "table/Card.h"
#include "table/CardGame.h"
#include "table/ShareData.h"
#include "table/Stack.h"

namespace Quen {

namespace {

constexpr float kGravity = 3.2f;       // screen heights per second squared
constexpr float kRestitution = 0.72f;  // of the vertical speed at a bounce
constexpr float kMaxStep = 0.05f;      // a long frame is flown in steps no longer than this

}  // namespace

float WinCelebration::Random01() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return static_cast<float>(seed_ & 0xffffff) / static_cast<float>(0x1000000);
}

bool WinCelebration::Play(Eng::Node* flyLayer, float floorY, std::function<void()> done) {
    if (running_) End(false);
    CardGame* game = ShareData::Game();
    Eng::Engine* engine = Eng::CurrentEngine();
    if (!game || !flyLayer || !engine) return false;
    screen_ = {static_cast<float>(engine->GetScreen().Width()), static_cast<float>(engine->GetScreen().Height())};
    floor_ = floorY > 0 && floorY < screen_.y ? screen_.y - floorY : 0;

    // Top cards first, the piles taken in turn: kings, then queens, and so on down to the aces.
    std::vector<std::vector<Card*>> piles;
    for (int32_t id : game->GetFoundationStackIDs())
        if (Stack* s = ShareData::GetStack(id)) piles.push_back(s->GetCards());
    flyers_.clear();
    for (bool any = true; any;) {
        any = false;
        for (auto& pile : piles) {
            if (pile.empty()) continue;
            Card* c = pile.back();
            pile.pop_back();
            any = true;
            if (!c || c->IsHidden()) continue;
            Flyer f;
            f.card = c;
            f.home = c->node().Parent();
            f.homePosition = c->node().LocalPosition();
            f.homeRotation = c->node().LocalRotation();
            f.homeScale = c->node().LocalScale();
            f.homeSibling = c->node().GetSiblingIndex();
            flyers_.push_back(f);
        }
    }
    if (flyers_.empty()) return false;
    flyLayer_ = flyLayer;
    done_ = std::move(done);
    time_ = 0;
    seed_ = 0x9e3779b9u;
    running_ = true;
    return true;
}

void WinCelebration::Launch(Flyer& f) {
    Eng::Node& n = f.card->node();
    const Eng::RectF rect = n.ScreenRect();
    n.SetParent(flyLayer_, true);
    n.SetAsLastSibling();
    f.card->SetState(Card::State::Moving);
    const Eng::Vec3 p = n.WorldPosition();
    f.position = {p.x, p.y};
    f.halfWidth = rect.w / 2;
    f.belowPivot = p.y - (screen_.y - (rect.y + rect.h));
    f.floor = std::min(floor_, p.y - f.belowPivot);

    // Out at the left or the right edge within a flight time drawn between the two limits, so
    // every shape of screen sees the same rhythm.
    const bool right = Random01() < 0.5f;
    const float distance = right ? screen_.x - (rect.x) : rect.x + rect.w;
    const float flight = kMinFlight + (kMaxFlight - kMinFlight) * Random01();
    f.velocity.x = (right ? 1.0f : -1.0f) * std::max(distance, rect.w) / flight;
    f.velocity.y = screen_.y * (0.1f + 0.5f * Random01());
    f.spin = (right ? -1.0f : 1.0f) * (30.0f + 90.0f * Random01());
    f.launched = true;
}

void WinCelebration::Fly(Flyer& f, float dt) {
    f.velocity.y -= kGravity * screen_.y * dt;
    f.position.x += f.velocity.x * dt;
    f.position.y += f.velocity.y * dt;
    const float floor = f.floor + f.belowPivot;  // the rectangle's bottom edge on the floor
    if (f.position.y < floor && f.velocity.y < 0) {
        f.position.y = floor + (floor - f.position.y) * kRestitution;
        f.velocity.y = -f.velocity.y * kRestitution;
        f.spin *= 0.6f;
    }
    Eng::Node& n = f.card->node();
    n.SetWorldPosition(Eng::Vec3{f.position.x, f.position.y, n.LocalPosition().z});
    n.SetLocalRotation(n.LocalRotation() + f.spin * dt);
    // Wholly past a side edge (the diagonal covers any turn of the card).
    const float reach = f.halfWidth * 1.5f + std::abs(f.belowPivot);
    if (f.position.x < -reach || f.position.x > screen_.x + reach) {
        f.gone = true;
        f.card->SetHidden(true);
    }
}

void WinCelebration::Update(float dt) {
    if (!running_) return;
    dt = std::max(0.0f, dt);
    bool busy = false;
    while (dt > 0) {
        const float step = std::min(dt, kMaxStep);
        dt -= step;
        time_ += step;
        for (size_t i = 0; i < flyers_.size(); ++i) {
            Flyer& f = flyers_[i];
            if (f.gone) continue;
            if (!f.launched) {
                if (time_ < kLaunchInterval * static_cast<float>(i)) continue;
                Launch(f);
            }
            Fly(f, step);
        }
    }
    for (const Flyer& f : flyers_) busy = busy || !f.gone;
    if (!busy || time_ >= kMaxDuration) End(true);
}

bool WinCelebration::Skip() {
    if (!running_) return false;
    End(true);
    return true;
}

void WinCelebration::End(bool callDone) {
    running_ = false;
    // Back in the order they lay, so each pile draws as before.
    std::vector<Flyer*> order;
    for (Flyer& f : flyers_) order.push_back(&f);
    std::sort(order.begin(), order.end(), [](const Flyer* a, const Flyer* b) { return a->homeSibling < b->homeSibling; });
    for (Flyer* f : order) {
        Eng::Node& n = f->card->node();
        if (f->launched && f->home) {
            n.SetParent(f->home, false);
            n.SetSiblingIndex(f->homeSibling);
        }
        n.SetLocalPosition(f->homePosition);
        n.SetLocalRotation(f->homeRotation);
        n.SetLocalScale(f->homeScale);
        if (f->card->GetState() == Card::State::Moving) f->card->SetState(Card::State::Idle);
    }
    flyers_.clear();
    auto done = std::move(done_);
    done_ = nullptr;
    if (callDone && done) done();
}

void WinCelebration::OnDestroy() {
    // The scene is going away with the cards: nothing is put back and nothing follows.
    running_ = false;
    flyers_.clear();
    done_ = nullptr;
}

}  // namespace Quen
