#pragma once
// WinCelebration plays out a won table before the win dialog: the foundations' top cards leave one
// after another, kings first and the four piles in turn, fall, bounce along the bottom of the
// screen and roll out at its sides. It lasts a few seconds; a tap cuts it short.
//
// Only the cards' views move: the stacks keep their cards, and when it ends (by itself or by
// Skip) every card is put back on its pile just as it lay. The
// cards in the air count as moving cards (state Moving), so whoever waits for still cards waits
// for the celebration too.
//
// A component on the game manager's node. Flights are computed from the frame time only, and the
// scatter of speeds comes from a fixed seed, so a headless run repeats exactly. Main thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace Eng {
class Node;
}

namespace Quen {

class Card;

class WinCelebration : public Eng::Component {
public:
    static constexpr float kLaunchInterval = 0.045f;  // seconds between two cards leaving
    static constexpr float kMinFlight = 0.9f;         // seconds from a foundation out of the screen
    static constexpr float kMaxFlight = 1.5f;
    // Nothing is still in the air after this; a safety net for a screen that changed under it.
    static constexpr float kMaxDuration = 5.5f;

    // Starts with the cards of the rule set's foundations, flown on `flyLayer` (drawn above the
    // table), bouncing on the screen row `floorY` (pixels from the top; the screen's bottom edge
    // when it is not inside the screen); `done` runs once when it ends by itself or is skipped.
    // False when there is nothing to fly (then `done` is not called).
    bool Play(Eng::Node* flyLayer, float floorY, std::function<void()> done);
    bool IsRunning() const { return running_; }
    // Ends it now; `done` runs. False when it was not running.
    bool Skip();

    void Update(float dt) override;
    void OnDestroy() override;

private:
    struct Flyer {
        Card* card = nullptr;
        Eng::Node* home = nullptr;  // the node it lay on, and how
        Eng::Vec3 homePosition{};
        float homeRotation = 0;
        Eng::Vec2 homeScale{1, 1};
        int homeSibling = 0;
        bool launched = false;
        bool gone = false;  // out of the screen, hidden
        Eng::Vec2 position{};  // world, y up, screen pixels
        Eng::Vec2 velocity{};
        float spin = 0;         // degrees a second
        float halfWidth = 0;    // of its screen rectangle
        float belowPivot = 0;   // from its position down to its rectangle's bottom edge
        float floor = 0;        // world y its bottom edge bounces on: never above where it started
    };

    void Launch(Flyer& f);
    void Fly(Flyer& f, float dt);
    // Puts every card back where it lay; `callDone` runs the completion.
    void End(bool callDone);
    float Random01();

    std::vector<Flyer> flyers_;
    std::function<void()> done_;
    Eng::Node* flyLayer_ = nullptr;
    float time_ = 0;
    bool running_ = false;
    uint32_t seed_ = 0x9e3779b9u;
    Eng::Vec2 screen_{};
    float floor_ = 0;  // world y of the floor
};

}  // namespace Quen
