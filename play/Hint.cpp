/*
 * Turns the rule set's hint search into something the table controller can show, once on request
 * (Hint) and repeatedly after idle time (HintAuto). Both call CardGame::HintTest, expand a found
 * card into its run with RunFrom and pass the result to GameController. A requested hint stays
 * running until the controller calls back into Stop(), while the idle timer restarts itself.
 */
#include "play/Hint.h"

#include <string>

#include "engine/Log.h"
#include "play/GameController.h"
#include "table/Card.h"
#include "table/CardGame.h"
#include "table/ShareData.h"
#include "table/Stack.h"

namespace Quen {

namespace {

// The card and every card above it in its stack, bottom first.
std::vector<Card*> RunFrom(Card* card) {
    // Card 3 of a stack of 6 gives cards 3, 4 and 5. A card without a stack is a run of its own,
    // and a negative index gives an empty run.
    std::vector<Card*> run;
    Stack* s = card ? card->stack : nullptr;
    if (!s) {
        if (card) run.push_back(card);
        return run;
    }
    for (int32_t i = s->GetIndexOfCard(card); i >= 0 && i < s->GetSize(); ++i) run.push_back(s->GetCard(i));
    return run;
}

// Frame times are float steps; a count that lands a hair above zero at its deadline has run out.
constexpr float kTimeEpsilon = 1e-4f;

}  // namespace

Hint::Hint(GameController* controller) : gameController(controller) { visited.reserve(MAX_NUMBER_OF_HINTS); }

Hint::Mode Hint::Start() {
    CardGame* game = ShareData::Game();
    if (!game || !gameController) return Mode::Undefine;
    visited.clear();
    // Set before the search, so each exit below that shows nothing has to clear it again.
    isRunning = true;
    std::optional<CardAndStack> found = game->HintTest(visited);
    if (!found) {
        isRunning = false;
        return Mode::Null;
    }
    Eng::Log::Info("Hint action:" + std::to_string(found->hintAction));
    Stack* destination = found->GetStack();
    Card* card = found->GetCard();
    // A main stack wins here even when the result also names a card; AutoHint tests the card
    // first.
    if (destination && game->MainStacksContain(destination->GetId())) {
        gameController->HintMainStack(destination, [this] { Stop(); });
        return Mode::TapStack;
    }
    if (!card || !destination) {
        // A result naming neither a card nor the stock cannot be shown.
        isRunning = false;
        return Mode::Null;
    }
    visited.push_back(card);
    gameController->HintMove(RunFrom(card), destination, [this] { Stop(); });
    return Mode::MoveCard;
}

void HintAuto::Start() {
    timer = HINT_AUTO_TIMER;
    isRunning = true;
}

void HintAuto::Update(float delta) {
    if (!isRunning) return;
    timer -= delta;
    // The count restarts from the full 12 seconds, so time past the deadline is not carried over.
    if (timer > kTimeEpsilon) return;
    timer = HINT_AUTO_TIMER;
    AutoHint();
}

void HintAuto::AutoHint() {
    CardGame* game = ShareData::Game();
    if (!game || !gameController) return;
    std::vector<Card*> visited;
    std::optional<CardAndStack> found = game->HintTest(visited);
    if (found) {
        if (Card* card = found->GetCard()) {
            gameController->HintAutoCards(RunFrom(card));
            return;
        }
        if (Stack* s = found->GetStack(); s && game->MainStacksContain(s->GetId())) {
            gameController->HintAutoStack(s);
            return;
        }
    }
    if (!game->HasMainStacks()) return;
    const std::vector<int32_t>& ids = game->GetMainStackIDs();
    // With nothing showable found, the last non-empty main stack in id order is pulsed instead.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        Stack* s = ShareData::GetStack(*it);
        if (s && !s->IsEmpty()) {
            gameController->HintAutoStack(s);
            return;
        }
    }
}

}  // namespace Quen
