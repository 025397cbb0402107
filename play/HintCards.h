#pragma once
// HintCards is the animated hint view on the hint layer, made from "Prefabs/HintCards": a glowing
// frame (hintTrans, whose height grows with the run) and a container of copied cards (cardsTrans).
// Its four animations show a run flying to its destination, the stock to touch, or an endless
// pulse on a run or a stack.
//
// Lifetime: every animation ends by hiding the view, running its callback and destroying the
// view. Hide() only hides it; the animation still runs to its end and then destroys it. The
// animation lives on the view's own task runner, so destroying the view ends it without a
// callback. The view's pictures take no pointer events: touches reach the cards beneath.
// Main thread only.
#include <string_view>
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Task.h"
#include "table/AssetNames.h"

namespace Eng {
class Image;
class Node;
}  // namespace Eng

namespace Quen {

class Card;
class Stack;

class HintCards : public Eng::Component {
public:
    // The children it needs (checked by every build of its template).
    static constexpr std::string_view kParts[] = {"Hint", "Cards"};
    static constexpr float MOVE_DELAY = 0.2f;     // before a requested run starts flying
    static constexpr float MOVE_TIME = 0.8f;      // the flight of a requested run
    static constexpr float MOVE_HOLD = 0.3f;      // on its destination before it ends
    static constexpr float STACK_TIME = 0.7f;     // a requested stock hint
    static constexpr float FADE_TIME = 1.3f;      // one cycle of the automatic pulse
    static constexpr float AUTO_TIME = 3.0f;      // an automatic hint
    static constexpr const char* kTemplate = Templates::kHintCardsPath;

    Eng::Node* cardsTrans = nullptr;  // "Cards": the copied cards
    Eng::Node* hintTrans = nullptr;   // "Hint": the frame
    Eng::Image* hintImage = nullptr;  // the frame's picture, whose colour pulses

    // Makes a view under `parent` at the local `position`, scale 1 (a bare view when the template
    // is missing). Null without a parent.
    static HintCards* Create(Eng::Node* parent, const Eng::Vec3& position);

    void Awake() override;
    void OnDestroy() override;

    void Hide();
    bool IsHidden() const { return hidden_; }
    bool IsAnimating() const;

    void DoMoveCards(const std::vector<Card*>& cards, Stack* destinationStack, std::function<void()> callback);
    void DoHintStack(Stack* destinationStack, std::function<void()> callback);
    void DoAutoCards(const std::vector<Card*>& cards, std::function<void()> callback);
    void DoAutoStack(Stack* destinationStack, std::function<void()> callback);

    // The frame's height before any run stretched it.
    float BaseHeight() const { return baseHeight_; }

private:
    void FindParts();
    // Scales the view by the card scale, puts it on the run's bottom card and stretches the frame
    // over the run; the run's spacing in view units.
    float PlaceOnRun(const std::vector<Card*>& cards);
    void PlaceOnStack(const Stack* stack);
    void SizeFrame(float extra);
    void StartPulse();
    void Run(Eng::Task task);
    Eng::Task MoveSequence(Eng::Vec3 to, std::function<void()> callback);
    Eng::Task HoldSequence(float seconds, std::function<void()> callback);
    void End(std::function<void()>& callback);

    float baseHeight_ = 0;
    Eng::Color startColor_{1, 1, 1, 1};
    bool hidden_ = false;
    Eng::TaskRunner runner_;
};

}  // namespace Quen
