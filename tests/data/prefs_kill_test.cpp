// Crash safety: a child process writes and flushes generations in a loop and is killed with
// SIGKILL at random moments. After every kill the file must load and hold one whole generation,
// never a torn mix, and never an older one than the child had already flushed.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/PrefStore.h"
#include "tests/data/prefs_testutil.h"

using Eng::PrefStore;
using PrefsTest::LogRecorder;
using PrefsTest::ScratchDir;

namespace {

constexpr int kKeys = 24;

// Every key of generation `gen` carries `gen`; the padding changes the file's length.
void WriteGeneration(PrefStore& s, std::int32_t gen) {
    for (int k = 0; k < kKeys; ++k) s.SetInt("int" + std::to_string(k), gen);
    s.SetFloat("float", static_cast<float>(gen));
    s.SetString("text", std::to_string(gen) + std::string(static_cast<std::size_t>(gen * 37 % 3000), 'x'));
}

// The generation the store holds, or -1 when its keys disagree.
std::int32_t GenerationOf(const PrefStore& s) {
    auto gen = s.GetInt("int0");
    if (!gen) return -1;
    for (int k = 1; k < kKeys; ++k)
        if (s.GetInt("int" + std::to_string(k)) != gen) return -1;
    if (s.GetFloat("float") != static_cast<float>(*gen)) return -1;
    std::string text = s.GetString("text").value_or("");
    if (text != std::to_string(*gen) + std::string(static_cast<std::size_t>(*gen * 37 % 3000), 'x')) return -1;
    return *gen;
}

// The child: continue from what is on disk, report each generation once its flush returned.
[[noreturn]] void WriterLoop(const std::string& dir, int reportFd) {
    Eng::Log::SetSink([](Eng::Log::Level, const std::string&) {});
    PrefStore s;
    s.Load(dir);
    std::int32_t gen = s.GetInt("int0").value_or(0);
    for (;;) {
        WriteGeneration(s, ++gen);
        if (!s.Flush()) _exit(3);
        if (::write(reportFd, &gen, sizeof gen) != sizeof gen) _exit(4);
    }
}

}  // namespace

TEST(PrefStoreKill, KilledWriterAlwaysLeavesAWholeFlushedGeneration) {
    ScratchDir dir;
    LogRecorder log;  // the parent's loads log nothing unusual, but keep the output quiet
    std::mt19937 rng(7321);
    std::int32_t lastReported = 0;
    int kills = 0;
    for (int round = 0; round < 80; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            WriterLoop(dir.str(), fds[1]);
        }
        ::close(fds[1]);
        // Wait for at least one flush in this round, then kill after a random delay.
        std::int32_t gen = 0;
        ASSERT_EQ(::read(fds[0], &gen, sizeof gen), static_cast<ssize_t>(sizeof gen));
        lastReported = std::max(lastReported, gen);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 15000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself, status " << status;
        ++kills;
        // Drain the reports that made it out before the kill.
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        while (::read(fds[0], &gen, sizeof gen) == static_cast<ssize_t>(sizeof gen))
            lastReported = std::max(lastReported, gen);
        ::close(fds[0]);

        PrefStore s;
        ASSERT_EQ(s.Load(dir.str()), PrefStore::LoadSource::Main) << "round " << round;
        std::int32_t onDisk = GenerationOf(s);
        ASSERT_NE(onDisk, -1) << "torn state in round " << round;
        // Flushed generations are never lost; at most one more may have landed unreported.
        ASSERT_GE(onDisk, lastReported) << "round " << round;
        ASSERT_LE(onDisk, lastReported + 1) << "round " << round;
        // The backup, once there is one, is always a whole generation too.
        if (std::filesystem::exists(dir / "prefs.json.bak")) {
            ASSERT_TRUE(PrefStore::Parse(PrefsTest::ReadFile(dir / "prefs.json.bak"))) << "round " << round;
        }
    }
    EXPECT_EQ(kills, 80);
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.json.bak"));
}
