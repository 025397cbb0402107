// The preference store's flush with about 50 KB of values.
//   BM_Serialize            building the file text (CPU)
//   BM_Flush                a whole durable flush: CPU time is the target (< 1 ms)
//   BM_FlushVsBareFsync     wall time of the durable flush against writing and fsyncing one 50 KB
//                           file on the same disk, interleaved; counter "ratio" (aim < 2.5)
// Files go to $PREFS_BENCH_DIR, else the system's temporary folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/Log.h"
#include "engine/PrefStore.h"

namespace {

namespace fs = std::filesystem;

std::string BenchDir() {
    const char* base = std::getenv("PREFS_BENCH_DIR");
    std::string templ = ((base && *base) ? fs::path(base) : fs::temp_directory_path()) / "prefsbench-XXXXXX";
    if (!::mkdtemp(templ.data())) std::abort();
    return templ;
}

// About 50 KB on disk: the game's records are a few long JSON strings and many small values.
void Fill(Eng::PrefStore& s) {
    for (int i = 0; i < 200; ++i) s.SetInt("Int_" + std::to_string(i), i * 7919);
    for (int i = 0; i < 20; ++i) s.SetFloat("Float_" + std::to_string(i), 0.1f * static_cast<float>(i));
    std::string record = "[";
    for (int i = 0; i < 52; ++i) record += std::to_string(i) + (i < 51 ? "," : "]");
    for (int i = 0; i < 40; ++i) s.SetString("Record_" + std::to_string(i), std::string(1000, 'x') + record);
}

struct Fixture {
    Fixture() : dir(BenchDir()) {
        Eng::Log::SetSink([](Eng::Log::Level, const std::string&) {});
        store.Load(dir);
        Fill(store);
        store.Flush();
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(dir, ec);
        Eng::Log::SetSink({});
    }
    std::string dir;
    Eng::PrefStore store;
    int gen = 0;
};

void BM_Serialize(benchmark::State& state) {
    Fixture f;
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = f.store.Serialize();
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Serialize)->Unit(benchmark::kMicrosecond);

void BM_Flush(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        f.store.SetInt("Int_0", ++f.gen);
        if (!f.store.Flush()) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_Flush)->Unit(benchmark::kMicrosecond);

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_FlushVsBareFsync(benchmark::State& state) {
    Fixture f;
    const std::string text = f.store.Serialize();
    const std::string bare = f.dir + "/bare.bin";
    double flushTotal = 0, fsyncTotal = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        f.store.SetInt("Int_0", ++f.gen);
        if (!f.store.Flush()) state.SkipWithError("flush failed");
        auto t1 = std::chrono::steady_clock::now();
        int fd = ::open(bare.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || ::fsync(fd) != 0)
            state.SkipWithError("bare write failed");
        ::close(fd);
        auto t2 = std::chrono::steady_clock::now();
        flushTotal += Seconds(t1 - t0);
        fsyncTotal += Seconds(t2 - t1);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["flush_ms"] = flushTotal / n * 1e3;
    state.counters["bare_fsync_ms"] = fsyncTotal / n * 1e3;
    state.counters["ratio"] = fsyncTotal > 0 ? flushTotal / fsyncTotal : 0;
}
BENCHMARK(BM_FlushVsBareFsync)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
