#include "play/MagicMove.h"

#include <cmath>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "table/Prefab.h"

namespace Quen {

namespace {

void RegisterMagicMove() {
    static bool done = false;
    if (done) return;
    done = true;
    Eng::ComponentRegistry::Register<MagicMove>("MagicMove");
}

// Known to templates from load time on, so the asset check finds the class.
[[maybe_unused]] const bool kRegistered = (RegisterMagicMove(), true);

}  // namespace

MagicMove* MagicMove::Create(Eng::Node* parent, const Eng::Vec3& position) {
    if (!parent) return nullptr;
    RegisterMagicMove();
    MagicMove* wand = InstantiatePrefab<MagicMove>(kTemplate, parent, "MagicMove");
    if (!wand) return nullptr;
    wand->FindParts();
    wand->node().SetLocalPosition(position);
    wand->node().SetLocalScale(1.0f);
    wand->Hide();
    return wand;
}

void MagicMove::Awake() { FindParts(); }

void MagicMove::OnDestroy() { runner_.StopAll(); }

void MagicMove::FindParts() {
    if (!rectTransform) rectTransform = GetNode();
    if (!magicImageRectTrans) {
        magicImageRectTrans = node().Find("Wand");
        if (!magicImageRectTrans) magicImageRectTrans = node().CreateChild("Wand");
        Eng::Vec3 p = magicImageRectTrans->LocalPosition();
        imagePosition_ = Eng::Vec2{std::fabs(p.x), p.y};
        // The figure is a picture only: it never takes a touch meant for the table.
        std::vector<Eng::Graphic*> graphics;
        node().GetComponentsInChildren<Eng::Graphic>(graphics, true);
        for (Eng::Graphic* g : graphics) g->raycastTarget = false;
    }
}

void MagicMove::SetMirrored(bool on) {
    mirrored_ = on;
    if (!magicImageRectTrans) return;
    // Turned about its vertical axis: the picture flips and its place in the wand with it.
    if (auto* img = magicImageRectTrans->GetComponent<Eng::Image>()) img->flipX = on;
    Eng::Vec3 p = magicImageRectTrans->LocalPosition();
    magicImageRectTrans->SetLocalPosition(Eng::Vec3{on ? -imagePosition_.x : imagePosition_.x, imagePosition_.y, p.z});
}

void MagicMove::Hide() { node().SetActive(false); }

void MagicMove::MoveTo(const Eng::Vec3& target, std::function<void()> callback) {
    FindParts();
    runner_.StopAll();
    Eng::Tween::Kill(rectTransform, false);
    SetMirrored(target.z == -1.0f);
    rectTransform->SetLocalRotation(0);
    node().SetActive(true);
    runner_.Start(Gesture(target, std::move(callback)));
}

Eng::Task MagicMove::Gesture(Eng::Vec3 target, std::function<void()> callback) {
    Eng::Node* n = rectTransform;
    // The side mark is not a depth.
    const Eng::Vec3 to{target.x, target.y, n->LocalPosition().z};
    // Each step starts from the exact end of the one before.
    Eng::Tween::MoveLocal(n, to, MOVE_TIME, Eng::Ease::OutQuad);
    co_await Eng::Wait(MOVE_TIME);
    Eng::Tween::Kill(n, true);
    Eng::Tween::Rotate(n, SWING_LEFT, SWING_LEFT_TIME, Eng::Ease::InOutSine);
    co_await Eng::Wait(SWING_LEFT_TIME);
    Eng::Tween::Kill(n, true);
    Eng::Tween::Rotate(n, SWING_RIGHT, SWING_RIGHT_TIME, Eng::Ease::InOutSine);
    co_await Eng::Wait(SWING_RIGHT_TIME);
    Eng::Tween::Kill(n, true);
    Eng::Tween::Rotate(n, TAP_ANGLE, TAP_TIME, Eng::Ease::OutQuad);
    co_await Eng::Wait(TAP_TIME);
    Eng::Tween::Kill(n, true);
    co_await Eng::Wait(HOLD_TIME);
    Hide();
    auto cb = std::move(callback);
    if (cb) cb();
}

}  // namespace Quen
