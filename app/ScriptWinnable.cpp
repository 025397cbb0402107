#include "app/ScriptWinnable.h"

#include "app/ScriptDriver.h"
#include "play/WinnableWatch.h"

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
        return {{"state", Quen::WinnableWatch::StateName(watch->Current())},
                {"asked", watch->Asked()},
                {"undos", watch->UndosToWinnable()},
                {"entries", entries}};
    });
}

}  // namespace App
