/*
 * Lets a script wait for the background check of whether the game can still be won, and dump what
 * it knows. The `question` command runs a frame, waits for the watch to become idle, then runs
 * another frame. The dump combines the watch's own records with the state of the no-more-moves
 * dialog.
 */
#include "app/ScriptWinnable.h"

#include "app/ScriptDriver.h"
#include "engine/Button.h"
#include "engine/Node.h"
#include "play/WinnableWatch.h"
#include "ui/UIManager.h"
#include "ui/UINoMoreMove.h"

namespace App {

void AddWinnableCommands(ScriptDriver& d) {
    using Args = ScriptDriver::Args;
    d.AddCommand("question", [](const Args& a, std::string& err) -> Eng::Task {
        if (!a.empty()) {
            err = "question takes no arguments";
            co_return;
        }
        co_await Eng::NextFrame();  // the watch sees the table as the last command left it
        Quen::WinnableWatch* watch = Quen::WinnableWatch::Instance();
        // Not awaited, so no frame runs during this wait. Without a watch there is nothing to wait
        // for, and the command succeeds.
        if (watch && !watch->WaitIdle(60.0)) {
            err = "the winnability question got no answer within 60 s";
            co_return;
        }
        co_await Eng::NextFrame();
    });
    d.AddDumpField("winnable", []() -> nlohmann::json {
        const Quen::WinnableWatch* watch = Quen::WinnableWatch::Instance();
        if (!watch) return nullptr;
        nlohmann::json entries = nlohmann::json::array();
        for (const auto& e : watch->Entries()) entries.push_back({{"depth", e.depth}, {"verdict", e.verdict}});
        const Quen::UIManager* ui = Quen::UIManager::Instance();
        // The cast also gives null when no such view is found. A view that is found may still be
        // closed, hence the IsActive test below.
        const auto* stuck =
            ui ? dynamic_cast<const Quen::UINoMoreMove*>(ui->FindView(Quen::UINoMoreMove::kTemplate)) : nullptr;
        const bool offered = stuck && stuck->IsActive() && stuck->winnableButton &&
                             stuck->winnableButton->GetNode()->ActiveInHierarchy();
        return {{"state", Quen::WinnableWatch::StateName(watch->Current())},
                {"dialogOffersUndo", offered},
                {"asked", watch->Asked()},
                {"undos", watch->UndosToWinnable()},
                {"entries", entries}};
    });
}

}  // namespace App
