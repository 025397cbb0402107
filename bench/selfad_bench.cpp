// Self-promotion's costs (medians are the targets; run with --benchmark_repetitions).
//   BM_CacheLookup             a cached picture's lookup: the URL's digest and the file check (aim < 20 us)
//   BM_ParseFiftyCampaigns     reading a 50-campaign document and splitting its entries (aim < 2 ms CPU)
//   BM_FrameIdle               one engine frame with the downloader hooked and nothing to do
//   BM_FrameDuringFourDownloads one engine frame while four transfers are in flight (aim: at most
//                              0.1 ms above BM_FrameIdle)
// The transfers go to a local server that answers their headers and then stalls, so every
// measured frame has all four in flight.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "kit/ads/AssetDownloader.h"
#include "kit/ads/SelfAd.h"
#include "kit/core/KzLog.h"
#include "tests/support/TestHttpServer.h"
#include "bench/BenchQuiet.h"

namespace {

namespace fs = std::filesystem;

using BenchSupport::Quiet;

fs::path Scratch() { return BenchSupport::ScratchDir("selfad-bench"); }

void BM_CacheLookup(benchmark::State& state) {
    Eng::Context ctx;
    Quiet quiet;
    const fs::path dir = Scratch();
    Kz::AssetDownloader& dl = Kz::AssetDownloader::Instance();
    dl.SetFolder(dir.string());
    const std::string url = "https://promo.example.com/remote_config/pic/solitaire_portrait_1080x1920.png";
    std::ofstream(dl.CachePath(url)) << "picture";
    for (auto _ : state) benchmark::DoNotOptimize(dl.GetCachedAssetFilePath(url));
    fs::remove_all(dir);
}
BENCHMARK(BM_CacheLookup)->Unit(benchmark::kMicrosecond);

std::string FiftyCampaigns() {
    nlohmann::json doc = {{"show", "1"}, {"icon", nlohmann::json::array()}, {"app", nlohmann::json::array()}};
    for (int i = 0; i < 50; ++i) {
        const std::string id = "com.kzgames.game" + std::to_string(i);
        doc["icon"].push_back("icon_" + std::to_string(i) + ".png,1," + id);
        doc["app"].push_back({{"id", id}, {"url", "market://details?id=" + id}, {"priority", i % 3}, {"title", "Game " + std::to_string(i)},
                              {"desc", "Another fine game from the same studio, free to play."}, {"reward", 0},
                              {"portrait_pic", {"p" + std::to_string(i) + "_a.png,1", "p" + std::to_string(i) + "_b.png,2"}},
                              {"lanscape_pic", {"l" + std::to_string(i) + "_a.png,1", "l" + std::to_string(i) + "_b.png,2"}}});
    }
    return doc.dump();
}

void BM_ParseFiftyCampaigns(benchmark::State& state) {
    Quiet quiet;
    const std::string text = FiftyCampaigns();
    for (auto _ : state) {
        std::string error;
        auto doc = Kz::JsonSelfAd::FromJson(text, error);
        std::size_t entries = 0;
        for (const auto& s : doc->icon) entries += Kz::SelfAdEntry::Parse(s, true, error).has_value();
        for (const auto& app : doc->app) {
            for (const auto& s : app.portrait_pic) entries += Kz::SelfAdEntry::Parse(s, false, error).has_value();
            for (const auto& s : app.lanscape_pic) entries += Kz::SelfAdEntry::Parse(s, false, error).has_value();
        }
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_ParseFiftyCampaigns)->Unit(benchmark::kMicrosecond);

void Frames(benchmark::State& state, int downloads) {
    Eng::Context ctx;
    Quiet quiet;
    Eng::Engine& engine = ctx.Get<Eng::Engine>();
    const fs::path dir = Scratch();
    TestSupport::TestHttpServer server;
    server.stallSeconds = 600;
    Kz::AssetDownloader& dl = Kz::AssetDownloader::Instance();
    dl.SetFolder(dir.string());
    dl.limits.lowSpeedSeconds = 600;
    for (int i = 0; i < downloads; ++i) {
        const std::string path = "/pic/" + std::to_string(i) + ".png";
        server.Serve(path, std::string(1000, 'x'), TestSupport::TestHttpServer::Mode::Slow);
        dl.DownloadFile(server.Url(path), 0, 0, nullptr);
    }
    // Connected and waiting for the bodies.
    for (int i = 0; i < 200 && server.TotalRequests() < downloads; ++i) {
        engine.Frame(1.f / 60.f);
        usleep(2000);
    }
    for (auto _ : state) engine.Frame(1.f / 60.f);
    state.counters["inFlight"] = static_cast<double>(dl.PendingTasks());
    fs::remove_all(dir);
}

void BM_FrameIdle(benchmark::State& state) { Frames(state, 0); }
BENCHMARK(BM_FrameIdle)->Unit(benchmark::kMicrosecond);

void BM_FrameDuringFourDownloads(benchmark::State& state) { Frames(state, 4); }
BENCHMARK(BM_FrameDuringFourDownloads)->Unit(benchmark::kMicrosecond);

}  // namespace
