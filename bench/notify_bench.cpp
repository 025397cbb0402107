// Local notifications (medians are the targets; run with --benchmark_repetitions).
//   BM_ScheduleSixReminders/1  the default six one-time reminders and the one write of the
//                              schedule file at the frame's end: aim < 1 ms of CPU (the CPU
//                              column; the wall time adds the file's fsync)
//   BM_ScheduleSixReminders/0  the same with the schedule in memory only
//   BM_DueCheck                the per-frame check for due reminders with 20 scheduled, none due:
//                              aim < 1 us
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <unistd.h>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Resources.h"
#include "kit/core/KzLog.h"
#include "kit/notify/NotificationManager.h"
#include "services/Notifications.h"
#include "services/WallClock.h"
#include "bench/BenchQuiet.h"

namespace {

namespace fs = std::filesystem;

using BenchSupport::Quiet;

fs::path ScratchDir() { return BenchSupport::ScratchDir("notify-bench"); }

void BM_ScheduleSixReminders(benchmark::State& state) {
    Quiet quiet;
    const bool file = state.range(0) != 0;
    const fs::path dir = ScratchDir();
    {
        Eng::Context ctx;
        Eng::Engine& engine = ctx.Get<Eng::Engine>();
        Eng::Single<Eng::Resources>().SetRoot(SOL_ASSETS_DIR);
        if (file) Eng::PrefStore::Instance().Load(dir.string());
        Kz::NotificationManager& m = Kz::NotificationManager::Instance();
        Svc::LocalNotifications& service = Eng::Single<Svc::LocalNotifications>();
        service.Initialize({"default", "Notifications", "Main notifications"});
        engine.Frame(1.0f / 60);
        for (auto _ : state) {
            m.SetOneTimeNotification("");
            service.Flush();  // the end of the frame: one write of the schedule
            state.PauseTiming();
            if (service.Scheduled().size() != 6) state.SkipWithError("six reminders were not scheduled");
            service.CancelAllScheduled();
            service.Flush();
            state.ResumeTiming();
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_ScheduleSixReminders)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_DueCheck(benchmark::State& state) {
    Quiet quiet;
    Eng::Context ctx;
    ctx.Get<Eng::Engine>();
    Svc::LocalNotifications& service = Eng::Single<Svc::LocalNotifications>();
    service.Initialize({"default", "Notifications", "Main notifications"});
    const std::int64_t now = Svc::Clock().NowMs();
    for (int i = 0; i < 20; ++i) {
        Svc::LocalNotification n;
        n.title = "Solitaire";
        n.text = "Got tired? Now is the time to relax!";
        n.fireTimeMs = now + (i + 1) * 3'600'000LL;
        n.repeatDaily = i % 2 == 0;
        service.Send(n, "default");
    }
    for (auto _ : state) {
        service.DeliverDue();
        benchmark::ClobberMemory();
    }
    if (service.Scheduled().size() != 20) state.SkipWithError("a reminder was delivered");
}
BENCHMARK(BM_DueCheck);

}  // namespace
