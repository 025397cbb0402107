// KzPlayerPrefs over the context's store: booleans, Set vs Save, JSON records.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/Context.h"
#include "engine/PrefStore.h"
#include "kit/core/KzJson.h"
#include "kit/core/KzPlayerPrefs.h"
#include "tests/data/prefs_testutil.h"

using Kz::KzPlayerPrefs;
using PrefsTest::LogRecorder;
using PrefsTest::ScratchDir;

namespace {

// The defaults matter: a member missing from the stored text must come back with the value given
// here.
struct RateRecord {
    int year = 0;
    std::string day = "none";
    bool rated = false;
    std::vector<int> shows;
};
// Names the fields for the JSON conversion, in the order of the struct. The round trip test
// compares the exact text, so a changed order or name shows up there.
KZ_JSON_RECORD(RateRecord, year, day, rated, shows)

class KzPlayerPrefsTest : public ::testing::Test {
protected:
    // The fixture members already exist when SetUp runs, so this loads the scratch directory into
    // the store of ctx, and later flushes go there.
    void SetUp() override { Eng::PrefStore::Instance().Load(dir.str()); }

    // What a fresh start would find on disk.
    std::unique_ptr<Eng::PrefStore> Reloaded() {
        // A second store reads the files by itself and shares no memory with the one under test.
        // Values that were set but not flushed are therefore missing from it.
        auto s = std::make_unique<Eng::PrefStore>();
        s->Load(dir.str());
        return s;
    }

    // Declared before ctx so that it is destroyed after it, and the directory outlives the store
    // that uses it.
    ScratchDir dir;
    Eng::Context ctx;
};

}  // namespace

TEST_F(KzPlayerPrefsTest, GetBoolIsTrueOnlyForOne) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        bool def;
        bool expected;
    };
    // An empty optional means no stored value, the one kind of case here where the default
    // decides. A stored 2 or -1 reads as false even with a default of true.
    const Case cases[] = {
        {"one", 1, false, true},       {"zero", 0, true, false},           {"two", 2, true, false},
        {"minus one", -1, true, false}, {"absent, true default", {}, true, true},
        {"absent, false default", {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the value of the case before, which the absent cases would otherwise read.
        KzPlayerPrefs::DeleteKey("b");
        if (c.stored) KzPlayerPrefs::SetInt("b", *c.stored);
        EXPECT_EQ(KzPlayerPrefs::GetBool("b", c.def), c.expected);
    }
    // A string under the key is not a stored int: the default decides.
    KzPlayerPrefs::SetString("b", "1");
    EXPECT_TRUE(KzPlayerPrefs::GetBool("b", true));
    EXPECT_FALSE(KzPlayerPrefs::GetBool("b", false));
    KzPlayerPrefs::SetBool("b", true);
    // SetBool replaced the string by the int 1, so the default of 9 is not used.
    EXPECT_EQ(KzPlayerPrefs::GetInt("b", 9), 1);
}

TEST_F(KzPlayerPrefsTest, SetWritesMemorySaveAlsoFlushes) {
    KzPlayerPrefs::SetInt("i", 4);
    KzPlayerPrefs::SetBool("b", true);
    KzPlayerPrefs::SetString("s", "unflushed");
    EXPECT_EQ(KzPlayerPrefs::GetInt("i", 0), 4);
    EXPECT_EQ(KzPlayerPrefs::GetString("s", "d"), "unflushed");
    // The Set calls above changed only memory, so the disk does not have the key yet.
    EXPECT_FALSE(Reloaded()->HasKey("i"));

    KzPlayerPrefs::SaveString("s2", "flushed");  // takes the earlier writes along
    auto disk = Reloaded();
    EXPECT_EQ(disk->GetInt("i"), 4);
    EXPECT_EQ(disk->GetInt("b"), 1);
    EXPECT_EQ(disk->GetString("s2"), "flushed");

    KzPlayerPrefs::SaveInt("i", 5);
    KzPlayerPrefs::SaveBool("b", false);
    EXPECT_EQ(Reloaded()->GetInt("i"), 5);
    // False is written as a stored 0, which differs from a missing key: a later read does not fall
    // back to its default.
    EXPECT_EQ(Reloaded()->GetInt("b"), 0);

    KzPlayerPrefs::DeleteKey("i");
    EXPECT_FALSE(KzPlayerPrefs::HasKey("i"));
    EXPECT_EQ(KzPlayerPrefs::GetInt("i", -7), -7);
    // Carries the deletion to disk, where the 5 saved above still stood.
    KzPlayerPrefs::Save();
    EXPECT_FALSE(Reloaded()->HasKey("i"));
    EXPECT_EQ(KzPlayerPrefs::GetString("absent", "dflt"), "dflt");
}

TEST_F(KzPlayerPrefsTest, JsonRecordRoundTripsAndIsFlushed) {
    LogRecorder log;
    RateRecord r{2025, "03/14/2025", true, {1, 2}};
    KzPlayerPrefs::SaveJsonData("RateCtrlSaveDate", r);
    const std::string text = R"({"year":2025,"day":"03/14/2025","rated":true,"shows":[1,2]})";
    EXPECT_EQ(Reloaded()->GetString("RateCtrlSaveDate"), text);  // fields in declaration order
    EXPECT_TRUE(log.Has("[Kz.Prefs] Save name: RateCtrlSaveDate , value : " + text));

    auto back = KzPlayerPrefs::LoadFromJson<RateRecord>("RateCtrlSaveDate");
    // Stops the test here if there is no record, since the lines below dereference the optional.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->year, 2025);
    EXPECT_EQ(back->day, "03/14/2025");
    EXPECT_TRUE(back->rated);
    EXPECT_EQ(back->shows, (std::vector<int>{1, 2}));
}

TEST_F(KzPlayerPrefsTest, RecordsReadLeniently) {
    // Unknown members are ignored and missing ones keep the field's default.
    KzPlayerPrefs::SetString("r", R"({"day":"x","future":42})");
    auto r = KzPlayerPrefs::LoadFromJson<RateRecord>("r");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->day, "x");
    EXPECT_EQ(r->year, 0);
    EXPECT_FALSE(r->rated);
}

TEST_F(KzPlayerPrefsTest, NoRecordWhenAbsentEmptyOrUnreadable) {
    LogRecorder log;
    EXPECT_FALSE(KzPlayerPrefs::LoadFromJson<RateRecord>("absent"));
    KzPlayerPrefs::SetString("empty", "");
    EXPECT_FALSE(KzPlayerPrefs::LoadFromJson<RateRecord>("empty"));
    // The recorder runs through the whole test, so the two warnings counted at the end both come
    // from the unreadable texts.
    EXPECT_EQ(log.Lines().size(), 0u);  // no record is not a fault

    KzPlayerPrefs::SetString("bad", "{\"year\":");
    EXPECT_FALSE(KzPlayerPrefs::LoadFromJson<RateRecord>("bad"));
    // This is valid JSON with a wrong type for year. The whole record is refused, unlike a missing
    // member, which merely keeps its default.
    KzPlayerPrefs::SetString("wrongType", R"({"year":"soon"})");
    EXPECT_FALSE(KzPlayerPrefs::LoadFromJson<RateRecord>("wrongType"));
    EXPECT_EQ(log.Count(Eng::Log::Level::Warning), 2u);
}

TEST_F(KzPlayerPrefsTest, RecordThatSerializesToNothingLeavesTheKey) {
    // Saved rather than set, so that the old value is on disk and the check there can tell whether
    // the failed save touched it.
    KzPlayerPrefs::SaveString("r", "previous");
    LogRecorder log;
    KzPlayerPrefs::SaveJsonData("r", std::optional<RateRecord>{});  // serializes to nothing
    EXPECT_EQ(KzPlayerPrefs::GetString("r", ""), "previous");
    EXPECT_EQ(Reloaded()->GetString("r"), "previous");
    EXPECT_EQ(log.Count(Eng::Log::Level::Warning), 1u);
    EXPECT_TRUE(log.Has(Eng::Log::Level::Warning, "[Kz.Prefs] Save name: r , ToJson error!"));
}

TEST_F(KzPlayerPrefsTest, RecordTextThatIsNotUtf8IsStoredWithReplacementCharacters) {
    KzPlayerPrefs::SaveJsonData("r", RateRecord{1, "\xff\xfe not UTF-8", false, {}});
    // The bytes FF and FE never occur in UTF-8. Each becomes its own U+FFFD, written EF BF BD, so
    // two bad bytes give two replacement characters.
    const std::string stored = "{\"year\":1,\"day\":\"\xEF\xBF\xBD\xEF\xBF\xBD not UTF-8\",\"rated\":false,\"shows\":[]}";
    EXPECT_EQ(KzPlayerPrefs::GetString("r", ""), stored);
    EXPECT_EQ(Reloaded()->GetString("r"), stored);
    auto back = KzPlayerPrefs::LoadFromJson<RateRecord>("r");
    ASSERT_TRUE(back);
    // The original bytes are lost for good: reading gives the replacements back.
    EXPECT_EQ(back->day, "\xEF\xBF\xBD\xEF\xBF\xBD not UTF-8");
}
