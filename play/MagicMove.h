#pragma once
// MagicMove is the magic-wand figure of the magic move, made from "Prefabs/MagicMove" on the hint
// layer: rectTransform is the wand's own node (moved and rotated), magicImageRectTrans the wand
// picture inside it, mirrored when the wand stands on the left of its card. MoveTo plays the
// 2.3 s gesture: fly to the card (0.5 s), swing to -10 degrees (0.5 s), to +10 (0.5 s), to -25
// (0.3 s), hold (0.5 s), then hide and run the callback.
//
// Made once by the table controller and reused. The gesture runs on the figure's own task runner:
// destroying the figure ends it without the callback. Main thread only.
#include <string_view>
#include <functional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Task.h"
#include "table/AssetNames.h"

namespace Eng {
class Image;
class Node;
}  // namespace Eng

namespace Quen {

class MagicMove : public Eng::Component {
public:
    // The children it needs (checked by every build of its template).
    static constexpr std::string_view kParts[] = {"Wand"};
    static constexpr float MOVE_TIME = 0.5f;
    static constexpr float SWING_LEFT_TIME = 0.5f;
    static constexpr float SWING_RIGHT_TIME = 0.5f;
    static constexpr float TAP_TIME = 0.3f;
    static constexpr float HOLD_TIME = 0.5f;
    static constexpr float GESTURE_TIME = MOVE_TIME + SWING_LEFT_TIME + SWING_RIGHT_TIME + TAP_TIME + HOLD_TIME;
    static constexpr float SWING_LEFT = -10.0f;
    static constexpr float SWING_RIGHT = 10.0f;
    static constexpr float TAP_ANGLE = -25.0f;
    static constexpr const char* kTemplate = Templates::kMagicMovePath;

    Eng::Node* rectTransform = nullptr;        // the wand's own node
    Eng::Node* magicImageRectTrans = nullptr;  // "Wand": the picture inside it

    // Makes the figure under `parent` at the local `position`, scale 1 (a bare figure when the
    // template is missing). Null without a parent.
    static MagicMove* Create(Eng::Node* parent, const Eng::Vec3& position);

    void Awake() override;
    void OnDestroy() override;

    // Plays the gesture to `target`; a target whose z is -1 gets the mirrored wand. A gesture
    // still running is replaced (its callback is dropped).
    void MoveTo(const Eng::Vec3& target, std::function<void()> callback);
    void Hide();
    bool IsAnimating() const { return runner_.Count() > 0; }
    bool IsMirrored() const { return mirrored_; }

private:
    void FindParts();
    void SetMirrored(bool on);
    Eng::Task Gesture(Eng::Vec3 target, std::function<void()> callback);

    Eng::Vec2 imagePosition_{};  // the picture's unmirrored place in the wand
    bool mirrored_ = false;
    Eng::TaskRunner runner_;
};

}  // namespace Quen
