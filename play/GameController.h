#pragma once
// GameController owns the card table on screen. It creates the rule set and the table's shared
// objects, lays the table out for an orientation and resumes the saved game. It turns pointer input
// on the table into moves: a touch of the stock, a drag of a card run onto another stack, or a tap
// that sends a card to the best place the rules find. It keeps the game clock (whole seconds from
// the first move, held while a screen covers the table), starts and stops the hint animations, and
// performs the magic move. A click on the table that hits no card and not the stock is handed to
// the table background's click trigger (the menu bar slides away and back).
//
// A component on the table area (tag "GameTable"), which receives every pointer event of the
// table; the three layers it uses are found by tag when it is added. It lives as long as the main
// scene; the objects it creates are owned by the registry (ShareData). Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "data/GameTypes.h"
#include "engine/Component.h"
#include "play/Hint.h"
#include "table/CardAndStack.h"

namespace Eng {
class Node;
}

namespace Quen {

class Card;
class Stack;
class CardGame;
class MovingCards;
class HintCards;
class MagicMove;

class GameController : public Eng::Component {
public:
    Eng::Node* cardTable = nullptr;    // "GameCardTable": parent of stacks and cards
    Eng::Node* cardsParent = nullptr;  // "GameMoveCardParent": the drag layer
    Eng::Node* hintsParent = nullptr;  // "GameHintCardParent": hint and magic-wand animations
    CardGame* currentGame = nullptr;
    std::optional<CardAndStack> onTapped;  // the card pressed by the current touch
    MovingCards* movingCards = nullptr;
    HintCards* autoHint = nullptr;  // the automatic hint now on screen
    HintCards* userHint = nullptr;  // the requested hint now on screen
    float timer = 1;  // seconds left until the next whole second of game time
    bool startTimer = false;
    MagicMove* magicMove = nullptr;  // the wand figure, made on first use
    Quen::Hint* hint = nullptr;      // the hint runners, made by SetupGame
    HintAuto* hintAuto = nullptr;

    void Awake() override;
    void Update(float dt) override;
    bool WantsPointer() const override { return true; }

    // Once, at start-up: SetupGame, SetupLayout(isLandscape, true), CheckLoadGame.
    void Init(bool isLandscape);
    bool IsReady() const { return currentGame != nullptr; }
    void SetupGame();
    void SetupLayout(bool isLandscape, bool loadCards);
    void CheckLoadGame();
    void ChangePortraitLayout() { SetupLayout(false, false); }
    void ChangeLandscapeLayout() { SetupLayout(true, false); }

    // Pointer events of the table (release comes before drag-end).
    void OnPointerDown(const Eng::PointerEvent& e) override;
    void OnPointerUp(const Eng::PointerEvent& e) override;
    void OnBeginDrag(const Eng::PointerEvent& e) override;
    void OnDrag(const Eng::PointerEvent& e) override;
    void OnEndDrag(const Eng::PointerEvent& e) override;
    // After the release of a press without drag: a press beside every card and the stock goes on
    // to the click trigger of the table background ("GameBgImage").
    void OnPointerClick(const Eng::PointerEvent& e) override;

    // Queries.
    bool IsUpdateGamePlay() const;  // the table moves cards by itself
    GameState GetGameState() const;
    bool IsWin() const;
    int32_t GetGameDifficulty() const;  // of the game in progress
    bool IsCardMoving() const;          // some card is not Idle
    // A touch holds a card (pressed, maybe dragging).
    bool IsHoldingCards() const;

    // Game clock. Started, it counts only while no screen covers the table (UIMenu::TakesInput).
    void StartTimer() { startTimer = true; }
    void StopTimer() { startTimer = false; }
    bool IsTimerRunning() const { return startTimer; }
    // Stopped, with a full second to go: a new deal's clock starts at its first move.
    void ResetClock();

    // Hints. Hint() is refused (Undefine) with no game, a won game, a requested hint on screen or
    // the table playing by itself; otherwise it stops the automatic hint and shows one move.
    // The automatic hint needs the "Setting_AutoHint" setting; its idle timer restarts at every
    // release and stops at every press.
    HintMode Hint();
    void HintMove(const std::vector<Card*>& cards, Stack* destination, std::function<void()> callback);
    void HintMainStack(Stack* destination, std::function<void()> callback);
    void HintAutoCards(const std::vector<Card*>& cards);
    void HintAutoStack(Stack* destination);
    void StopAllHint();
    void StopUserHint();
    void StartAutoHint();
    void StopAutoHint();
    bool IsUserHintRunning() const;

    // Magic move: the face-down tableau card of lowest rank that a foundation takes (when none
    // fits, the waste or stock card of lowest rank), with that foundation; none without a
    // face-down tableau card.
    std::optional<CardAndStack> FindMagicMove() const;
    // Plays the wand's gesture, then puts the card on its foundation with OPTION_MAGIC and clears
    // the undo history. The table takes no input meanwhile. False when there is nothing to do.
    bool StartMagicMove();

    // The touch cycle.
    void ResetTappedCard();
    // The first stack, in id order from 0 to the last foundation, whose target rectangle
    // overlaps the card's strictly and which takes the held run the card heads; none when there is
    // no such stack.
    Stack* GetIntersectingStack(Card* card) const;
    // Sends the tapped card where the rules want it; false when they name no place.
    bool DoubleTapCalculation();
    // Error sound and shake of `card` and every card above it.
    void Shake(Card* card);
    // The card a press on `hit` picks: the card itself, or for a face-down card the lowest
    // face-up card of its stack; none for anything else or a card that is not Idle.
    Card* OnTapCard(Eng::Node* hit) const;
    static Card* GetTapCardOnStack(Stack* stack);

private:
    void FindContainers();
    void PlayPlaceSound();
    void AddStep();
    // The end of the wand's gesture: the card lands on its foundation.
    void FinishMagicMove(Card* card, Stack* destination, Stack* origin);

    bool pressOnCardOrStock_ = false;  // the current press began on a card or the stock
};

}  // namespace Quen
