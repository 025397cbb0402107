// The daily calendar in the running game (null platform, screens on), CPU time of the main thread:
//   BM_DailyOpen         opening the calendar on today's month (the view built once before)
//   BM_DailyMonthSwitch  one month back or forward, alternately, with the frame that follows
//   BM_DailyIdleFrame    a frame with the calendar open and nothing changed, for comparison
// Each also drawn (/1) by the headless SDL software renderer, which repaints only where a frame
// differs from the last one: the drawn switch is mostly the repaint of the calendar's grid (pixel
// work a phone's GPU takes off the CPU), the unchanged frame has nothing to repaint, and the
// opening's first frame still has the panel off screen.
// Target: open and switch under 5 ms of CPU. Run with --benchmark_repetitions=9 for medians.
#include <benchmark/benchmark.h>

#include "app/GameBuilder.h"
#include "data/PrefsKey.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/sdl/SdlPlatform.h"
#include "kit/core/KzPlayerPrefs.h"
#include "play/GameManager.h"
#include "services/WallClock.h"
#include "bench/BenchGame.h"
#include "ui/UIDaily.h"
#include "ui/UIManager.h"

namespace {

using namespace Quen;

struct RunningGame {
    explicit RunningGame(bool draw) : draw(draw) {
        App::GameOptions o;
        o.assetsDir = SOL_ASSETS_DIR;
        if (draw) {
            Eng::SdlPlatform::Options po;
            po.headless = true;
            po.assetsDir = SOL_ASSETS_DIR;
            o.platform = Eng::SdlPlatform::Create(po);
            o.renderEachFrame = false;
        }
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

    // One frame, drawn when the game draws.
    void Frame() {
        engine->Frame(1 / 60.f);
        if (draw) engine->Render();
    }

    void CloseAll() {
        while (ui->Close()) {
        }
        for (int i = 0; i < 30; ++i) engine->Frame(1 / 60.f);
    }

    bool draw = false;
    App::Game game;
    Eng::Engine* engine = nullptr;
    UIManager* ui = nullptr;
};

void BM_DailyOpen(benchmark::State& state) {
    RunningGame g(state.range(0) != 0);
    g.ui->Show("UIDaily");  // the template is built on the first show only
    g.CloseAll();
    for (auto _ : state) {
        const double start = BenchSupport::CpuSeconds();
        g.ui->Show("UIDaily");
        g.Frame();
        state.SetIterationTime(BenchSupport::CpuSeconds() - start);
        const UIDaily* view = g.ui->GetUIView<UIDaily>();
        if (!view || !view->IsActive() || view->SelectedDay() == 0) state.SkipWithError("the calendar did not open");
        g.CloseAll();
    }
}
BENCHMARK(BM_DailyOpen)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DailyMonthSwitch(benchmark::State& state) {
    RunningGame g(state.range(0) != 0);
    g.ui->Show("UIDaily");
    for (int i = 0; i < 30; ++i) g.Frame();
    auto* view = g.ui->GetUIView<UIDaily>();
    if (!view) {
        state.SkipWithError("no daily view");
        return;
    }
    bool back = true;
    for (auto _ : state) {
        const double start = BenchSupport::CpuSeconds();
        if (!(back ? view->ShowPreviousMonth() : view->ShowNextMonth())) state.SkipWithError("the calendar did not page");
        g.Frame();
        state.SetIterationTime(BenchSupport::CpuSeconds() - start);
        back = !back;
    }
}
BENCHMARK(BM_DailyMonthSwitch)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same frame with the calendar open and nothing changed: what drawing the screen costs by itself.
void BM_DailyIdleFrame(benchmark::State& state) {
    RunningGame g(state.range(0) != 0);
    g.ui->Show("UIDaily");
    for (int i = 0; i < 30; ++i) g.Frame();
    for (auto _ : state) {
        const double start = BenchSupport::CpuSeconds();
        g.Frame();
        state.SetIterationTime(BenchSupport::CpuSeconds() - start);
    }
}
BENCHMARK(BM_DailyIdleFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
