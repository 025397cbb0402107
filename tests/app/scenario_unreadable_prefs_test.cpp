// The real program with a data folder whose preference files it cannot read: it starts, plays and
// quits normally, and the player's files are still on disk afterwards, across restarts. Runs as an
// ordinary user, for whom file permissions apply (see unprivileged.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>

#include "tests/app/GameRunner.h"
#include "tests/data/unprivileged.h"

using TestSupport::Checks;
using TestSupport::FreshDir;
using TestSupport::RunGame;
namespace fs = std::filesystem;

namespace {

// The contents of every regular file under `dir`, made readable first.
std::set<std::string> EverythingOnDisk(const fs::path& dir) {
    std::set<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); ++it) {
        fs::permissions(it->path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
        if (it->is_regular_file(ec)) out.insert(TestSupport::ReadFile(it->path()));
    }
    return out;
}

std::string Tail(const std::string& s) { return s.substr(s.size() > 3000 ? s.size() - 3000 : 0); }

}  // namespace

TEST(ScenarioUnreadablePrefs, GameRunsAndKeepsFilesItCannotRead) {
    enum class Break { MainNoAccess, BothNoAccess, MainIsFolder };
    const std::pair<const char*, Break> cases[] = {
        {"prefs.json without permissions", Break::MainNoAccess},
        {"both files without permissions", Break::BothNoAccess},
        {"a folder named prefs.json", Break::MainIsFolder},
    };
    for (const auto& [name, what] : cases) {
        SCOPED_TRACE(name);
        const fs::path dir = FreshDir("unreadable-prefs");
        TestSupport::OpenUpForUnprivileged(dir.string());
        std::string failures = TestSupport::AsUnprivilegedUser([&, what = what](Checks& check) {
            // A player with some history: a few games and a setting of their own.
            auto first = RunGame(dir, "settle\nnewgame\nsettle\nstock\nsettle\npref Setting_AutoHint 1\nquit\n");
            check.Expect(first.exitCode == 0, "first run failed: " + Tail(first.err));
            const fs::path mainPath = dir / "prefs.json";
            const fs::path bakPath = dir / "prefs.json.bak";
            std::vector<std::string> kept;
            switch (what) {
                case Break::MainNoAccess:
                    kept = {TestSupport::ReadFile(mainPath)};
                    ::chmod(mainPath.c_str(), 0);
                    break;
                case Break::BothNoAccess:
                    kept = {TestSupport::ReadFile(mainPath), TestSupport::ReadFile(bakPath)};
                    ::chmod(mainPath.c_str(), 0);
                    ::chmod(bakPath.c_str(), 0);
                    break;
                case Break::MainIsFolder:
                    kept = {TestSupport::ReadFile(mainPath)};
                    fs::remove(mainPath);
                    fs::create_directory(mainPath);
                    std::ofstream(mainPath / "prefs.json") << kept[0];
                    break;
            }
            for (const std::string& bytes : kept) check.Expect(!bytes.empty(), "the first run left no file");

            // Two more runs, each playing and flushing: the game keeps going and writes afresh.
            for (int run = 2; run <= 3; ++run) {
                auto r = RunGame(dir, "settle\nnewgame\nsettle\nstock\nsettle\npause\nresume\ndump\nquit\n");
                check.Expect(r.exitCode == 0, "run " + std::to_string(run) + " failed: " + Tail(r.err));
                check.Expect(r.dumps.size() == 1 && r.dumps[0]["state"] != 0,
                             "run " + std::to_string(run) + " has no game in progress");
                if (run == 2) check.Expect(r.err.find("could not read") != std::string::npos, "the files were readable");
            }
            check.Expect(fs::is_regular_file(mainPath), "no prefs.json was written");
            auto disk = EverythingOnDisk(dir);
            for (const std::string& bytes : kept)
                check.Expect(disk.count(bytes) > 0, "the player's file is gone: " + bytes.substr(0, 200));
        });
        EXPECT_EQ(failures, "");
        fs::remove_all(dir);
    }
}
