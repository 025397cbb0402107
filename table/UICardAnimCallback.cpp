/*
 * Registers handlers for the animator's two clip-end events once and removes them on destroy, with
 * this as the owner key.
 */
#include "table/UICardAnimCallback.h"

#include "engine/Animator.h"
#include "engine/Node.h"

namespace Quen {

void UICardAnimCallback::Awake() {
    if (registered_) return;
    Eng::Animator* anim = node().GetComponent<Eng::Animator>();
    // registered_ stays false here, so a later Awake can try again.
    if (!anim) return;
    anim->RegisterEvent("OnFlipStop", [this] { OnFlipStop(); }, this);
    anim->RegisterEvent("OnShakeStop", [this] { OnShakeStop(); }, this);
    registered_ = true;
}

void UICardAnimCallback::OnDestroy() {
    if (!registered_) return;
    if (Eng::Animator* anim = node().GetComponent<Eng::Animator>()) anim->UnregisterEvents(this);
    registered_ = false;
}

}  // namespace Quen
