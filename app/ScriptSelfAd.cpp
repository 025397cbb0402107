/*
 * Lets a script wait for self-promotion downloads and dump what has arrived. The `downloads`
 * command alternates frames with short sleeps until Settled holds or a real-time limit runs out.
 * SelfAdDump takes a snapshot of the ad store and the downloader, the same two objects that
 * Settled asks.
 */
#include "app/ScriptSelfAd.h"

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/ScriptDriver.h"
#include "engine/Task.h"
#include "kit/ads/AssetDownloader.h"
#include "kit/ads/SelfAd.h"

namespace App {

namespace {

// The document parsed and at most `left` downloads queued or running.
bool Settled(std::size_t left) {
    // Both halves are needed: the download count alone could be low while the store is still busy.
    return !Kz::SelfAd::Instance().Busy() && Kz::AssetDownloader::Instance().PendingTasks() <= left;
}

// Only reads state. The flag passed to InterstitialReady selects the orientation, true for
// portrait.
nlohmann::json SelfAdDump() {
    Kz::SelfAd& store = Kz::SelfAd::Instance();
    nlohmann::json campaigns = nlohmann::json::array();
    for (const auto& c : store.GetAllAds())
        campaigns.push_back({{"id", c->id()},
                             {"installed", c->packageInstalled()},
                             {"icon", c->IsIconLoaded()},
                             {"portrait", c->IsPortraitLoaded()},
                             {"landscape", c->IsLandscapeLoaded()}});
    Kz::AssetDownloader& dl = Kz::AssetDownloader::Instance();
    return {{"init", store.isInit},
            {"busy", store.Busy()},
            {"campaigns", std::move(campaigns)},
            {"portraitReady", store.InterstitialReady(true)},
            {"landscapeReady", store.InterstitialReady(false)},
            {"pending", dl.PendingTasks()},
            {"requests", dl.Requests()}};
}

}  // namespace

void AddSelfAdScript(ScriptDriver& d) {
    d.AddCommand("downloads", [](const ScriptDriver::Args& a, std::string& err) -> Eng::Task {
        std::size_t left = 0;
        // Digits only, so "-1" is refused here; std::stoul would accept it and wrap it to a huge
        // count.
        if (a.size() > 1 || (a.size() == 1 && (a[0].empty() || a[0].find_first_not_of("0123456789") != std::string::npos))) {
            err = "downloads takes at most a count of downloads left";
            co_return;
        }
        if (a.size() == 1) left = static_cast<std::size_t>(std::stoul(a[0]));
        // Transfers run in real time while headless frames do not, so the wait is bounded in both.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        co_await Eng::NextFrame();
        while (!Settled(left)) {
            // Tested only while work is still pending, so downloads that settle during the last
            // wait count as success.
            if (std::chrono::steady_clock::now() > until) {
                err = "downloads still pending after 60 s";
                co_return;
            }
            // The pause gives the transfers real time and keeps the loop from spinning. At 5 ms or
            // more a round, 60 s allows at most about 12000 frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            co_await Eng::NextFrame();
        }
        // The parse steps after the last picture, and the readiness they bring.
        co_await Eng::NextFrame();
    });
    d.AddDumpField("selfAd", [] { return SelfAdDump(); });
}

}  // namespace App
