#pragma once
// AutoComplete finishes a game by itself once every tableau card lies face up: one card every
// 0.1 s flies to its foundation (0.1 s flights), drawing from the stock when no card fits, until
// the game is won; then "Game_Card_Move" is posted so the application controller runs the win
// flow. While it runs the rule set's isAutoPlay flag keeps the table from taking input. Its moves
// are scored and counted as steps but not recorded for undo.
//
// It also keeps whether the auto-complete button is offered, in step with the
// "Game_ShowAutoComplete" message.
//
// One instance for the life of the table (ShareData::Get().autoComplete); its run lives on its
// own task runner and ends with it. Main thread only.
#include "data/EventManager.h"
#include "engine/Task.h"
#include "table/TableSeams.h"

namespace Quen {

class AutoComplete final : public AutoCompleteControl {
public:
    static constexpr float STEP_INTERVAL = 0.1f;

    bool isRunning = false;
    bool showAutoButton = false;

    AutoComplete();
    ~AutoComplete();
    AutoComplete(const AutoComplete&) = delete;
    AutoComplete& operator=(const AutoComplete&) = delete;

    bool IsShowAutoButton() const override { return showAutoButton; }
    void SetShowAutoButton(bool show) override { showAutoButton = show; }
    bool IsRunning() const override { return isRunning; }

    // Begins the run, unless one is under way or the table cannot be finished by itself now (no
    // game running, game won, the table busy, or a face-down tableau card).
    void Start() override;

private:
    Eng::Task Run();
    // Ends a run that cannot go on (no card can go up and the stock gives nothing new).
    void GiveUp();

    EventManager::ListenerId listener_ = 0;
    Eng::TaskRunner runner_;
};

}  // namespace Quen
