// QuTools: clock text, text files, list minimum, drag threshold and frame rate, tagged lookup.
#include <gtest/gtest.h>

#include <climits>

#include "engine/Component.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "play/QuTools.h"
#include "tests/data/prefs_testutil.h"

using Quen::QuTools;
using PrefsTest::LogRecorder;

// Hours appear only when they are not zero, and each part keeps the sign of the time because C++
// division truncates toward zero: -61 splits into -1 minute and -1 second. INT_MAX is 596523 hours
// with 847 seconds left, which is 14:07; INT_MIN leaves 848, hence -14:-08 without overflow.
TEST(QuTools, TimeString) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "00:00"},          {1, "00:01"},           {59, "00:59"},         {60, "01:00"},
        {61, "01:01"},         {3599, "59:59"},        {3600, "01:00:00"},    {3661, "01:01:01"},
        {86399, "23:59:59"},   {360000, "100:00:00"},  {-61, "-01:-01"},      {-3599, "-59:-59"},
        {-3600, "-01:00:00"},  {INT_MAX, "596523:14:07"}, {INT_MIN, "-596523:-14:-08"},
    };
    for (auto [time, text] : cases) EXPECT_EQ(QuTools::TimeString(time), text) << time;
}

// Only the three-byte UTF-8 mark at the start is dropped. Line ends, multibyte text, zero bytes
// and bytes that are not valid UTF-8 come back unchanged.
TEST(QuTools, LoadTextFile) {
    PrefsTest::ScratchDir dir;
    PrefsTest::WriteFile(dir / "bom.txt", "\xEF\xBB\xBF" "T:0-1-2,M:14\r\n日本\n");
    // The length 4 is given because a plain literal would end at the zero byte and store only "a".
    PrefsTest::WriteFile(dir / "plain.txt", std::string("a\0b\xff", 4));
    PrefsTest::WriteFile(dir / "empty.txt", "");
    EXPECT_EQ(QuTools::LoadTextFile(dir / "bom.txt"), "T:0-1-2,M:14\r\n日本\n");
    EXPECT_EQ(QuTools::LoadTextFile(dir / "plain.txt"), std::string("a\0b\xff", 4));
    // An empty file is a successful read, so it gives an empty string and not nullopt.
    EXPECT_EQ(QuTools::LoadTextFile(dir / "empty.txt"), "");

    LogRecorder log;
    // An empty path fails silently, while a path that can't be found fails with an error naming
    // the file.
    EXPECT_EQ(QuTools::LoadTextFile(""), std::nullopt);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(QuTools::LoadTextFile(dir / "klondlike_1.txt"), std::nullopt);
    EXPECT_TRUE(log.Has(Eng::Log::Level::Error, "klondlike_1.txt"));
    EXPECT_EQ(QuTools::LoadTextFile(dir.str()), std::nullopt);  // a folder
}

TEST(QuTools, MinAtIntList) {
    const std::pair<std::vector<std::int32_t>, std::int32_t> cases[] = {
        {{7}, 7}, {{3, 1, 2}, 1}, {{1, 1, 5}, 1}, {{4, 9, -2}, -2}, {{INT_MAX, INT_MIN, 0}, INT_MIN},
    };
    for (const auto& [list, min] : cases) EXPECT_EQ(QuTools::MinAtIntList(list), min);
    LogRecorder log;
    // The 0 for an empty list could also be a real minimum, so the logged error is what tells the
    // two apart.
    EXPECT_EQ(QuTools::MinAtIntList({}), 0);
    EXPECT_TRUE(log.Has(Eng::Log::Level::Error, "empty"));
}

// Rounds up, not to the nearest: 161 / 10 is 16.1 and gives 17. A density of -5 gives -0.5, which
// rounds up to 0, so this input yields no negative threshold.
TEST(QuTools, DragThresholdIsTheDensityOverTenRoundedUp) {
    const std::pair<float, std::int32_t> cases[] = {
        {160, 16}, {161, 17}, {420, 42}, {0, 0}, {1, 1}, {159.5f, 16}, {-5, 0},
    };
    for (auto [dpi, px] : cases) EXPECT_EQ(QuTools::DragThresholdForDpi(dpi), px) << dpi;
}

TEST(QuTools, SetDragThresholdAndFrameRateConfiguresTheEngine) {
    Eng::Context ctx;
    auto& engine = Eng::Single<Eng::Engine>();
    engine.GetScreen().SetSimulatedDpi(161);
    // Starts from another rate, so that the 60 read back must come from the call under test.
    engine.GetScreen().SetTargetFrameRate(30);
    LogRecorder log;
    QuTools::SetDragThresholdAndFrameRate(60);
    EXPECT_EQ(engine.GetScreen().TargetFrameRate(), 60);
    EXPECT_EQ(engine.GetInput().DragThreshold(), 17.0f);
    EXPECT_TRUE(log.Has("pi: 161 ,threshold : 17"));
}

namespace {
// Two empty but distinct types, so the lookup can fail on the component's type alone while the tag
// matches.
struct LevelDb : Eng::Component {};
struct Music : Eng::Component {};
}  // namespace

TEST(QuTools, GetComponentWithTag) {
    Eng::Context ctx;
    auto& root = Eng::Single<Eng::Engine>().Root();
    Eng::Node* holder = root.CreateChild("LevelDB");
    // The tag differs from the node's name, so a lookup by name would not find this node.
    holder->SetTag("LevelDBManager");
    LevelDb* db = holder->AddComponent<LevelDb>();
    Eng::Node* bg = root.CreateChild("Bg");
    bg->SetTag("GameBgMusic");

    EXPECT_EQ(QuTools::GetComponentWithTag<LevelDb>("LevelDBManager"), db);
    EXPECT_EQ(QuTools::GetComponentWithTag<Music>("LevelDBManager"), nullptr);  // no such component
    // This node carries the tag but no component at all, which must also end in null.
    EXPECT_EQ(QuTools::GetComponentWithTag<Music>("GameBgMusic"), nullptr);
    EXPECT_EQ(QuTools::GetComponentWithTag<LevelDb>("NoSuchTag"), nullptr);
}
