// The file-backed preference store: round trips, the file's form, backup and recovery, stale
// temporaries and failed flushes.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include "engine/PrefStore.h"
#include "tests/data/prefs_testutil.h"

using Eng::PrefStore;
using PrefsTest::LogRecorder;
using PrefsTest::ReadFile;
using PrefsTest::ScratchDir;
using PrefsTest::WriteFile;
using Step = PrefStore::FlushStep;
using Source = PrefStore::LoadSource;

namespace {

// Comparing with == would not do: a NaN differs from itself, and -0.0f equals 0.0f.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Values equal kind for kind; floats by bits, so NaN and -0 count.
void ExpectSameValues(const PrefStore::Values& want, const PrefStore::Values& got) {
    // Equal sizes, together with each wanted key being found below, mean that neither side has a
    // key the other lacks. A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_EQ(want.size(), got.size());
    for (const auto& [key, value] : want) {
        auto it = got.find(key);
        ASSERT_NE(it, got.end()) << key;
        // The kinds must agree before the values are compared, since std::get<float> throws when
        // the other side holds an int or a string.
        ASSERT_EQ(value.index(), it->second.index()) << key;
        if (auto* f = std::get_if<float>(&value))
            EXPECT_TRUE(SameBits(*f, std::get<float>(it->second))) << key;
        else
            EXPECT_EQ(value, it->second) << key;
    }
}

// Reads the folder through a second store, so the result shows what is on disk and not what the
// store under test has in memory. Load also tidies the folder: it removes stale temporaries and
// sets unusable files aside. Check for such files before calling this.
PrefStore::Values Contents(const std::string& dir) {
    PrefStore s;
    s.Load(dir);
    return *PrefStore::Parse(s.Serialize());
}

void Generation(PrefStore& s, int gen) {
    s.SetInt("gen", gen);
    s.SetString("text", "generation " + std::to_string(gen));
}

// Gives 0 when the file can't be examined. A file put in place by a rename brings its own inode,
// so an unchanged number shows that no new file took its place.
ino_t Inode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

TEST(PrefStore, RoundTripKeepsEveryKindAndValue) {
    ScratchDir dir;
    PrefStore::Values want = {
        {"int.zero", 0},
        {"int.neg", -1},
        {"int.min", std::numeric_limits<std::int32_t>::min()},
        {"int.max", std::numeric_limits<std::int32_t>::max()},
        {"float.one", 1.0f},  // must come back a float, not the int 1
        {"float.tenth", 0.1f},
        {"float.negzero", -0.0f},
        {"float.denormal", std::numeric_limits<float>::denorm_min()},
        {"float.max", std::numeric_limits<float>::max()},
        {"float.lowest", std::numeric_limits<float>::lowest()},
        {"float.nan", std::numeric_limits<float>::quiet_NaN()},
        {"float.inf", std::numeric_limits<float>::infinity()},
        {"float.-inf", -std::numeric_limits<float>::infinity()},
        {"str.empty", std::string()},
        {"str.unicode", std::string("Français Ελληνικά 日本語 한국어 Русский 🂡🂱")},
        {"str.escapes", std::string("quote\" backslash\\ newline\n tab\t bell\x07 end")},
        {"str.nul", std::string("a\0b", 3)},
        {"str.json", std::string(R"({"float": 1.5})")},  // a string that looks like our float marker
        {"ключ 鍵", std::string("non-ASCII key")},
    };
    {
        PrefStore s;
        EXPECT_EQ(s.Load(dir.str()), Source::Empty);
        // The setter is picked by the kind held in the variant, so 1.0f goes in through SetFloat
        // and 0 through SetInt.
        for (const auto& [k, v] : want) {
            if (auto* i = std::get_if<std::int32_t>(&v)) s.SetInt(k, *i);
            else if (auto* f = std::get_if<float>(&v)) s.SetFloat(k, *f);
            else s.SetString(k, std::get<std::string>(v));
        }
        ASSERT_TRUE(s.Flush());
    }
    PrefStore s;
    EXPECT_EQ(s.Load(dir.str()), Source::Main);
    // Serializing and parsing again yields the whole map, so an extra key would be noticed as well
    // as a missing one.
    ExpectSameValues(want, *PrefStore::Parse(s.Serialize()));
    // The getters don't convert between kinds: asking for a float as an int, or for an int as a
    // float or string, gives nullopt just as a missing key would.
    EXPECT_EQ(s.GetInt("float.one"), std::nullopt);
    EXPECT_EQ(s.GetFloat("float.one"), 1.0f);
    EXPECT_EQ(s.GetFloat("int.zero"), std::nullopt);
    EXPECT_EQ(s.GetString("int.zero"), std::nullopt);
    EXPECT_FALSE(s.IsDirty());
}

TEST(PrefStore, FileHasTheDocumentedForm) {
    ScratchDir dir;
    PrefStore s;
    s.Load(dir.str());
    s.SetInt("i", 7);
    s.SetFloat("f", 0.75f);
    s.SetFloat("n", std::numeric_limits<float>::quiet_NaN());
    s.SetString("s", "x");
    ASSERT_TRUE(s.Flush());
    auto doc = nlohmann::json::parse(ReadFile(dir / "prefs.json"));
    // Both sides are compared as parsed documents, so spacing and key order don't matter. 0.75 is
    // exact in binary; a value such as 0.1f would differ from the double 0.1 once widened.
    EXPECT_EQ(doc, nlohmann::json::parse(
                       R"({"format":1,"values":{"f":{"float":0.75},"i":7,"n":{"float":"nan"},"s":"x"}})"));
    // The comparison above treats 7 and 7.0 as equal, so the integer form needs a check of its
    // own.
    EXPECT_TRUE(doc["values"]["i"].is_number_integer());
}

TEST(PrefStore, InvalidUtf8IsWrittenAsReplacementCharactersNotDropped) {
    ScratchDir dir;
    LogRecorder log;
    {
        PrefStore s;
        s.Load(dir.str());
        // Neither 0xFF nor 0xFE can occur in UTF-8, so each becomes one U+FFFD: two bad bytes, two
        // replacement characters, with the "ok" before them kept.
        s.SetString("bad", "ok\xff\xfe");
        s.SetInt("good", 1);
        ASSERT_TRUE(s.Flush());
    }
    EXPECT_TRUE(log.Has(Eng::Log::Level::Warning, "not valid UTF-8"));
    PrefStore s;
    EXPECT_EQ(s.Load(dir.str()), Source::Main);
    EXPECT_EQ(s.GetString("bad"), "ok\uFFFD\uFFFD");
    EXPECT_EQ(s.GetInt("good"), 1);
}

TEST(PrefStore, FlushWithoutChangesLeavesTheFileAlone) {
    ScratchDir dir;
    PrefStore s;
    s.Load(dir.str());
    s.SetInt("a", 1);
    ASSERT_TRUE(s.Flush());
    ino_t first = Inode(dir / "prefs.json");

    // Storing an equal value or deleting a key that isn't there must not mark the store dirty;
    // otherwise the flush below would reach the failing hook.
    s.SetInt("a", 1);  // same value
    s.DeleteKey("absent");
    EXPECT_FALSE(s.IsDirty());
    s.SetFaultHook([](Step) { return EIO; });  // any disk access would now fail
    EXPECT_TRUE(s.Flush());
    EXPECT_EQ(Inode(dir / "prefs.json"), first);
    // There is no backup yet, because the first flush found no earlier file to keep.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"prefs.json"}));
}

TEST(PrefStore, PreviousGenerationIsKeptAsBackup) {
    ScratchDir dir;
    PrefStore s;
    s.Load(dir.str());
    // The first flush writes only the main file. The second keeps generation 1 as the backup, and
    // the third replaces that with generation 2 while 3 becomes the main file.
    for (int gen = 1; gen <= 3; ++gen) {
        Generation(s, gen);
        ASSERT_TRUE(s.Flush());
    }
    EXPECT_EQ(Contents(dir.str()).at("gen"), PrefStore::Value(3));
    EXPECT_EQ(PrefStore::Parse(ReadFile(dir / "prefs.json.bak"))->at("gen"), PrefStore::Value(2));
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"prefs.json", "prefs.json.bak"}));
}

TEST(PrefStore, CorruptFileIsSetAsideAndTheBackupUsed) {
    ScratchDir dir;
    {
        PrefStore s;
        s.Load(dir.str());
        Generation(s, 1);
        ASSERT_TRUE(s.Flush());
        // A second flush is needed to get a backup at all; it holds generation 1, which is why the
        // recovery below yields 1 and not 2.
        Generation(s, 2);
        ASSERT_TRUE(s.Flush());
    }
    const std::string garbage = "{\"format\":1,\"values\":{\"gen\":2,\"te";  // torn by a bad disk
    WriteFile(dir / "prefs.json", garbage);

    LogRecorder log;
    PrefStore s;
    EXPECT_EQ(s.Load(dir.str()), Source::Backup);
    EXPECT_EQ(s.GetInt("gen"), 1);
    EXPECT_TRUE(log.Has(Eng::Log::Level::Error, "prefs.json is unusable"));
    EXPECT_TRUE(log.Has("restored the preferences from"));
    auto aside = dir.EntriesStartingWith("prefs.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    // The damaged file is moved with its bytes unchanged, so it can still be examined afterwards.
    EXPECT_EQ(ReadFile(dir / aside[0]), garbage);
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json"));

    // The restored contents reach prefs.json at the next flush, with no change needed.
    EXPECT_TRUE(s.IsDirty());
    ASSERT_TRUE(s.Flush());
    EXPECT_EQ(Contents(dir.str()).at("gen"), PrefStore::Value(1));
}

TEST(PrefStore, UnusableFilesWithoutBackupStartEmpty) {
    // Several of these are valid JSON with the wrong shape. The format must be the number 1: a 2,
    // the text "1" or no format at all rejects the whole file, even where the values themselves
    // could be read.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty file", ""},
        {"truncated", R"({"format":1,"values":{"a":1)"},
        {"not an object", "[1,2,3]"},
        {"newer format", R"({"format":2,"values":{"a":1}})"},
        {"format as text", R"({"format":"1","values":{"a":1}})"},
        {"no format", R"({"values":{"a":1}})"},
        {"no values", R"({"format":1})"},
        {"values not an object", R"({"format":1,"values":[1]})"},
        {"binary", std::string("\x00\xff\xfe\x01", 4)},
        {"trailing junk", R"({"format":1,"values":{}} x)"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // Each case gets its own folder, so exactly one file set aside can be expected every time.
        ScratchDir dir;
        WriteFile(dir / "prefs.json", text);
        LogRecorder log;
        PrefStore s;
        EXPECT_EQ(s.Load(dir.str()), Source::Empty);
        EXPECT_EQ(s.Count(), 0u);
        EXPECT_EQ(dir.EntriesStartingWith("prefs.json.corrupt-").size(), 1u);
        EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json"));
        EXPECT_TRUE(log.Has("starting with empty preferences"));
    }
}

TEST(PrefStore, CorruptMainAndBackupAreBothSetAside) {
    ScratchDir dir;
    WriteFile(dir / "prefs.json", "nope");
    WriteFile(dir / "prefs.json.bak", "{");
    LogRecorder log;
    PrefStore s;
    EXPECT_EQ(s.Load(dir.str()), Source::Empty);
    EXPECT_EQ(dir.EntriesStartingWith("prefs.json.corrupt-").size(), 1u);
    // The prefix "prefs.json.corrupt-" doesn't match "prefs.json.bak.corrupt-", so each of the two
    // counts covers one file only.
    EXPECT_EQ(dir.EntriesStartingWith("prefs.json.bak.corrupt-").size(), 1u);
    // Starting over works.
    s.SetInt("a", 1);
    ASSERT_TRUE(s.Flush());
    EXPECT_EQ(Contents(dir.str()).at("a"), PrefStore::Value(1));
}

TEST(PrefStore, ValuesOfUnknownFormAreSkippedAndTheRestKept) {
    ScratchDir dir;
    // Eight entries are refused: the bool, null, array, object, both integers just outside the
    // 32-bit range (2147483647 is the largest that fits, -2147483648 the smallest), the marker
    // with an unknown word and the marker with a second member. A bare 2.5 is accepted as a float.
    WriteFile(dir / "prefs.json", R"({"format":1,"extra":true,"values":{
        "int":5, "str":"s", "bareFloat":2.5,
        "bool":true, "null":null, "array":[1], "object":{"a":1},
        "tooBig":2147483648, "tooSmall":-2147483649, "badFloat":{"float":"big"},
        "floatPlus":{"float":1,"x":2}}})");
    LogRecorder log;
    PrefStore s;
    EXPECT_EQ(s.Load(dir.str()), Source::Main);
    ExpectSameValues({{"int", 5}, {"str", std::string("s")}, {"bareFloat", 2.5f}},
                     *PrefStore::Parse(s.Serialize()));
    EXPECT_TRUE(log.Has("ignored 8 value(s)"));
    // Skipped values don't make the file unusable, so it stays in place and the load still counts
    // as Main.
    EXPECT_TRUE(dir.EntriesStartingWith("prefs.json.corrupt-").empty());
}

TEST(PrefStore, StaleTemporariesAreRemovedAtLoad) {
    ScratchDir dir;
    {
        PrefStore s;
        s.Load(dir.str());
        s.SetInt("a", 1);
        ASSERT_TRUE(s.Flush());
    }
    // Neither leftover is valid JSON, yet the load still succeeds from the main file: temporaries
    // are deleted, not read or set aside.
    WriteFile(dir / "prefs.json.tmp", R"({"format":1,"values":{"a":)");
    WriteFile(dir / "prefs.json.bak.tmp", "half a backup");
    PrefStore s;
    EXPECT_EQ(s.Load(dir.str()), Source::Main);
    EXPECT_EQ(s.GetInt("a"), 1);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"prefs.json"}));
}

TEST(PrefStore, FailedFlushKeepsTheOldFileAndIsRetriedWhole) {
    struct Case {
        Step step;
        int err;
        bool fileHasNewGeneration;  // the step fails after the new file is in place
    };
    // SyncFolder comes after the rename, so its failure leaves generation 2 in prefs.json. The
    // flush still reports failure and the store stays dirty, because the rename is not yet known
    // to be on disk for good.
    const Case cases[] = {
        {Step::OpenTemp, EACCES, false}, {Step::WriteTemp, ENOSPC, false}, {Step::SyncTemp, EIO, false},
        {Step::CloseTemp, EIO, false},   {Step::Rename, EROFS, false},     {Step::SyncFolder, EIO, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        ScratchDir dir;
        PrefStore s;
        s.Load(dir.str());
        Generation(s, 1);
        ASSERT_TRUE(s.Flush());

        Generation(s, 2);
        s.SetInt("only.in.two", 2);
        int calls = 0;
        // The hook runs before the real outcome counts: 0 lets a step proceed, and an errno value
        // makes it fail with that error.
        s.SetFaultHook([&](Step step) {
            ++calls;
            return step == c.step ? c.err : 0;
        });
        LogRecorder log;
        EXPECT_FALSE(s.Flush());
        EXPECT_TRUE(s.IsDirty());
        EXPECT_TRUE(log.Has(Eng::Log::Level::Error, std::strerror(c.err)));
        // This has to come before Contents, whose Load would itself remove a leftover temporary
        // and hide it.
        EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp"));
        EXPECT_EQ(Contents(dir.str()).at("gen"), PrefStore::Value(c.fileHasNewGeneration ? 2 : 1));

        // Nothing else changes; the next flush writes everything.
        s.SetFaultHook({});
        // No setter is called in between: the dirty flag left by the failed flush is what makes
        // this one write.
        EXPECT_TRUE(s.Flush());
        EXPECT_FALSE(s.IsDirty());
        ExpectSameValues(*PrefStore::Parse(s.Serialize()), Contents(dir.str()));
        EXPECT_GT(calls, 0);
    }
}

TEST(PrefStore, FailedBackupDoesNotStopTheFlush) {
    ScratchDir dir;
    PrefStore s;
    s.Load(dir.str());
    Generation(s, 1);
    ASSERT_TRUE(s.Flush());
    Generation(s, 2);
    ASSERT_TRUE(s.Flush());
    Generation(s, 3);
    // Only the backup step fails. The main file still moves from 2 to 3, while the backup keeps
    // generation 1, now two behind but still whole.
    s.SetFaultHook([](Step step) { return step == Step::Backup ? EIO : 0; });
    LogRecorder log;
    EXPECT_TRUE(s.Flush());
    EXPECT_TRUE(log.Has("could not keep the backup"));
    EXPECT_EQ(Contents(dir.str()).at("gen"), PrefStore::Value(3));
    EXPECT_EQ(PrefStore::Parse(ReadFile(dir / "prefs.json.bak"))->at("gen"), PrefStore::Value(1));
}

TEST(PrefStore, VanishedFolderFailsTheFlushUntilItIsBack) {
    ScratchDir dir;
    const std::string data = dir / "data";
    PrefStore s;
    s.Load(data);  // creates the folder
    s.SetInt("a", 1);
    ASSERT_TRUE(s.Flush());

    std::filesystem::remove_all(data);
    s.SetInt("a", 2);
    LogRecorder log;
    // Load creates a missing folder but Flush does not, so flushing fails until the folder exists
    // again. The value 2 stays pending and is written by the later flush without being set again.
    EXPECT_FALSE(s.Flush());
    EXPECT_TRUE(s.IsDirty());
    EXPECT_TRUE(log.Has(Eng::Log::Level::Error, "flush failed"));

    std::filesystem::create_directory(data);
    EXPECT_TRUE(s.Flush());
    EXPECT_EQ(Contents(data).at("a"), PrefStore::Value(2));
}

TEST(PrefStore, StoreWithoutFolderKeepsValuesInMemoryOnly) {
    PrefStore s;
    s.SetString("k", "v");
    // Without a Load there is no folder to write to. Flush then succeeds and clears the dirty
    // flag, so a clean store here doesn't mean that anything is on disk.
    EXPECT_TRUE(s.Flush());
    EXPECT_FALSE(s.IsDirty());
    EXPECT_EQ(s.GetString("k"), "v");
    EXPECT_EQ(s.FilePath(), "");
}
