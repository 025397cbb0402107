#pragma once
// WinnableWatch keeps asking whether the game on the table can still be won. Each frame in which
// the table lies still and differs from the position it last saw (a finished move, an undo, a new
// deal, a resumed game), it takes the table as a plain position with every face-down card known and
// hands it to its worker thread; a newer position cancels the older question. No frame waits.
//
// It remembers one entry per depth of the undo history (the position there and what the search
// said), so an undo back to an earlier position finds its answer again, and a position reached by a
// move from one proved lost is lost too without a search. When the position on the table is proved
// lost while an earlier one of the history was proved winnable, the player is told once, by a
// toast and in the no-more-moves dialog, and UndoToWinnable() takes the moves back one by one, each
// at the usual undo cost, to the newest position proved winnable. While the table is lost it also
// asks, newest first, about the earlier positions whose questions a quick player cut short, so that
// the target is the last winnable move rather than an older one. An undecided answer claims
// nothing. With the setting off nothing is computed.
//
// A component on the game manager's node (Instance() finds the one of the current context). Main
// thread only, apart from its worker.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Task.h"
#include "klondike/Position.h"
#include "klondike/Solver.h"

namespace Quen {

class WinnableWorker;

class WinnableWatch : public Eng::Component {
public:
    // What is known about the position on the table.
    enum class State { Off, Idle, Asking, Winnable, Lost, Undecided };
    static const char* StateName(State s);

    WinnableWatch();
    ~WinnableWatch() override;
    static WinnableWatch* Instance();

    void Awake() override;
    void Update(float dt) override;
    void OnDestroy() override;

    State Current() const;
    // The table is proved lost and an earlier position of the history was proved winnable.
    bool CanUndoToWinnable() const;
    // Undos that lead back to the newest position proved winnable, or -1.
    int32_t UndosToWinnable() const;
    // Starts taking the moves back; false when there is nothing to go back to.
    bool UndoToWinnable();
    bool IsUndoing() const;
    // Questions handed to the worker since start (inherited answers ask none).
    uint64_t Asked() const { return asked_; }
    // The worker is searching or has a question waiting.
    bool Busy() const;
    // Blocks until the worker is idle (scripted runs and tests); false after `seconds` of wall clock.
    bool WaitIdle(double seconds);

    // The question state per history depth, oldest first, for the script's dump.
    struct EntryInfo {
        int32_t depth;
        std::string verdict;  // "asking", "winnable", "lost", "undecided", "unknown"
    };
    std::vector<EntryInfo> Entries() const;

private:
    struct Entry {
        int32_t depth = 0;
        uint64_t hash = 0;
        Klon::Position pos;
        std::optional<Klon::Verdict> verdict;
        uint64_t question = 0;  // the worker's id while asked, 0 when never asked or answered
        bool asked = false;
    };
    // The table lies still and is in play: a position worth asking about.
    bool TableStill() const;
    void Reset();
    void Observe();
    void TakeAnswers();
    void AskNext();
    void Ask(Entry& e);
    void TellIfLost();
    Entry* CurrentEntry();
    const Entry* CurrentEntry() const;
    const Entry* WinnableTarget() const;
    Eng::Task UndoSequence(int32_t targetDepth);

    std::unique_ptr<WinnableWorker> worker_;
    std::vector<Entry> entries_;  // by depth, oldest first
    bool haveCurrent_ = false;   // the back entry is the position on the table
    uint64_t nextQuestion_ = 1;
    uint64_t asked_ = 0;
    bool told_ = false;  // the player has been told about this lost stretch
    bool on_ = false;
    Eng::TaskRunner runner_;
    Eng::TaskId undoing_ = 0;
};

}  // namespace Quen
