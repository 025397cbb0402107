/*
 * Draws a hint as a framed view that flies, holds or pulses, then removes itself. Each Do...
 * method first places the view on a run or a stack, then starts one coroutine on runner_, and both
 * coroutines finish in End. The view carries the card scale, so distances inside it are divided by
 * that scale. FindParts has to run before placing, because it records the frame height and colour
 * that later steps start from.
 */
#include "play/HintCards.h"

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "table/Card.h"
#include "table/Prefab.h"
#include "table/Stack.h"

namespace Quen {

namespace {

constexpr float kDefaultFrameHeight = 142;  // the card shadow's height, when the template has no frame
constexpr float kDefaultFrameWidth = 102;
constexpr Eng::Color kFadeTo{1, 1, 1, 0};

void RegisterHintCards() {
    // Reached from the static initializer and from Create, so the flag keeps the registration to
    // one.
    static bool done = false;
    if (done) return;
    done = true;
    Eng::ComponentRegistry::Register<HintCards>("HintCards");
}

// Known to templates from load time on, so the asset check finds the class.
[[maybe_unused]] const bool kRegistered = (RegisterHintCards(), true);

// Copies and frame are pictures only: a press goes through them to the table's own cards.
void IgnorePointer(Eng::Node& n) {
    std::vector<Eng::Graphic*> graphics;
    n.GetComponentsInChildren<Eng::Graphic>(graphics, true);
    for (Eng::Graphic* g : graphics) g->raycastTarget = false;
}

// PlaceOnRun divides by this, so a scale that is zero or negative becomes 1.
float CardScale() { return Card::Scale() > 0 ? Card::Scale() : 1.0f; }

}  // namespace

HintCards* HintCards::Create(Eng::Node* parent, const Eng::Vec3& position) {
    if (!parent) return nullptr;
    RegisterHintCards();
    HintCards* view = InstantiatePrefab<HintCards>(kTemplate, parent, "HintCards");
    if (!view) return nullptr;
    view->FindParts();
    view->node().SetLocalPosition(position);
    view->node().SetLocalScale(1.0f);
    IgnorePointer(view->node());
    return view;
}

void HintCards::Awake() { FindParts(); }

void HintCards::OnDestroy() { runner_.StopAll(); }

// Runs from both Awake and Create; each part is looked up only while its pointer is null, so
// repeating it is harmless.
void HintCards::FindParts() {
    Eng::Node& n = node();
    if (!hintTrans) {
        hintTrans = n.Find("Hint");
        if (!hintTrans) {
            hintTrans = n.CreateChild("Hint");
            hintTrans->SetSize(kDefaultFrameWidth, kDefaultFrameHeight);
        }
        // Read once, before SizeFrame stretches the frame; a later reading would add the run's
        // length twice.
        baseHeight_ = hintTrans->Size().y;
        if (baseHeight_ <= 0) baseHeight_ = kDefaultFrameHeight;
    }
    if (!hintImage) {
        hintImage = hintTrans->GetComponent<Eng::Image>();
        if (!hintImage) hintImage = hintTrans->AddComponent<Eng::Image>();
        hintImage->raycastTarget = false;
        startColor_ = hintImage->color;
    }
    if (!cardsTrans) {
        cardsTrans = n.Find("Cards");
        if (!cardsTrans) cardsTrans = n.CreateChild("Cards");
    }
}

void HintCards::Hide() {
    hidden_ = true;
    if (hintTrans) hintTrans->SetActive(false);
    if (cardsTrans) cardsTrans->SetActive(false);
}

// A hidden view still counts as animating until its task ends.
bool HintCards::IsAnimating() const { return runner_.Count() > 0; }

// ---- geometry ----

void HintCards::SizeFrame(float extra) {
    // With a base height of 142 and extra 60, the height is 202 and the centre y is -29. For a
    // centred frame the top edge stays at 72, as with extra 0, and the bottom moves from -70 to
    // -130.
    if (!hintTrans) return;
    Eng::Vec2 size = hintTrans->Size();
    hintTrans->SetSize(size.x, baseHeight_ + extra);
    // Grows downwards from the top card.
    hintTrans->SetLocalPosition(Eng::Vec3{0, (2 - extra) / 2, 1});
}

float HintCards::PlaceOnRun(const std::vector<Card*>& cards) {
    const float s = CardScale();
    node().SetLocalScale(Eng::Vec2{s, s});
    if (cards.empty() || !cards.front()) {
        SizeFrame(0);
        return 0;
    }
    const Stack* source = cards.front()->stack;
    // The view's scale multiplies this again: a spacing of 30 at scale 0.5 becomes 60 here and
    // shows as 30. Four cards then stretch the frame by 180.
    const float d = source ? source->GetSpacing() / s : 0;
    SizeFrame(d * static_cast<float>(cards.size() - 1));
    node().SetLocalPosition(cards.front()->GetHintPosition());
    return d;
}

void HintCards::PlaceOnStack(const Stack* stack) {
    const float s = CardScale();
    node().SetLocalScale(Eng::Vec2{s, s});
    SizeFrame(0);
    if (stack) node().SetLocalPosition(stack->GetHintCardPosition());
}

void HintCards::StartPulse() {
    if (!hintImage) return;
    // Each pulse starts from the template's colour, not from wherever an earlier fade left it. The
    // loop has no end of its own; the hold sequence ends the view.
    hintImage->color = startColor_;
    Eng::Tween::Color(hintImage, kFadeTo, FADE_TIME, Eng::Ease::Linear).SetLoops(-1);
}

// ---- the four animations ----

void HintCards::DoMoveCards(const std::vector<Card*>& cards, Stack* destinationStack,
                            std::function<void()> callback) {
    const float d = PlaceOnRun(cards);
    for (size_t i = 0; i < cards.size(); ++i) {
        const Card* src = cards[i];
        if (!src) continue;
        // Copies fly while the table's own cards stay in their stacks. The run's first card sits
        // at 0 and each next one d lower, so with d = 60 the third is at -120.
        Card* copy = Card::Create(cardsTrans);
        if (!copy) continue;
        copy->Set(src->Id, src->Rank, src->Color, src->Style);
        copy->Flip(true, false);
        copy->SetShadowActive(i == 0);
        copy->SetPosition(Eng::Vec3{0, -d * static_cast<float>(i), 0});
        // Create's pass ran before these copies existed, so each needs its own.
        IgnorePointer(copy->node());
    }
    if (!destinationStack) {
        Run(HoldSequence(STACK_TIME, std::move(callback)));
        return;
    }
    Run(MoveSequence(destinationStack->GetHintCardPosition(), std::move(callback)));
}

void HintCards::DoHintStack(Stack* destinationStack, std::function<void()> callback) {
    PlaceOnStack(destinationStack);
    Run(HoldSequence(STACK_TIME, std::move(callback)));
}

void HintCards::DoAutoCards(const std::vector<Card*>& cards, std::function<void()> callback) {
    PlaceOnRun(cards);
    StartPulse();
    Run(HoldSequence(AUTO_TIME, std::move(callback)));
}

void HintCards::DoAutoStack(Stack* destinationStack, std::function<void()> callback) {
    PlaceOnStack(destinationStack);
    StartPulse();
    Run(HoldSequence(AUTO_TIME, std::move(callback)));
}

// A replaced task never reaches End, so the view is still there to carry the new one.
void HintCards::Run(Eng::Task task) {
    // One animation per view: a second request replaces the first (whose callback is dropped).
    runner_.StopAll();
    runner_.Start(std::move(task));
}

// Both arguments are taken by value because the coroutine outlives the call that starts it. The
// whole sequence lasts 0.2 + 0.8 + 0.3 = 1.3 seconds.
Eng::Task HintCards::MoveSequence(Eng::Vec3 to, std::function<void()> callback) {
    co_await Eng::Wait(MOVE_DELAY);
    Eng::Tween::MoveLocal(GetNode(), to, MOVE_TIME, Eng::Ease::InOutQuad);
    co_await Eng::Wait(MOVE_TIME);
    // Completes the flight, so the run rests exactly on its target even if the wait ends slightly
    // before the tween.
    Eng::Tween::Kill(GetNode(), true);
    co_await Eng::Wait(MOVE_HOLD);
    End(callback);
}

Eng::Task HintCards::HoldSequence(float seconds, std::function<void()> callback) {
    co_await Eng::Wait(seconds);
    End(callback);
}

// The order matters: the callback finds the view already hidden, and destruction comes last
// because it also ends the task running this.
void HintCards::End(std::function<void()>& callback) {
    Hide();
    auto cb = std::move(callback);
    callback = nullptr;
    if (cb) cb();
    node().Destroy();
}

}  // namespace Quen
