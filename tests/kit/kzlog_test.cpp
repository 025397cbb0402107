// KzLog: the line format and the level switches.
#include <gtest/gtest.h>

#include <regex>

#include "kit/core/KzLog.h"
#include "tests/data/prefs_testutil.h"

using Kz::KzLog;
using PrefsTest::LogRecorder;

namespace {
class KzLogTest : public ::testing::Test {
protected:
    // The switches are static and outlast a test, so they are all turned on again here. Otherwise
    // a test that mutes a level would break the ones that run after it.
    void TearDown() override { KzLog::SetLevels(KzLog::kAllLevels); }
};
}  // namespace

TEST_F(KzLogTest, LineIsLocalTimeTagBlankText) {
    LogRecorder log;
    KzLog::Info("[Kz.Ads]", "Init...AdSdk...");
    ASSERT_EQ(log.Lines().size(), 1u);
    // regex_match has to cover the whole line, so anything before the date or after the text fails
    // too.
    EXPECT_TRUE(std::regex_match(log.Lines()[0].second,
                                 std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} \[Kz\.Ads\] Init\.\.\.AdSdk\.\.\.)")))
        << log.Lines()[0].second;
}

TEST_F(KzLogTest, AllLevelsAreOnUntilSwitched) {
    // All four switches together, one bit each.
    EXPECT_EQ(KzLog::Levels(), 15);
    LogRecorder log;
    KzLog::Debug("[T]", "d");
    KzLog::Info("[T]", "i");
    KzLog::Warning("[T]", "w");
    KzLog::Error("[T]", "e");
    ASSERT_EQ(log.Lines().size(), 4u);
    EXPECT_EQ(log.Lines()[2].first, Eng::Log::Level::Warning);
    EXPECT_EQ(log.Lines()[3].first, Eng::Log::Level::Error);
}

TEST_F(KzLogTest, OnlySwitchedOnLevelsAreWritten) {
    struct Case {
        int flags;
        const char* written;  // d i w e, in call order
    };
    const Case cases[] = {
        {0, ""},
        {KzLog::Enable_Debug, "d"},
        {KzLog::Enable_Info | KzLog::Enable_Error, "ie"},
        {KzLog::Enable_Warning | KzLog::Enable_Error, "we"},
        {KzLog::kAllLevels, "diwe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        KzLog::SetLevels(c.flags);
        // A new recorder per case keeps the lines of earlier cases out of the result.
        LogRecorder log;
        KzLog::Debug("[T]", "d");
        KzLog::Info("[T]", "i");
        KzLog::Warning("[T]", "w");
        KzLog::Error("[T]", "e");
        std::string got;
        // Each message is a single letter at the end of its line, so the last characters spell
        // which levels got through: Info with Error gives "ie".
        for (auto& [level, line] : log.Lines()) got += line.back();
        EXPECT_EQ(got, c.written);
    }
}
