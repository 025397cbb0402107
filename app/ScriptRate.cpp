/*
 * Gives scripts the "rate" command and two dump fields over the kit's rate prompt and extra ad
 * placements. The command calls the rate controller and lets a frame pass; the dumps read the
 * current state, so a script sees a command's effect by dumping after it.
 */
#include "app/ScriptRate.h"

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/ScriptDriver.h"
#include "kit/ads/AdmobExtraMgr.h"
#include "kit/ads/RateController.h"

namespace App {

namespace {

nlohmann::json RateDump() {
    Kz::RateController& rate = Kz::RateController::Instance();
    const std::optional<bool> last = rate.LastAnswer();
    return {{"rated", rate.rated()},
            {"timesAsked", rate.saveData.askedRateTime},
            {"lastAnswer", last ? nlohmann::json(*last) : nlohmann::json(nullptr)}};
}

nlohmann::json ExtraDump() {
    Kz::AdmobExtraMgr& extra = Kz::AdmobExtraMgr::Instance();
    const auto& days = extra.save.ISOnceShowDayList;
    return {{"inited", extra.Inited()},
            {"newUser", extra.save.NewUser},
            {"firstLogin", extra.save.FirstLogin},
            {"day", extra.dayFromInstall},
            {"requestedDays", days ? nlohmann::json(*days) : nlohmann::json(nullptr)},
            {"spOnceRequest", extra.save.SpOnceRequest},
            {"requested", extra.requestedUnits},
            {"interstitialReady", extra.IsInterstitialAdAvailable()}};
}

}  // namespace

void AddRateCommands(ScriptDriver& d) {
    using Args = ScriptDriver::Args;
    d.AddCommand("rate", [](const Args& a, std::string& err) -> Eng::Task {
        int stars = 0;
        // Needs exactly one word, so a[0] exists when read. "ask" is tried before the number;
        // "rate 0", "rate 6" and a bare "rate" all end in the error branch.
        if (a.size() == 1 && a[0] == "ask") {
            Kz::RateController::Instance().IsShowRate();
        } else if (a.size() == 1 && ParseIntArg(a[0], stars) && stars >= 1 && stars <= 5) {
            Kz::RateController::Instance().Rate(stars, "");
        } else {
            err = "rate needs ask or a number of stars from 1 to 5";
            co_return;
        }
        // Holds the next script line back until a later frame, after the call above.
        co_await Eng::NextFrame();
    });
    d.AddDumpField("rate", [] { return RateDump(); });
    d.AddDumpField("extra", [] { return ExtraDump(); });
}

}  // namespace App
