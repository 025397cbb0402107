// The daily calendar in the running game (null platform, screens on), CPU time of the main thread:
//   BM_DailyOpen         opening the calendar on today's month (the view built once before)
//   BM_DailyMonthSwitch  one month back or forward, alternately, with the frame that follows
// Target: both under 5 ms of CPU. Run with --benchmark_repetitions=9 for medians.
#include <benchmark/benchmark.h>

#include "app/GameBuilder.h"
#include "data/PrefsKey.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "kit/core/KzPlayerPrefs.h"
#include "play/GameManager.h"
#include "services/WallClock.h"
#include "bench/BenchGame.h"
#include "ui/UIDaily.h"
#include "ui/UIManager.h"

namespace {

using namespace Quen;

struct RunningGame {
    RunningGame() {
        App::GameOptions o;
        o.assetsDir = SOL_ASSETS_DIR;
        o.dealLibrary = false;
        o.beforeScene = [] {
            Kz::KzPlayerPrefs::SetInt(PrefsKey::Player_PlayTime, 1);
            Kz::KzPlayerPrefs::SetInt(PrefsKey::Player_Daily_FirstMonth, 202401);
            Kz::KzPlayerPrefs::SetString(PrefsKey::Setting_Language, "English");
        };
        game = App::BuildGame(std::move(o));
        engine = game.engine;
        Eng::Log::SetSink([](Eng::Log::Level, const std::string&) {});
        // Past the loading screen, with a year of months to page through.
        for (int i = 0; i < 600; ++i) engine->Frame(1 / 60.f);
        Svc::Clock().Advance(400LL * 86400);
        ui = UIManager::Instance();
    }
    ~RunningGame() { Eng::Log::SetSink({}); }

    void CloseAll() {
        while (ui->Close()) {
        }
        for (int i = 0; i < 30; ++i) engine->Frame(1 / 60.f);
    }

    App::Game game;
    Eng::Engine* engine = nullptr;
    UIManager* ui = nullptr;
};

void BM_DailyOpen(benchmark::State& state) {
    RunningGame g;
    g.ui->Show("UIDaily");  // the template is built on the first show only
    g.CloseAll();
    for (auto _ : state) {
        const double start = BenchSupport::CpuSeconds();
        g.ui->Show("UIDaily");
        g.engine->Frame(1 / 60.f);
        state.SetIterationTime(BenchSupport::CpuSeconds() - start);
        const UIDaily* view = g.ui->GetUIView<UIDaily>();
        if (!view || !view->IsActive() || view->SelectedDay() == 0) state.SkipWithError("the calendar did not open");
        g.CloseAll();
    }
}
BENCHMARK(BM_DailyOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DailyMonthSwitch(benchmark::State& state) {
    RunningGame g;
    g.ui->Show("UIDaily");
    for (int i = 0; i < 30; ++i) g.engine->Frame(1 / 60.f);
    auto* view = g.ui->GetUIView<UIDaily>();
    if (!view) {
        state.SkipWithError("no daily view");
        return;
    }
    bool back = true;
    for (auto _ : state) {
        const double start = BenchSupport::CpuSeconds();
        if (!(back ? view->ShowPreviousMonth() : view->ShowNextMonth())) state.SkipWithError("the calendar did not page");
        g.engine->Frame(1 / 60.f);
        state.SetIterationTime(BenchSupport::CpuSeconds() - start);
        back = !back;
    }
}
BENCHMARK(BM_DailyMonthSwitch)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
