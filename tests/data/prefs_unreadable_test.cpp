// Preference files the store cannot read (no permission, a directory or a pipe in their place)
// hold the player's data all the same: they are set aside, never rotated into the backup or
// written over, and the store goes on working. Permissions only bind ordinary users, so these
// cases run as one (see unprivileged.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sys/stat.h>

#include "engine/PrefStore.h"
#include "tests/data/prefs_testutil.h"
#include "tests/data/unprivileged.h"

using Eng::PrefStore;
using PrefsTest::ReadFile;
using PrefsTest::ScratchDir;
using PrefsTest::WriteFile;
using Source = PrefStore::LoadSource;
using TestSupport::Checks;
namespace fs = std::filesystem;

namespace {

void Generation(PrefStore& s, int gen) {
    s.SetInt("gen", gen);
    s.SetString("Player_Statistics", "{\"wins\":" + std::to_string(gen * 11) + "}");
}

// Two flushed generations: prefs.json holds 2, prefs.json.bak holds 1.
void TwoGenerations(const std::string& dir) {
    PrefStore s;
    s.Load(dir);
    Generation(s, 1);
    s.Flush();
    Generation(s, 2);
    s.Flush();
}

// Every regular file in `dir` and in its subfolders, made readable, by contents.
std::multimap<std::string, std::string> EverythingOnDisk(const std::string& dir) {
    std::multimap<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); ++it) {
        fs::permissions(it->path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
        if (it->is_regular_file(ec)) out.emplace(ReadFile(it->path().string()), it->path().string());
    }
    return out;
}

enum class Break { MainNoAccess, BackupNoAccess, BothNoAccess, MainIsFolder, MainIsPipe };

struct Case {
    const char* name;
    Break what;
    Source source;   // what the store loads from
    int gen;         // the generation it then holds (0: none)
};

}  // namespace

TEST(PrefStoreUnreadable, UnreadableFilesAreSetAsideAndSurviveLaterFlushes) {
    const Case cases[] = {
        {"prefs.json without permissions", Break::MainNoAccess, Source::Backup, 1},
        {"prefs.json.bak without permissions", Break::BackupNoAccess, Source::Main, 2},
        {"both without permissions", Break::BothNoAccess, Source::Empty, 0},
        {"a folder named prefs.json", Break::MainIsFolder, Source::Backup, 1},
        {"a pipe named prefs.json", Break::MainIsPipe, Source::Backup, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        TestSupport::OpenUpForUnprivileged(dir.str());
        std::string failures = TestSupport::AsUnprivilegedUser([&](Checks& check) {
            PrefsTest::LogRecorder quiet;
            TwoGenerations(dir.str());
            const std::string mainPath = dir / "prefs.json";
            const std::string bakPath = dir / "prefs.json.bak";
            // What the player has, wherever it must be found again.
            std::vector<std::string> kept;
            switch (c.what) {
                case Break::MainNoAccess:
                    kept = {ReadFile(mainPath)};
                    ::chmod(mainPath.c_str(), 0);
                    break;
                case Break::BackupNoAccess:
                    kept = {ReadFile(bakPath)};
                    ::chmod(bakPath.c_str(), 0);
                    break;
                case Break::BothNoAccess:
                    kept = {ReadFile(mainPath), ReadFile(bakPath)};
                    ::chmod(mainPath.c_str(), 0);
                    ::chmod(bakPath.c_str(), 0);
                    break;
                case Break::MainIsFolder:
                    fs::remove(mainPath);
                    fs::create_directory(mainPath);
                    kept = {"something the player keeps"};
                    WriteFile(mainPath + "/inside.txt", kept[0]);
                    break;
                case Break::MainIsPipe:
                    fs::remove(mainPath);
                    check.Expect(::mkfifo(mainPath.c_str(), 0600) == 0, "mkfifo failed");
                    break;
            }
            {
                PrefStore s;
                Source source = s.Load(dir.str());
                check.Expect(source == c.source, "loaded from source " + std::to_string(int(source)));
                check.Expect(s.GetInt("gen").value_or(0) == c.gen, "holds generation " +
                                                                       std::to_string(s.GetInt("gen").value_or(0)));
                // The store keeps working: values are kept in memory and flushed, more than once,
                // so the backup is rotated at least once after the load.
                for (int gen = 3; gen <= 5; ++gen) {
                    Generation(s, gen);
                    check.Expect(s.GetInt("gen") == gen, "value not kept in memory");
                    check.Expect(s.Flush(), "flush " + std::to_string(gen) + " failed");
                }
            }
            // A restart reads what was flushed, and flushes again.
            {
                PrefStore s;
                check.Expect(s.Load(dir.str()) == Source::Main, "restart did not load prefs.json");
                check.Expect(s.GetInt("gen") == 5, "restart lost the flushed values");
                Generation(s, 6);
                check.Expect(s.Flush(), "flush after the restart failed");
            }
            if (c.what == Break::MainIsPipe) {
                bool pipeKept = false;
                for (const auto& e : fs::directory_iterator(dir.str()))
                    pipeKept |= e.path().filename().string().rfind("prefs.json.", 0) == 0 && e.is_fifo();
                check.Expect(pipeKept, "the pipe was not set aside");
            }
            auto disk = EverythingOnDisk(dir.str());
            for (const std::string& bytes : kept)
                check.Expect(disk.count(bytes) > 0, "the player's file is gone: " + bytes);
        });
        EXPECT_EQ(failures, "");
    }
}

// When an unusable prefs.json cannot even be renamed, no flush replaces it: each attempt fails
// with one error line, the values stay in memory, and the first attempt after the rename works
// again writes them.
TEST(PrefStoreUnreadable, FileThatCannotBeSetAsideIsNeverWrittenOver) {
    struct Held {
        const char* name;
        bool folder;  // a folder in prefs.json's place, else a file that does not parse
        const char* aside;
    };
    const Held cases[] = {
        {"folder", true, "prefs.json.unreadable-"},
        {"corrupt file", false, "prefs.json.corrupt-"},
    };
    for (const Held& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        TwoGenerations(dir.str());
        const std::string mainPath = dir / "prefs.json";
        const std::string bakBytes = ReadFile(dir / "prefs.json.bak");
        const std::string heldBytes = "{\"format\":1,\"values\":{\"gen\":2,";
        fs::remove(mainPath);
        if (c.folder) {
            fs::create_directory(mainPath);
            WriteFile(mainPath + "/inside.txt", heldBytes);
        } else {
            WriteFile(mainPath, heldBytes);
        }
        const std::string heldFile = c.folder ? mainPath + "/inside.txt" : mainPath;

        PrefsTest::LogRecorder log;
        PrefStore s;
        s.SetFaultHook([](PrefStore::FlushStep step) { return step == PrefStore::FlushStep::SetAside ? EBUSY : 0; });
        EXPECT_EQ(s.Load(dir.str()), Source::Backup);
        EXPECT_TRUE(log.Has(Eng::Log::Level::Error, "it will not be written over"));
        for (int gen = 3; gen <= 5; ++gen) {
            Generation(s, gen);
            log.Clear();
            EXPECT_FALSE(s.Flush());
            EXPECT_EQ(s.GetInt("gen"), gen);
            EXPECT_TRUE(s.IsDirty());
            EXPECT_EQ(log.Count(Eng::Log::Level::Error), 1u) << log.Dump();
            EXPECT_TRUE(log.Has(Eng::Log::Level::Error, "not writing")) << log.Dump();
        }
        EXPECT_EQ(ReadFile(heldFile), heldBytes);
        EXPECT_EQ(ReadFile(dir / "prefs.json.bak"), bakBytes);
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"prefs.json", "prefs.json.bak"}));

        // The rename works again: the held file goes aside and the memory contents are written.
        s.SetFaultHook({});
        EXPECT_TRUE(s.Flush());
        auto aside = dir.EntriesStartingWith(c.aside);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFile(c.folder ? dir / (aside[0] + "/inside.txt") : dir / aside[0]), heldBytes);
        EXPECT_EQ(ReadFile(dir / "prefs.json.bak"), bakBytes);
        PrefStore again;
        EXPECT_EQ(again.Load(dir.str()), Source::Main);
        EXPECT_EQ(again.GetInt("gen"), 5);
    }
}

// An unreadable backup that cannot be renamed is kept in place: flushes of prefs.json go on
// without rotating a new backup over it.
TEST(PrefStoreUnreadable, BackupThatCannotBeSetAsideIsNotRotated) {
    ScratchDir dir;
    TwoGenerations(dir.str());
    const std::string bakPath = dir / "prefs.json.bak";
    fs::remove(bakPath);
    fs::create_directory(bakPath);
    WriteFile(bakPath + "/inside.txt", "kept");

    PrefsTest::LogRecorder log;
    PrefStore s;
    s.SetFaultHook([](PrefStore::FlushStep step) { return step == PrefStore::FlushStep::SetAside ? EBUSY : 0; });
    EXPECT_EQ(s.Load(dir.str()), Source::Main);
    for (int gen = 3; gen <= 4; ++gen) {
        Generation(s, gen);
        log.Clear();
        EXPECT_TRUE(s.Flush());
        EXPECT_TRUE(log.Has(Eng::Log::Level::Warning, "no new backup")) << log.Dump();
        EXPECT_EQ(ReadFile(bakPath + "/inside.txt"), "kept");
    }
    EXPECT_EQ(PrefStore::Parse(ReadFile(dir / "prefs.json"))->at("gen"), PrefStore::Value(4));

    s.SetFaultHook({});
    Generation(s, 5);
    EXPECT_TRUE(s.Flush());
    auto aside = dir.EntriesStartingWith("prefs.json.bak.unreadable-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(dir / (aside[0] + "/inside.txt")), "kept");
    EXPECT_EQ(PrefStore::Parse(ReadFile(bakPath))->at("gen"), PrefStore::Value(4));
}
