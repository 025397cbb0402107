/*
 * Finishes a game as one coroutine. Start checks that the table can be finished and claims it
 * through isAutoPlay, then Run loops: it sends a card to its foundation when one fits and
 * otherwise touches the stock, until the logic reports a win. A win and GiveUp both release
 * isRunning and isAutoPlay, but only a win posts Game_Card_Move. The button flag follows the
 * Game_ShowAutoComplete message.
 */
#include "play/AutoComplete.h"

#include "data/MsgType.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "table/Card.h"
#include "table/CardGame.h"
#include "table/GameLogic.h"
#include "table/GameScore.h"
#include "table/ShareData.h"
#include "table/Stack.h"

namespace Quen {

AutoComplete::AutoComplete() {
    listener_ = EventManager::Instance().AddListener(MsgType::Game_ShowAutoComplete, [this](const Message& m) {
        if (const bool* offer = m.Data<bool>()) showAutoButton = *offer;
    });
}

AutoComplete::~AutoComplete() {
    // The run uses this object, so it stops first; the context or the bus may already be gone at
    // shutdown, hence both tests.
    runner_.StopAll();
    if (!Eng::Context::HasCurrent()) return;
    if (auto* bus = Eng::Context::Current().Find<EventManager>())
        bus->RemoveListener(MsgType::Game_ShowAutoComplete, listener_);
}

void AutoComplete::Start() {
    if (isRunning) return;
    auto& reg = ShareData::Get();
    CardGame* game = reg.currentGame;
    GameLogic* logic = reg.gameLogic;
    if (!game || !logic || !reg.gameScore) return;
    // A run on a table that cannot be finished would never end.
    if (game->isAutoPlay || logic->IsWin() || !logic->IsGamePlayStete() || !game->AutoCompleteStartTest()) return;

    // Both flags are set before the task starts, so a run that gives up at once finds them set and
    // can clear them.
    isRunning = true;
    showAutoButton = false;
    game->isAutoPlay = true;
    // The button goes however the run was asked for.
    EventManager::Instance().PostMessageData(MsgType::Game_ShowAutoComplete, false);
    runner_.Start(Run());
}

void AutoComplete::GiveUp() {
    Eng::Log::Warning("AutoComplete: no card can go to a foundation; the run stops");
    isRunning = false;
    if (CardGame* game = ShareData::Game()) game->isAutoPlay = false;
    showAutoButton = false;
    EventManager::Instance().PostMessageData(MsgType::Game_ShowAutoComplete, false);
}

Eng::Task AutoComplete::Run() {
    auto& reg = ShareData::Get();
    CardGame* game = reg.currentGame;
    GameLogic* logic = reg.gameLogic;
    GameScore* score = reg.gameScore;
    Stack* stock = game->HasMainStacks() ? game->GetMainStack() : nullptr;

    // Stock touches in a row without a card going up; two passes through stock and waste
    // without progress mean the table cannot be finished.
    int touchesWithoutMove = 0;
    for (;;) {
        if (auto next = game->AutoCompletePhaseTwo()) {
            touchesWithoutMove = 0;
            Card* card = next->GetCard();
            Stack* foundation = next->GetStack();
            card->node().SetAsLastSibling();
            // The step and the move are scored while the card still lies in its old stack.
            score->AddStep();
            score->Move(card, foundation);
            card->RemoveFromCurrentStack();
            foundation->BringToFront();
            // The callback keeps only the foundation and looks the game up again, so it needs
            // neither this object nor the run.
            foundation->AddCardWithAnim(
                card,
                [foundation] {
                    foundation->UpdateShadows();
                    foundation->PlayOnSiteAnimation(2, 0);
                    if (CardGame* g = ShareData::Game()) g->TestAfterMove();
                },
                STEP_INTERVAL);
            co_await Eng::Wait(STEP_INTERVAL);
        } else {
            if (!stock || stock->IsEmpty()) {
                GiveUp();
                co_return;
            }
            // With 3 waste cards and 5 in the stock the limit is 2 * (2 + 3 + 5) = 20, so the 21st
            // touch in a row without a card going up ends the run. No wait follows a touch.
            int limit = 2;
            for (int32_t id = game->firstDiscardStackID; game->hasDiscardStacks && id < game->firstMainStackID; ++id)
                if (Stack* w = ShareData::GetStack(id)) limit += w->GetSize();
            limit = 2 * (limit + stock->GetSize());
            if (game->OnMainStackTouch() == 0 || ++touchesWithoutMove > limit) {
                GiveUp();
                co_return;
            }
            score->AddStep();
            game->TestAfterMove();
        }
        logic->TestIfWon();
        if (logic->IsWin()) break;
    }

    // The table is released first; the win message follows one interval later.
    isRunning = false;
    game->isAutoPlay = false;
    co_await Eng::Wait(STEP_INTERVAL);
    EventManager::Instance().PostMessage(MsgType::Game_Card_Move);
}

}  // namespace Quen
