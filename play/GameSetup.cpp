/*
 * Puts the game's controllers onto nodes the scene supplies and answers status questions about the
 * running game. Each question looks its object up afresh through GameManager::Instance() or
 * ShareData and keeps no pointer, so it answers false or 0 when that object is absent.
 */
#include "play/GameSetup.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "play/AutoComplete.h"
#include "play/DeviceOrientationChange.h"
#include "play/GameController.h"
#include "play/GameManager.h"
#include "table/GameLogic.h"
#include "table/ShareData.h"

namespace Quen {

GameManager* AttachGame(const GameSceneNodes& nodes) {
    // Checked before a component is added, so a refused call leaves both nodes as they were.
    if (!nodes.table || !nodes.host) {
        Eng::Log::Error("AttachGame: the scene has no table area or no host node");
        return nullptr;
    }
    auto* controller = nodes.table->AddComponent<GameController>();
    auto* manager = nodes.host->AddComponent<GameManager>();
    manager->gameController = controller;
    manager->canvasList = nodes.canvases;
    manager->panelTrans = nodes.table;
    auto* tracker = nodes.host->AddComponent<DeviceOrientationChange>();
    // The manager is looked up at each turn instead of captured, so a turn that finds no instance
    // does nothing.
    tracker->OnOrientationChange.Add([] {
        if (GameManager* m = GameManager::Instance()) m->OnDeviceOrientationChange();
    });
    return manager;
}

bool GameClockRunning() {
    GameManager* m = GameManager::Instance();
    return m && m->gameController && m->gameController->IsTimerRunning();
}

bool AutoCompleteOffered() {
    const AutoCompleteControl* ac = ShareData::Get().autoComplete;
    return ac && ac->IsShowAutoButton();
}

int NoMoreMoveShownCount() {
    GameLogic* logic = ShareData::Get().gameLogic;
    return logic ? logic->showNoMoreMoveCount : 0;
}

bool WinCelebrating() {
    GameManager* m = GameManager::Instance();
    return m && m->IsCelebrating();
}

bool GameSequencePending() {
    GameManager* m = GameManager::Instance();
    // A manager that has not finished starting counts as pending; having no manager does not.
    if (m && (!m->IsStartedUp() || m->IsStartUpPending())) return true;
    // A device turn the orientation tracker has yet to see may still change the layout.
    if (m && DeviceOrientationChange::TurnPending()) return true;
    if (WinCelebrating()) return true;
    const AutoCompleteControl* ac = ShareData::Get().autoComplete;
    return ac && ac->IsRunning();
}

}  // namespace Quen
