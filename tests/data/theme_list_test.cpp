// Themes: the shipped list, unlocks by total wins on both sides of each threshold, the stored
// keys and their flush, and the fallbacks for a missing list or unusable stored ids.
#include <gtest/gtest.h>

#include <set>

#include "data/DataThemeList.h"
#include "data/PrefsKey.h"
#include "engine/Context.h"
#include "engine/PrefStore.h"
#include "engine/Resources.h"
#include "kit/core/KzPlayerPrefs.h"
#include "tests/data/prefs_testutil.h"

using Kz::KzPlayerPrefs;
using Quen::DataTheme;
using Quen::DataThemeList;
using Quen::PrefsKey;

namespace {

// Checks how DataThemeList turns a theme list, the stored selection and a total of wins into open
// themes, a current theme and the pictures to draw. Most tests feed the small kThemes list to
// LoadFromText, while two call Load, which reads through Resources and needs its root set first.
// Stored keys must be in place before loading, since that is when the list picks them up. An
// AppRun that ends without a flush acts as a kill, and a second one on the same scratch folder
// shows what reached the disk.
struct AppRun {
    explicit AppRun(const std::string& dir) { Eng::PrefStore::Instance().Load(dir); }
    Eng::Context ctx;
};

// Listed out of display order; theme 3 is locked for good (state 1).
const std::string kThemes =
    R"([{"id":2,"thumbnail":"t2","gameBg":"bg2","cardBg":"back2","cardStyle":2,"state":2,"win":10,"sort":20},)"
    R"({"id":1,"thumbnail":"t1","gameBg":"bg1","cardBg":"back1","cardStyle":1,"state":0,"win":0,"sort":10},)"
    R"({"id":4,"thumbnail":"t4","gameBg":"bg4","cardBg":"back4","cardStyle":1,"state":2,"win":0,"sort":40},)"
    R"({"id":3,"thumbnail":"t3","gameBg":"bg3","cardBg":"back3","cardStyle":2,"state":1,"win":0,"sort":30}])";

// Ids come back in list order, which after a load is the order of `sort`. In kThemes `sort` rises
// with the id, so the expected lists below are ascending.
std::vector<std::int32_t> Unlocked(const DataThemeList& list) {
    std::vector<std::int32_t> ids;
    for (const auto& t : list.themeList)
        if (t.IsUnlocked()) ids.push_back(t.id);
    return ids;
}

class ThemeTest : public ::testing::Test {
protected:
    PrefsTest::ScratchDir dir;
    PrefsTest::LogRecorder log;
};

}  // namespace

TEST_F(ThemeTest, ThemeRecordRoundTripsInDeclarationOrder) {
    DataTheme t{7, "bg_1", "bg_1", "card_back_7", 2, 2, 75, true, 7, "#0B1A38CC"};
    // ordered_json keeps members in the order they were added; the plain json type would sort them
    // by name and the text comparison would fail.
    const std::string text = nlohmann::ordered_json(t).dump();
    EXPECT_EQ(text, R"({"id":7,"thumbnail":"bg_1","gameBg":"bg_1","cardBg":"card_back_7","cardStyle":2,)"
                    R"("state":2,"win":75,"inUse":true,"sort":7,"barColor":"#0B1A38CC"})");
    EXPECT_EQ(nlohmann::ordered_json::parse(text).get<DataTheme>(), t);
}

TEST_F(ThemeTest, ShippedListUsesTheGeneratedPicturesAndUnlocksByWins) {
    AppRun run(dir.str());
    auto& res = Eng::Single<Eng::Resources>();
    // The root has to be set before Load, which finds the list through Resources.
    res.SetRoot(SOL_ASSETS_DIR);
    DataThemeList list;
    list.Load(0);
    ASSERT_GE(list.themeList.size(), 6u);
    std::set<std::int32_t> ids;
    // Starts at the lowest value so that the first theme passes; equal `sort` values are accepted
    // too.
    std::int32_t lastSort = INT32_MIN;
    for (const auto& t : list.themeList) {
        SCOPED_TRACE(t.id);
        EXPECT_TRUE(ids.insert(t.id).second) << "duplicate id";
        EXPECT_GE(t.sort, lastSort);
        lastSort = t.sort;
        EXPECT_TRUE(t.cardStyle == 1 || t.cardStyle == 2);
        // State 1 is kept out of the shipped list because wins never open it, and the check with a
        // million wins at the end expects every theme to be open.
        EXPECT_TRUE(t.state == 0 || t.state == 2);
        for (const std::string& picture :
             {"Texture/Bg/" + t.gameBg, "Texture/bg_thumbnail/" + t.thumbnail, "Texture/Card/" + t.cardBg})
            EXPECT_TRUE(res.Resolve(picture, Eng::Resources::PictureExtensions())) << picture;
    }
    // A fresh install: theme 1 in use, only the free themes open.
    ASSERT_NE(list.GetCurrentTheme(), nullptr);
    EXPECT_EQ(list.GetCurrentTheme()->id, 1);
    EXPECT_TRUE(list.GetTheme(1)->IsUnlocked());
    const auto freeThemes = Unlocked(list);
    EXPECT_GE(freeThemes.size(), 2u);
    // At least one shipped theme must still be locked at zero wins, otherwise there would be
    // nothing to earn.
    EXPECT_LT(freeThemes.size(), list.themeList.size());

    DataThemeList veteran;
    veteran.Load(1000000);
    EXPECT_EQ(Unlocked(veteran).size(), list.themeList.size());
}

TEST_F(ThemeTest, LoadSortsAndMarksTheSelectedTheme) {
    AppRun run(dir.str());
    // Set before the list is loaded, because loading is what marks the selected theme.
    KzPlayerPrefs::SetInt(PrefsKey::Setting_ThemeId, 4);
    DataThemeList list;
    list.LoadFromText(kThemes, 0);
    std::vector<std::int32_t> order;
    for (const auto& t : list.themeList) order.push_back(t.id);
    // The text lists the themes as 2, 1, 4, 3; their `sort` values 10, 20, 30 and 40 put them in
    // this order.
    EXPECT_EQ(order, (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(list.selectId, 4);
    EXPECT_EQ(list.GetCurrentTheme()->id, 4);
    EXPECT_FALSE(list.GetTheme(1)->inUse);
    EXPECT_EQ(list.GetCardStyle(), 1);
    EXPECT_EQ(list.GetGameBg(), "bg4");
    EXPECT_EQ(list.GetCardBg(), "back4");
    EXPECT_EQ(list.GetTheme(9), nullptr);
    EXPECT_TRUE(log.Has("tempList: 4"));
}

// Paired cases on both sides of the threshold; state 1 never opens.
TEST_F(ThemeTest, WinsUnlockAtTheThresholdOnly) {
    struct Case {
        std::int32_t totalWin;
        std::vector<std::int32_t> unlocked;
    };
    // Theme 2 needs 10 wins, so 9 leaves it shut and exactly 10 opens it. Theme 4 has the same
    // state with a threshold of 0 and is open from the start. Theme 3 also has a threshold of 0,
    // but its state keeps it shut at any total.
    const Case cases[] = {
        {0, {1, 4}}, {9, {1, 4}}, {10, {1, 2, 4}}, {11, {1, 2, 4}}, {100000, {1, 2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.totalWin);
        AppRun run(dir.str());
        DataThemeList list;
        list.LoadFromText(kThemes, c.totalWin);
        EXPECT_EQ(Unlocked(list), c.unlocked);
        EXPECT_FALSE(KzPlayerPrefs::HasKey(PrefsKey::Setting_ThemeUnLockIds));  // loading stores nothing
    }
}

TEST_F(ThemeTest, AWinsUnlockIsKeptByTheNextSaveEvenAfterAStatisticsReset) {
    {
        AppRun run(dir.str());
        DataThemeList list;
        list.LoadFromText(kThemes, 10);
        list.Save();
        // The stored list holds each open theme, including 1 and 4, which would be open without
        // it.
        EXPECT_EQ(KzPlayerPrefs::GetString(PrefsKey::Setting_ThemeUnLockIds), "[1,2,4]");
        // A clean store right after Save shows that Save flushed, which is why the ids outlive the
        // kill.
        EXPECT_FALSE(Eng::PrefStore::Instance().IsDirty());
    }  // killed
    AppRun run(dir.str());
    DataThemeList list;
    list.LoadFromText(kThemes, 0);  // statistics reset since
    // Zero wins are below theme 2's threshold of 10, so only the stored ids can have opened it.
    EXPECT_EQ(Unlocked(list), (std::vector<std::int32_t>{1, 2, 4}));
}

TEST_F(ThemeTest, SelectingStoresBothKeysWithAFlush) {
    {
        AppRun run(dir.str());
        DataThemeList list;
        list.LoadFromText(kThemes, 10);
        // Selecting stores the unlocked ids along with the selection. Theme 2 is open here only
        // through the 10 wins, and the second run loads with 0.
        list.Selected(2);
        EXPECT_FALSE(Eng::PrefStore::Instance().IsDirty());
        EXPECT_EQ(list.GetCurrentTheme()->id, 2);
        EXPECT_FALSE(list.GetTheme(1)->inUse);
    }  // killed
    AppRun run(dir.str());
    EXPECT_EQ(KzPlayerPrefs::GetInt(PrefsKey::Setting_ThemeId), 2);
    EXPECT_EQ(KzPlayerPrefs::GetString(PrefsKey::Setting_ThemeUnLockIds), "[1,2,4]");
    DataThemeList list;
    list.LoadFromText(kThemes, 0);
    EXPECT_EQ(list.GetCurrentTheme()->id, 2);
    EXPECT_EQ(list.GetCardStyle(), 2);
}

TEST_F(ThemeTest, UnlockOpensALockedThemeAndIgnoresAnUnknownId) {
    AppRun run(dir.str());
    DataThemeList list;
    list.LoadFromText(kThemes, 0);
    // An explicit unlock opens even a state 1 theme, which no number of wins can do. Theme 2 stays
    // shut, so the stored ids skip it.
    list.Unlock(3);
    EXPECT_TRUE(list.GetTheme(3)->IsUnlocked());
    EXPECT_EQ(KzPlayerPrefs::GetString(PrefsKey::Setting_ThemeUnLockIds), "[1,3,4]");
    EXPECT_FALSE(Eng::PrefStore::Instance().IsDirty());
    // An unknown id only logs a warning and must leave the stored list unchanged.
    list.Unlock(99);
    EXPECT_TRUE(log.Has(Eng::Log::Level::Warning, "no theme 99"));
    EXPECT_EQ(KzPlayerPrefs::GetString(PrefsKey::Setting_ThemeUnLockIds), "[1,3,4]");
}

TEST_F(ThemeTest, ASelectedIdOfNoThemeFallsBackToTheFirst) {
    AppRun run(dir.str());
    KzPlayerPrefs::SetInt(PrefsKey::Setting_ThemeId, 42);
    DataThemeList list;
    list.LoadFromText(kThemes, 0);
    // The fallback is made when the current theme is asked for: no theme gets marked as in use,
    // yet GetCurrentTheme returns the first in display order.
    for (const auto& t : list.themeList) EXPECT_FALSE(t.inUse) << t.id;
    EXPECT_EQ(list.GetCurrentTheme()->id, 1);
    EXPECT_EQ(list.GetGameBg(), "bg1");
}

TEST_F(ThemeTest, NoListMeansNothingToDraw) {
    // In turn: no text at all, an empty text, a cut-off array, an object instead of an array, and
    // an id given as a string.
    const std::optional<std::string> cases[] = {std::nullopt, "", "[{\"id\":1,", "{\"id\":1}", "[{\"id\":\"1\"}]"};
    for (const auto& text : cases) {
        SCOPED_TRACE(text.value_or("<missing>"));
        AppRun run(dir.str());
        // A selection is stored on purpose: without a usable list, selectId must still end up as 1
        // and not as this 3.
        KzPlayerPrefs::SetInt(PrefsKey::Setting_ThemeId, 3);
        DataThemeList list;
        list.LoadFromText(text, 50);
        EXPECT_TRUE(list.themeList.empty());
        EXPECT_EQ(list.selectId, 1);
        EXPECT_EQ(list.GetCurrentTheme(), nullptr);
        EXPECT_EQ(list.GetCardStyle(), DataThemeList::kDefaultCardStyle);
        EXPECT_EQ(list.GetGameBg(), "");
        EXPECT_EQ(list.GetCardBg(), "");
    }
}

TEST_F(ThemeTest, AMissingResourceIsLogged) {
    AppRun run(dir.str());
    // Points the resources at the empty scratch folder, so the read itself fails, not the parsing.
    Eng::Single<Eng::Resources>().SetRoot(dir.str());  // no Theme folder
    DataThemeList list;
    list.Load(0);
    EXPECT_TRUE(list.themeList.empty());
    EXPECT_TRUE(log.Has(Eng::Log::Level::Warning, "ReadTextFile not find Theme/theme"));
}

TEST_F(ThemeTest, UnusableStoredIdsAreLoggedAndReadAsNone) {
    // The last text is well-formed JSON, but 9999999999 is above 2147483647, the largest 32-bit
    // id.
    for (const char* stored : {"[1,", "{\"a\":1}", "[\"2\"]", "[2,9999999999]"}) {
        SCOPED_TRACE(stored);
        AppRun run(dir.str());
        KzPlayerPrefs::SetString(PrefsKey::Setting_ThemeUnLockIds, stored);
        log.Clear();
        DataThemeList list;
        // Ten wins open theme 2 by themselves, so the expected ids hold without any help from the
        // stored text.
        list.LoadFromText(kThemes, 10);
        EXPECT_EQ(Unlocked(list), (std::vector<std::int32_t>{1, 2, 4}));  // the wins rule still applies
        EXPECT_TRUE(log.Has(Eng::Log::Level::Warning, "Setting_ThemeUnLockIds")) << log.Dump();
    }
}

TEST_F(ThemeTest, AWinUnlocksWhatItsTotalReachesAndStoresItWithoutAFlush) {
    {
        AppRun run(dir.str());
        DataThemeList list;
        list.LoadFromText(kThemes, 9);
        // Flushes whatever is pending, so that a dirty store at the end of the steps can only come
        // from UnlockByWins.
        KzPlayerPrefs::Save();
        struct Step {
            std::int32_t totalWin;
            // Only the step that crosses a threshold reports a theme. At 11 wins theme 2 is
            // already open, so it is not reported a second time.
            std::vector<std::int32_t> newlyUnlocked;
        } steps[] = {{9, {}}, {10, {2}}, {11, {}}, {100000, {}}};  // theme 3 (state 1) never opens
        for (const Step& s : steps) {
            SCOPED_TRACE(s.totalWin);
            std::vector<std::int32_t> ids;
            for (const DataTheme& t : list.UnlockByWins(s.totalWin)) ids.push_back(t.id);
            EXPECT_EQ(ids, s.newlyUnlocked);
            // Checked at this step only, because the next one opens theme 2 and creates the key.
            if (s.totalWin == 9) {
                EXPECT_FALSE(KzPlayerPrefs::HasKey(PrefsKey::Setting_ThemeUnLockIds)) << "nothing new, nothing stored";
            }
        }
        EXPECT_EQ(Unlocked(list), (std::vector<std::int32_t>{1, 2, 4}));
        EXPECT_EQ(KzPlayerPrefs::GetString(PrefsKey::Setting_ThemeUnLockIds), "[1,2,4]");
        EXPECT_TRUE(Eng::PrefStore::Instance().IsDirty()) << "the win's own flush writes it";
        // Stands in for the flush that the win flow makes after the unlock; without it the ids
        // would be lost with this run.
        KzPlayerPrefs::Save();
    }  // killed after the win's flush
    AppRun run(dir.str());
    DataThemeList list;
    list.LoadFromText(kThemes, 0);  // statistics reset since
    EXPECT_EQ(Unlocked(list), (std::vector<std::int32_t>{1, 2, 4}));
}
