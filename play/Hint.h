#pragma once
// The two hint runners of the table. Hint shows one move the player asked for; HintAuto counts the
// idle time since the last release and shows a pulsing hint when it runs out. Both ask the rule
// set's hint search (CardGame::HintTest) and hand the result to the table controller, which owns
// the hint views (HintCards) and stops them on every press.
//
// One of each for the life of the table, made by the table controller and published in ShareData
// (hint, hintAuto). Time reaches HintAuto only through Update(delta); nothing reads a clock.
// Main thread only.
#include <cstdint>
#include <vector>

namespace Quen {

class Card;
class GameController;

class Hint {
public:
    // Undefine: the request was refused; Null: the search found no move; MoveCard: a card run is
    // shown moving; TapStack: the stock is shown.
    enum class Mode : int32_t { Undefine = 0, Null = 1, MoveCard = 2, TapStack = 3 };

    static constexpr int32_t MAX_NUMBER_OF_HINTS = 1;

    bool isRunning = false;      // a requested hint is on screen
    std::vector<Card*> visited;  // cards hinted in the current request; handed to the search
    GameController* gameController = nullptr;

    explicit Hint(GameController* controller);

    // Runs the search and shows its move. The controller has already refused bad moments.
    Mode Start();
    // The end of the requested hint's animation.
    void Stop() { isRunning = false; }
    bool IsRunning() const { return isRunning; }
};

// For classes with a member function named Hint, which hides the class name in their scope.
using HintMode = Hint::Mode;

class HintAuto {
public:
    static constexpr float HINT_AUTO_TIMER = 12.0f;

    GameController* gameController = nullptr;
    float timer = HINT_AUTO_TIMER;  // seconds left until the automatic hint
    bool isRunning = false;         // the idle timer counts

    explicit HintAuto(GameController* controller) : gameController(controller) {}

    // (Re)starts the count at HINT_AUTO_TIMER.
    void Start();
    void Stop() { isRunning = false; }
    bool IsRunning() const { return isRunning; }
    // Counts `delta` seconds off; at 0 the count restarts and the automatic hint is shown.
    void Update(float delta);
    // Searches and shows the automatic hint now (a run, or a stock to touch).
    void AutoHint();
};

}  // namespace Quen
