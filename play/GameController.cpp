/*
 * Sets up the table and turns pointer input into moves, hints and the magic move. Init builds the
 * game objects, registers them in ShareData, lays the stacks out and loads a game. A press fills
 * onTapped and movingCards, a drag moves that run, and the release drops it, returns it or treats
 * it as a tap; ResetTappedCard ends each release. Hint views are tracked in userHint and autoHint,
 * so a late callback can be told from the current one. isAutoPlay closes the table to moves while
 * an automatic one runs.
 */
#include "play/GameController.h"

#include <memory>

#include "data/EventManager.h"
#include "data/MsgType.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "play/AutoComplete.h"
#include "play/GameManager.h"
#include "play/GameSaveHelper.h"
#include "play/HintCards.h"
#include "play/MagicMove.h"
#include "table/Card.h"
#include "table/CardGame.h"
#include "table/GameLogic.h"
#include "table/GameScore.h"
#include "table/Klondike.h"
#include "table/MovingCards.h"
#include "table/RecordList.h"
#include "table/ShareData.h"
#include "table/SoundRes.h"
#include "table/Stack.h"
#include "table/TableSeams.h"
#include "ui/SoundManager.h"
#include "ui/UIMenu.h"

namespace Quen {

namespace {

// Strict on all four sides: rectangles that only share an edge do not overlap.
bool Overlaps(const Eng::RectF& a, const Eng::RectF& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

void GameController::Awake() { FindContainers(); }

// Looks up only what is still null, so Init can call it again for nodes that were not in the scene
// at Awake.
void GameController::FindContainers() {
    if (!cardTable) cardTable = Eng::Node::FindWithTag("GameCardTable");
    if (!cardsParent) cardsParent = Eng::Node::FindWithTag("GameMoveCardParent");
    if (!hintsParent) hintsParent = Eng::Node::FindWithTag("GameHintCardParent");
}

// ---- set-up ----

void GameController::Init(bool isLandscape) {
    // currentGame is the mark that the table is set up; going on would register a second set of
    // objects over the first.
    if (currentGame) {
        Eng::Log::Warning("GameController.Init: the table is already set up");
        return;
    }
    FindContainers();
    if (!cardTable) Eng::Log::Error("GameController: no \"GameCardTable\" in the scene; cards go on the table area");
    if (!cardTable) cardTable = GetNode();
    SetupGame();
    SetupLayout(isLandscape, true);
    CheckLoadGame();
}

// The shared pointers made here are temporaries: ShareData keeps the objects alive, while the
// controller and the registry hold plain pointers to them. The cards and stacks come last, when
// the helpers are registered.
void GameController::SetupGame() {
    auto& reg = ShareData::Get();
    currentGame = ShareData::Keep(std::make_shared<Klondike>());
    reg.currentGame = currentGame;
    movingCards = ShareData::Keep(std::make_shared<MovingCards>(cardsParent));
    reg.movingCards = movingCards;
    reg.autoComplete = ShareData::Keep(std::make_shared<AutoComplete>());
    if (TableHooks& hooks = Hooks(); !hooks.playSound)
        hooks.playSound = [](const std::string& name) { SoundManager::Instance().PlaySound(name); };
    reg.gameScore = ShareData::Keep(std::make_shared<GameScore>());
    reg.gameLogic = ShareData::Keep(std::make_shared<GameLogic>());
    reg.recordList = ShareData::Keep(std::make_shared<RecordList>());
    hint = ShareData::Keep(std::make_shared<Quen::Hint>(this));
    reg.hint = hint;
    hintAuto = ShareData::Keep(std::make_shared<HintAuto>(this));
    reg.hintAuto = hintAuto;
    currentGame->InitCardAndStack(cardTable);
}

// With loadCards false this lays out the same table anew. Hints stop first, because their views
// belong to the old layout. Spacing values and directions must be in place before the last loop,
// which has the stacks apply them.
void GameController::SetupLayout(bool isLandscape, bool loadCards) {
    if (!currentGame) return;
    StopAutoHint();
    StopUserHint();
    if (ShareData::GetGameTableWidth(isLandscape) <= 0) {
        // Start-up sizes the table first; without that, lay it out on the whole screen.
        Eng::Log::Warning("GameController: table size not set; using the whole screen");
        ShareData::SetGameTableSize(isLandscape ? 1 : 0, TableInsets{});
    }
    currentGame->SetStacks(isLandscape);
    if (loadCards) currentGame->LoadCards();

    Stack::DefaultSpacing() = Stack::CalculateDownSpacing(Card::Scale());
    Stack::defaultFaceDownSpacing = Stack::FaceDownSpacingFor(isLandscape);
    auto& stacks = ShareData::Stacks();
    for (size_t i = 0; i < stacks.size(); ++i) {
        Stack* s = stacks[i];
        if (!s) continue;
        s->ApplyDefaultSpacing();
        Stack::SpacingDirection d;
        // A directions table decides alone, and stacks past its end get NONE. Without one the
        // tableau fans down: with lastTableauID 6, ids 0 to 6 get DOWN and id 7 gets NONE.
        if (currentGame->directions)
            d = i < currentGame->directions->size() ? (*currentGame->directions)[i] : Stack::SpacingDirection::NONE;
        else
            d = s->GetId() <= currentGame->lastTableauID ? Stack::SpacingDirection::DOWN : Stack::SpacingDirection::NONE;
        s->SetSpacingDirection(d);
    }
    currentGame->ApplyDirectionBorders(isLandscape);
    for (Stack* s : stacks)
        if (s) s->UpdateSpacing();
}

void GameController::CheckLoadGame() {
    if (GameLogic* logic = ShareData::Get().gameLogic) logic->LoadLatelyGame();
}

// ---- every frame ----

void GameController::Update(float dt) {
    if (hintAuto) hintAuto->Update(dt);
    // Time is what the player spends on the table: while a screen covers it the clock holds, and
    // it goes on from the same fraction of a second once the last one is gone.
    if (!startTimer || !UIMenu::TakesInput()) return;
    timer -= dt;
    if (timer <= 0) {
        // Whole seconds only: a long frame (a stall) counts as one second and the next starts a
        // full second later. The few hundredths a short frame runs past the second count towards
        // the next one, so the sparse frames of an idle table (a tenth of a second) keep it true.
        if (GameScore* score = ShareData::Get().gameScore) score->AddTime(1);
        // With 0.02 left, a frame of 0.1 gives -0.08 and the next second starts at 0.92; a stall
        // of 3 s gives -2.98 and starts at 1.
        timer = timer > -0.25f ? timer + 1 : 1;
    }
}

// Leaves the clock stopped with a full second to go; counting resumes only once startTimer is set
// again.
void GameController::ResetClock() {
    startTimer = false;
    timer = 1;
}

// ---- queries ----

bool GameController::IsUpdateGamePlay() const { return currentGame && currentGame->isAutoPlay; }

GameState GameController::GetGameState() const {
    GameLogic* logic = ShareData::Get().gameLogic;
    return logic ? logic->GetGameState() : GameState::UnStart;
}

bool GameController::IsWin() const {
    GameLogic* logic = ShareData::Get().gameLogic;
    return logic && logic->IsWin();
}

int32_t GameController::GetGameDifficulty() const { return GameSaveHelper::GetGameDifficulty(); }

bool GameController::IsCardMoving() const {
    for (const Card* c : ShareData::Cards())
        if (c && !c->IsIdel()) return true;
    return false;
}

bool GameController::IsHoldingCards() const { return onTapped.has_value() || (movingCards && movingCards->HasCards()); }

// ---- pointer input ----

void GameController::OnPointerDown(const Eng::PointerEvent& e) {
    // A sliding dialog shows no mask yet; the table waits until every dialog is closed.
    if (!UIMenu::TakesInput()) return;
    // A press during the win's celebration only cuts it short; its click reaches nothing.
    if (GameManager* manager = GameManager::Instance(); manager && manager->SkipCelebration()) {
        // Marks the press as used, so OnPointerClick does not pass its click on to the background.
        pressOnCardOrStock_ = true;
        return;
    }
    StopAutoHint();
    StopUserHint();
    Eng::Node* pressed = e.pressHit ? e.pressHit : e.hit;
    // Noted before the returns below, so the later click is judged by it even when the press
    // itself starts no move.
    pressOnCardOrStock_ = (pressed && pressed->GetComponentInParent<Card>()) ||
                          (currentGame && currentGame->TestIfMainStackTouched(e.position));
    if (!currentGame || !movingCards) return;
    if (currentGame->isAutoPlay || movingCards->MoveStarted() || onTapped) return;

    // The stock answers to the press, not the release. A touch that returns 0 posts no move and
    // counts no step; either way no card is picked up.
    if (currentGame->HasMainStacks() && currentGame->TestIfMainStackTouched(e.position)) {
        if (currentGame->OnMainStackTouch() != 0) {
            EventManager::Instance().PostMessage(MsgType::Game_Card_Move);
            PlayPlaceSound();
            AddStep();
        }
        ResetTappedCard();
        return;
    }

    Card* card = OnTapCard(e.pressHit ? e.pressHit : e.hit);
    if (!card || !card->stack) return;
    if (!currentGame->AddCardToMovementGameTest(card)) return;
    onTapped = CardAndStack(card, card->stack);
    // A stack with a card still moving gives no run, so the press is forgotten and the release
    // will not count as a tap.
    if (card->stack->IsStackCardMoving()) {
        ResetTappedCard();
        return;
    }
    Eng::Vec3 p = card->GetScreenPosition();
    movingCards->Add(card, Eng::Vec2{p.x, p.y});
}

void GameController::OnBeginDrag(const Eng::PointerEvent& e) {
    if (!movingCards || !currentGame || currentGame->isAutoPlay) return;
    // Only a run collected by the press and still intact can start moving; OnDrag and OnPointerUp
    // go by this flag.
    if (movingCards->MoveStarted() || !movingCards->HasCards() || !movingCards->IsIntact()) return;
    movingCards->SetMoveStarted(true);
}

void GameController::OnDrag(const Eng::PointerEvent& e) {
    if (movingCards && movingCards->MoveStarted()) movingCards->Move(e.delta);
}

void GameController::OnEndDrag(const Eng::PointerEvent& e) {
    // OnPointerUp must come before this: with MoveStarted cleared it would take the end of a drag
    // for a tap.
    if (movingCards) movingCards->SetMoveStarted(false);
}

void GameController::OnPointerUp(const Eng::PointerEvent& e) {
    StartAutoHint();
    if (!currentGame || !movingCards) {
        ResetTappedCard();
        return;
    }
    // An undo, a deal or the automatic finish may have changed the table under a held run.
    bool intact = !movingCards->HasCards() || movingCards->IsIntact();
    bool usable = intact && !currentGame->isAutoPlay;

    // An unusable but intact run can go back to its stack; one whose cards were changed under it
    // is abandoned instead, as its old place may no longer be right.
    if (movingCards->MoveStarted()) {
        if (!usable) {
            if (intact)
                movingCards->ReturnBack();
            else
                movingCards->Abandon();
        } else if (Stack* target = GetIntersectingStack(movingCards->First())) {
            movingCards->MoveToDestination(target, true);
            PlayPlaceSound();
            AddStep();
        } else {
            movingCards->ReturnBack();
        }
    } else if (onTapped && usable) {
        // A press without a drag plays the card to the place the game picks, or shakes it when
        // there is none.
        if (DoubleTapCalculation()) {
            PlayPlaceSound();
            AddStep();
        } else if (Card* card = onTapped->GetCard()) {
            Shake(card);
        }
    }
    ResetTappedCard();
}

void GameController::OnPointerClick(const Eng::PointerEvent& e) {
    if (pressOnCardOrStock_ || !UIMenu::TakesInput()) return;
    Eng::Node* bg = Eng::Node::FindWithTag("GameBgImage");
    if (UIEventTrigger* trigger = bg ? bg->GetComponent<UIEventTrigger>() : nullptr) trigger->OnPointerClick(e);
}

void GameController::ResetTappedCard() {
    onTapped.reset();
    if (!movingCards) return;
    // A run still hanging on the drag layer must not be left there.
    if (movingCards->MoveStarted() && movingCards->HasCards())
        movingCards->Abandon();
    else
        movingCards->Reset();
}

// Goes through ids from 0 to the last foundation and takes the first stack that overlaps and
// passes the rule test, not the one covered most: over piles 2 and 3, both legal, the card goes to
// 2. The target area is the top card, or the stack's own node when it is empty. The card's own
// stack is left out, so a drop there yields null and the run returns.
Stack* GameController::GetIntersectingStack(Card* card) const {
    if (!card || !currentGame) return nullptr;
    const Eng::RectF rect = card->node().ScreenRect();
    const int32_t last = currentGame->GetLastFoundationID();
    for (int32_t id = 0; id <= last; ++id) {
        Stack* s = ShareData::GetStack(id);
        if (!s || s == card->stack) continue;
        const Card* top = s->GetTopCard();
        const Eng::RectF target = top ? top->node().ScreenRect() : s->node().ScreenRect();
        const int32_t size = movingCards ? movingCards->GetSize() : 1;
        if (Overlaps(rect, target) && currentGame->RunTest(s, card, size)) return s;
    }
    return nullptr;
}

// Called for a release without a drag, so one tap is enough. Cards outside the tableau must pass
// the pick-up test again; tableau cards need only a game that has foundations. False means nothing
// has been moved.
bool GameController::DoubleTapCalculation() {
    if (!onTapped || !currentGame || !movingCards) return false;
    Card* card = onTapped->GetCard();
    if (!card || !card->stack) return false;
    if (card->stack->GetId() > currentGame->lastTableauID) {
        if (!currentGame->AddCardToMovementGameTest(card)) return false;
    } else if (!currentGame->HasFoundationStacks()) {
        return false;
    }
    std::optional<CardAndStack> to = currentGame->DoubleTap(card);
    if (!to) return false;
    Card* moving = to->GetCard();
    Stack* destination = to->GetStack();
    if (!moving || !destination) return false;
    // The game may choose another card than the one tapped, so the run collected at the press is
    // dropped and built again from the chosen card.
    movingCards->Reset();
    movingCards->Add(moving);
    movingCards->MoveToDestination(destination, true);
    return true;
}

void GameController::Shake(Card* card) {
    if (!card) return;
    SoundManager::Instance().PlaySound(SoundRes::card_error);
    Stack* s = card->stack;
    if (!s) {
        card->Shake();
        return;
    }
    // Shakes from the card's index to the end of the stack: index 2 of 5 cards shakes 2, 3 and 4.
    // An index below 0 shakes none.
    for (int32_t i = s->GetIndexOfCard(card); i >= 0 && i < s->GetSize(); ++i) s->GetCard(i)->Shake();
}

Card* GameController::OnTapCard(Eng::Node* hit) const {
    Card* card = hit ? hit->GetComponentInParent<Card>() : nullptr;
    // Only the table's own cards (hint views carry copies).
    if (!card || ShareData::GetCard(card->Id) != card) return nullptr;
    // A press on a face-down card counts for the first face-up card of its stack; a stack without
    // one gives null.
    if (!card->isUp) card = GetTapCardOnStack(card->stack);
    if (!card || !card->IsIdel()) return nullptr;
    return card;
}

Card* GameController::GetTapCardOnStack(Stack* stack) { return stack ? stack->GetFirstUpCard() : nullptr; }

void GameController::PlayPlaceSound() { SoundManager::Instance().PlaySound(SoundRes::place_card); }

void GameController::AddStep() {
    if (GameScore* score = ShareData::Get().gameScore) score->AddStep();
}

// ---- hints ----

HintMode GameController::Hint() {
    GameLogic* logic = ShareData::Get().gameLogic;
    if (!logic || !currentGame || !hint) return HintMode::Undefine;
    GameState s = logic->GetGameState();
    // Undefine tells the caller that no hint was started: no game is going on, it is won, a hint
    // is already running or the table plays by itself.
    if (s == GameState::UnStart || s == GameState::Complete || logic->IsWin() || hint->isRunning ||
        currentGame->isAutoPlay)
        return HintMode::Undefine;
    StopAutoHint();
    return hint->Start();
}

bool GameController::IsUserHintRunning() const { return hint && hint->isRunning; }

// The callback runs when the view ends, or at once if no view could be made. It is dropped when
// another hint or StopUserHint takes the view's place first.
void GameController::HintMove(const std::vector<Card*>& cards, Stack* destination, std::function<void()> callback) {
    if (userHint) userHint->Hide();
    HintCards* view = HintCards::Create(hintsParent ? hintsParent : GetNode(), Eng::Vec3{0, 0, 0});
    userHint = view;
    if (!view) {
        if (callback) callback();
        return;
    }
    // A view hidden by a press still runs to its end; only the one on screen may end the hint.
    auto done = [this, view, cb = std::move(callback)] {
        if (userHint != view) return;
        userHint = nullptr;
        if (cb) cb();
    };
    // With no cards to show, a destination among the main stacks means the hint is about the stock
    // itself.
    if (cards.empty() && currentGame && currentGame->HasMainStacks() && destination &&
        destination->GetId() >= currentGame->firstMainStackID)
        view->DoHintStack(destination, std::move(done));
    else
        view->DoMoveCards(cards, destination, std::move(done));
}

void GameController::HintMainStack(Stack* destination, std::function<void()> callback) {
    if (userHint) userHint->Hide();
    HintCards* view = HintCards::Create(hintsParent ? hintsParent : GetNode(), Eng::Vec3{0, 0, 0});
    userHint = view;
    if (!view) {
        if (callback) callback();
        return;
    }
    view->DoHintStack(destination, [this, view, cb = std::move(callback)] {
        if (userHint != view) return;
        userHint = nullptr;
        if (cb) cb();
    });
}

void GameController::HintAutoCards(const std::vector<Card*>& cards) {
    // An automatic hint gives way to one already shown, to automatic play and to auto hints being
    // switched off.
    if (autoHint || IsUpdateGamePlay() || !ShareData::IsAutoHint()) return;
    HintCards* view = HintCards::Create(hintsParent ? hintsParent : GetNode(), Eng::Vec3{0, 0, 0});
    if (!view) return;
    autoHint = view;
    view->DoAutoCards(cards, [this, view] {
        if (autoHint == view) autoHint = nullptr;
    });
}

void GameController::HintAutoStack(Stack* destination) {
    if (autoHint || IsUpdateGamePlay() || !ShareData::IsAutoHint()) return;
    HintCards* view = HintCards::Create(hintsParent ? hintsParent : GetNode(), Eng::Vec3{0, 0, 0});
    if (!view) return;
    autoHint = view;
    view->DoAutoStack(destination, [this, view] {
        // A view hidden earlier must not clear the pointer to a newer one.
        if (autoHint == view) autoHint = nullptr;
    });
}

void GameController::StopAllHint() {
    StopAutoHint();
    StopUserHint();
}

void GameController::StopUserHint() {
    if (userHint) {
        userHint->Hide();
        userHint = nullptr;
    }
    // Cleared here because the hidden view's callback finds userHint changed and returns without
    // calling on.
    if (hint) hint->isRunning = false;
}

void GameController::StartAutoHint() {
    if (!ShareData::IsAutoHint()) return;
    if (hintAuto) hintAuto->Start();
}

void GameController::StopAutoHint() {
    if (autoHint) {
        autoHint->Hide();
        autoHint = nullptr;
    }
    if (hintAuto) hintAuto->Stop();
}

// ---- magic move ----

std::optional<CardAndStack> GameController::FindMagicMove() const {
    // Works on a snapshot of the table; nothing moves here. Face-down tableau cards come first,
    // and the talon is searched only when none of them fits a foundation. Without a face-down
    // tableau card there is no magic move at all, even if a talon card would fit.
    auto* game = dynamic_cast<Klondike*>(currentGame);
    Klondike::Snapshot snap;
    if (!game || !game->TakeSnapshot(snap)) return std::nullopt;
    const Klon::Position& pos = snap.pos;
    int32_t found = 0;
    int best = -1;
    int bestFoundation = -1;
    // At most one candidate per card: the first foundation that takes it. The lowest rank wins, the
    // first of a tie.
    auto consider = [&](int card) {
        const int k = pos.foundationFor(card);
        if (k < 0) return;
        ++found;
        // Strictly lower, so with ranks 5, 3, 3 the first 3 is kept.
        if (best < 0 || Klon::rankOf(card) < Klon::rankOf(best)) {
            best = card;
            bestFoundation = k;
        }
    };

    bool faceDown = false;
    for (const Klon::Pile& pile : pos.pile)
        for (int i = 0; i < pile.n; ++i) {
            if (!pos.faceDown(pile.c[i])) continue;
            faceDown = true;
            consider(pile.c[i]);
        }
    if (!faceDown) return std::nullopt;
    if (found == 0) {
        // The waste piles W11, W12, W13, then the stock, each from its bottom card.
        const int n13 = pos.p - pos.fan11 - pos.fan12;
        // With p = 6, fan11 = 1, fan12 = 2 and n = 9, n13 is 3 and the indices are tried as 5,
        // then 3 and 4, then 0 to 2, then 8 down to 6. The order matters only between equal ranks.
        for (int i = pos.p - pos.fan11; i < pos.p; ++i) consider(pos.talon[i]);
        for (int i = n13; i < n13 + pos.fan12; ++i) consider(pos.talon[i]);
        for (int i = 0; i < n13; ++i) consider(pos.talon[i]);
        for (int i = pos.n - 1; i >= pos.p; --i) consider(pos.talon[i]);
    }
    Eng::Log::Info("cardAndStacks : " + std::to_string(found));
    if (best < 0) return std::nullopt;
    return CardAndStack(snap.cards[static_cast<size_t>(best)],
                        ShareData::GetStack(Klondike::FIRST_FOUNDATION + bestFoundation));
}

bool GameController::StartMagicMove() {
    std::optional<CardAndStack> found = FindMagicMove();
    Card* card = found ? found->GetCard() : nullptr;
    Stack* destination = found ? found->GetStack() : nullptr;
    if (!card || !destination) {
        Eng::Log::Info("magic is null!");
        return false;
    }
    Eng::Log::Info("magic ! stackId : " + std::to_string(destination->GetId()) + " card : " + card->ToString());
    Eng::Log::Info("orign stack : " + std::to_string(card->GetStackId()));
    // Closes the table until FinishMagicMove clears the flag, so that call must follow on each
    // path that returns true.
    currentGame->isAutoPlay = true;
    const Eng::Vec3 target = card->GetMagicMovePosition();
    if (!magicMove) magicMove = MagicMove::Create(hintsParent ? hintsParent : GetNode(), Eng::Vec3{0, 0, 0});
    // Kept so that FinishMagicMove can tell whether the card has left its stack during the
    // gesture.
    Stack* origin = card->stack;
    if (!magicMove) {
        FinishMagicMove(card, destination, origin);
        return true;
    }
    magicMove->node().SetLocalPosition(Eng::Vec3{0, 0, 0});
    magicMove->MoveTo(target, [this, card, destination, origin] { FinishMagicMove(card, destination, origin); });
    return true;
}

void GameController::FinishMagicMove(Card* card, Stack* destination, Stack* origin) {
    if (!currentGame) return;
    // The table takes no input during the gesture; should it have changed anyway, the card is not
    // forced onto a foundation that no longer takes it.
    if (card->stack == origin && currentGame->CardTest(destination, card)) {
        // The card may be face down, so it is turned up before it moves.
        card->Flip(true, false);
        ShareData::MoveToStack(card, destination, ShareData::OPTION_MAGIC, true, 0.3f);
        if (currentGame->FoundationStacksContain(destination->GetId())) destination->PlayOnSiteAnimation(1, 0.2f);
    } else {
        Eng::Log::Warning("magic move dropped: the table changed during the wand's gesture");
    }
    if (RecordList* records = ShareData::Get().recordList) records->Reset();
    // Cleared whether or not the card moved; otherwise the table would go on refusing input.
    currentGame->isAutoPlay = false;
}

}  // namespace Quen
