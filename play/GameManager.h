#pragma once
// GameManager is the spine of the running game: when the main scene starts it brings up the
// parts of the game in a fixed order (orientation and table size, then the table controller,
// then the message handlers), and afterwards it answers the game's messages: menu commands (new
// game, winnable game, replay, undo, hint), the automatic finish, and the end of every card move,
// after which it checks the auto-complete offer, a win and a dead end. It saves the game in
// progress when the app goes to the background.
//
// A component on a node of the main scene that lives as long as the scene (Instance() finds the
// one of the current context). It owns none of the table's objects: it reads them from the
// registry (ShareData). Its handlers are registered once and never removed. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Task.h"
#include "play/ScreenOrientationTools.h"
#include "table/GameTypes.h"
#include "table/ShareData.h"

namespace Eng {
class Canvas;
class Node;
}  // namespace Eng

namespace Quen {

class GameController;

class GameManager : public Eng::Component {
public:
    GameController* gameController = nullptr;  // the table controller; found by tag when unset
    std::vector<Eng::Canvas*> canvasList;      // UI roots whose reference resolution follows the orientation
    Eng::Node* panelTrans = nullptr;           // the table panel kept clear of a screen cut-out
    MyOrientation myOrientation = MyOrientation::Portrait;
    int32_t Remote_ShowNoMoreMoveMaxCount = 1;

    ~GameManager() override;
    // The manager of the current context, or null.
    static GameManager* Instance();

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

    // The start-up sequence; runs once (Start calls it).
    void StartUp();
    bool IsStartedUp() const { return startedUp_; }
    // A timed start-up step (the first deal of a new player) has not run yet.
    bool IsStartUpPending() const { return runner_.Count() > 0; }

    bool CanReplayGame() const;
    void SaveGameData();

    // Start-up steps.
    void SetupOrientation();
    void UpdateReferenceResolution();
    // Insets that keep the table clear of a cut-out, in reference pixels; sets HasNotch.
    TableInsets GetGameTableRectOffset();
    void SetupGameTableSize(bool updateTableSize);

    // Message handlers.
    void HandleEventUndo();
    void HandleEventHint();
    void HandleEventReplayGame();
    void HandleEventNewGame();
    void HandleEventNewWinableGame();
    void HandleEventAfterCardMove();
    void HandleAutoComplete();

    void CheckNoMoreMove();
    void GameWin();
    // Counts the game being replaced as lost when it was under way.
    void UpdateStatistics();

private:
    void AddListener();
    void StartNewGame(GameType type);
    Eng::Task DealFirstGame();

    bool startedUp_ = false;
    Eng::TaskRunner runner_;
};

}  // namespace Quen
