// KzPlayerPrefs::FlushGroup: the Save calls inside a group (nested or not) reach the disk in the one
// flush the outermost group makes as it closes; a group nobody asked to flush writes nothing.
#include <gtest/gtest.h>

#include "engine/Context.h"
#include "engine/PrefStore.h"
#include "kit/core/KzPlayerPrefs.h"
#include "tests/data/prefs_testutil.h"

using Kz::KzPlayerPrefs;
using PrefsTest::ScratchDir;

namespace {

class FlushGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        Eng::PrefStore::Instance().Load(dir.str());
        Eng::PrefStore::Instance().SetFaultHook([this](Eng::PrefStore::FlushStep step) {
            if (step == Eng::PrefStore::FlushStep::OpenTemp) ++flushes;
            return 0;
        });
    }
    // What a kill would leave: the values on disk.
    std::optional<std::int32_t> OnDisk(const char* key) {
        Eng::PrefStore s;
        s.Load(dir.str());
        return s.GetInt(key);
    }

    ScratchDir dir;
    Eng::Context ctx;
    int flushes = 0;
};

}  // namespace

TEST_F(FlushGroupTest, SavesInsideWaitForTheOutermostGroup) {
    {
        KzPlayerPrefs::FlushGroup outer;
        KzPlayerPrefs::SaveInt("loss", 1);
        {
            KzPlayerPrefs::FlushGroup inner;
            KzPlayerPrefs::SaveInt("state", 2);
            KzPlayerPrefs::Save();
        }
        KzPlayerPrefs::SetInt("table", 3);
        EXPECT_EQ(flushes, 0);
        EXPECT_EQ(OnDisk("loss"), std::nullopt);
        EXPECT_EQ(OnDisk("state"), std::nullopt);
    }
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(OnDisk("loss"), 1);
    EXPECT_EQ(OnDisk("state"), 2);
    EXPECT_EQ(OnDisk("table"), 3);

    // Outside a group every Save flushes again.
    KzPlayerPrefs::SaveInt("loss", 4);
    EXPECT_EQ(flushes, 2);
    EXPECT_EQ(OnDisk("loss"), 4);
}

TEST_F(FlushGroupTest, AGroupWithoutASaveWritesNothing) {
    {
        KzPlayerPrefs::FlushGroup group;
        KzPlayerPrefs::SetInt("music", 1);
    }
    EXPECT_EQ(flushes, 0);
    EXPECT_EQ(OnDisk("music"), std::nullopt) << "a write without a flush stays in memory, as outside a group";
}
