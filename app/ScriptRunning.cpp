/*
 * Gives scripts a hint command, a simulated safe area and the count of no-more-moves dialogs. The
 * hint goes out as a posted message, while safearea changes the screen directly and then waits for
 * the table's layout, so that the next line meets the new positions.
 */
#include "app/ScriptRunning.h"

#include "app/ScriptDriver.h"
#include "data/EventManager.h"
#include "data/MsgType.h"
#include "engine/Engine.h"
#include "play/GameManager.h"
#include "play/GameSetup.h"

namespace App {

void AddRunningCommands(ScriptDriver& d) {
    using Args = ScriptDriver::Args;
    d.AddCommand("hint", [](const Args& a, std::string& err) -> Eng::Task {
        if (!a.empty()) {
            err = "hint takes no arguments";
            co_return;
        }
        Quen::EventManager::Instance().PostMessage(Quen::MsgType::UI_Menu_Hit);
        co_await Eng::NextFrame();
    });
    d.AddCommand("safearea", [](const Args& a, std::string& err) -> Eng::Task {
        Eng::Engine* engine = Eng::CurrentEngine();
        int v[4] = {};
        // Also covers a missing engine: `ok` is then false and the command returns before `engine`
        // is used.
        bool ok = a.size() == 4 && engine;
        for (size_t i = 0; ok && i < 4; ++i) ok = ParseIntArg(a[i], v[i]) && v[i] >= 0;
        const int w = engine ? engine->GetScreen().Width() : 0;
        const int h = engine ? engine->GetScreen().Height() : 0;
        // On a screen 1080 wide, L 40 and R 60 leave 980; L 40 and R 1040 leave nothing and are
        // refused.
        if (!ok || v[0] + v[2] >= w || v[1] + v[3] >= h) {
            err = "safearea needs L T R B: four pixel insets of 0 or more that leave some screen";
            co_return;
        }
        engine->GetScreen().SetSimulatedSafeArea(Eng::RectF{static_cast<float>(v[0]), static_cast<float>(v[1]),
                                                            static_cast<float>(w - v[0] - v[2]),
                                                            static_cast<float>(h - v[1] - v[3])});
        // Must follow the new safe area, so the layout can use it. Passing the current orientation
        // asks for a new layout without turning the table.
        if (Quen::GameManager* gm = Quen::GameManager::Instance()) {
            gm->ChangeOrientation(gm->myOrientation);
            // The layout runs over the next fixed steps.
            while (gm->IsStartUpPending()) co_await Eng::NextFrame();
        }
        co_await Eng::NextFrame();
    });
    d.AddDumpField("noMoreMoveCount", [] { return Quen::NoMoreMoveShownCount(); });
}

}  // namespace App
