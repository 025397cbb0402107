#pragma once
// GameManager is the spine of the running game. When the main scene starts it brings up the parts
// of the game in a fixed order: single-touch input and the frame rate, the loading screen, the deal
// library, the language, the orientation with the safe area and the table size, the table
// controller (which resumes the saved game), the card style with the menu bar and the score bar,
// the message handlers and the ad kit. Afterwards it answers the game's messages: menu commands
// (new game, winnable game, replay, undo, hint, magic wand), the settings that change the layout
// or the automatic hint, and the end of every card move, after which it checks the auto-complete
// offer, a win and a dead end. It runs the win flow, turns the layout between portrait and
// landscape, handles the back key, and saves the game in progress: on pause, before the quit
// prompt, and after every finished move, so a killed process loses at most the move in flight.
//
// A component on a node of the main scene that lives as long as the scene (Instance() finds the
// one of the current context). It owns none of the table's objects: it reads them from the
// registry (ShareData). Its handlers are registered once and never removed. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/GameTypes.h"
#include "engine/Component.h"
#include "engine/Task.h"
#include "play/ScreenOrientationTools.h"
#include "table/KitSeam.h"
#include "table/ShareData.h"

namespace Eng {
class Canvas;
class Node;
}  // namespace Eng

namespace Quen {

class GameController;
class UILoadingScene;
class WinCelebration;
struct UDGameScore;

class GameManager : public Eng::Component {
public:
    static constexpr const char* REMOTE_NOMOREMOVE_MAX = "nomoremove_max";

    GameController* gameController = nullptr;  // the table controller; found by tag when unset
    std::vector<Eng::Canvas*> canvasList;      // UI roots whose reference resolution follows the orientation
    Eng::Node* panelTrans = nullptr;           // the table panel kept clear of a screen cut-out
    MyOrientation myOrientation = MyOrientation::Portrait;
    UILoadingScene* loadingScene = nullptr;    // shown at start
    int32_t Remote_ShowNoMoreMoveMaxCount = 1;

    ~GameManager() override;
    // The manager of the current context, or null.
    static GameManager* Instance();

    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;
    // The app went to the background (true, the game is saved) or came back (false, nothing).
    void OnPause(bool paused);

    // The start-up sequence; runs once (Start calls it).
    void StartUp();
    bool IsStartedUp() const { return startedUp_; }
    // A timed sequence of the controller (the loading screen, a layout change) has not ended yet.
    bool IsStartUpPending() const;

    bool CanReplayGame() const;
    // Closes the topmost open screen, else the start-game box; false when nothing was open.
    bool CloseTopUI();
    void SaveGameData();
    // The back key: a self-promotion dialog, then the topmost screen, then the start-game box;
    // with nothing open the game is saved and the quit prompt shown.
    void OnEscapeKeyDown();
    // The orientation tracker saw the device turn.
    void OnDeviceOrientationChange();
    // The ad kit's configuration is ready: reads the remote "nomoremove_max".
    void OnAdConfigReady();

    // Start-up steps.
    void SetupOrientation();
    void UpdateReferenceResolution();
    // Insets that keep the table clear of a cut-out, in reference pixels; sets HasNotch. The
    // desktop is treated like Android, so its simulated safe area insets the table.
    TableInsets GetGameTableRectOffset();
    void SetupGameTableSize(bool updateTableSize);
    void SetupUI();
    void UpdateCardStyle();
    void SetupAdSdk();

    // Orientation.
    void ChangeOrientationOnSetting(MyOrientation value);
    // Lays the table out again for `value` over the next fixed steps (Auto starts nothing).
    void ChangeOrientation(MyOrientation value);
    // A banner came up or went away at the bottom: the table and the bars are laid out again above
    // it (KitSeam::BannerHeight).
    void OnBannerStateChanged();

    // Message handlers.
    void HandleEventUndo();
    void HandleEventHint();
    void HandleEventReplayGame();
    void HandleEventNewGame();
    void HandleEventNewWinableGame();
    // The daily deal of the day `day` falls on (the daily screen's play button).
    void HandleEventNewDailyGame(DateTime day);
    void HandleEventAfterCardMove();
    void HandleEventSettingOrientation(const std::string& name);
    void HandleEventSettingLeftHand();
    void HandleEventSettingAutoHint();
    void HandleAutoComplete();
    void HandleMagicWandVideoUse();

    void CheckNoMoreMove();
    // Records the win at once, then lets the cards celebrate it; the dialog opens after that.
    void GameWin();
    // The won table's cards are still celebrating (the win dialog is yet to open).
    bool IsCelebrating() const;
    // Cuts the celebration short (the dialog opens now); false when none runs.
    bool SkipCelebration();
    // Counts the game being replaced as lost when it was under way.
    void UpdateStatistics();

private:
    void AddListener();
    void StartNewGame(GameType type);
    void StartNewGame(GameType type, DateTime date);
    // The end of the win flow: the cards are hidden and the win dialog opens.
    void ShowWinDialog(const UDGameScore& data, const std::string& notice);
    Eng::Node* CelebrationLayer();
    // The screen row the celebrating cards bounce on (0: the screen's bottom edge).
    float CelebrationFloor() const;
    Eng::Task LayoutSequence(bool landscape);
    // Saves after a finished move, once the frame's bookkeeping (steps) is done.
    void RequestSave() { savePending_ = true; }

    bool startedUp_ = false;
    int pauseSlot_ = 0;  // on the screen's pause notice
    bool savePending_ = false;
    bool wasAutoPlay_ = false;
    float bannerLaidOut_ = 0;  // the banner height the last layout left room for, in pixels
    bool noMoreMoveCheckPending_ = false;  // asked while the player held cards
    Eng::TaskRunner startRunner_;   // a new player's first deal when there is no loading screen
    Eng::TaskRunner layoutRunner_;
    WinCelebration* celebration_ = nullptr;  // on this node, made at the first win
    Eng::Node* celebrationLayer_ = nullptr;  // where its cards fly; beside the drag layer
};

}  // namespace Quen
