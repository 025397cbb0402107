// Generated input for every stored-record loader of the profile: thousands of mutated and random
// texts. Each load either accepts the text as a record that stores and reads back the same, or
// logs it and falls back to the empty record; it never crashes and never touches another key.
#include <gtest/gtest.h>

#include <random>

#include "data/DataDaily.h"
#include "data/DataGameScore.h"
#include "data/DataStatistics.h"
#include "data/DataThemeList.h"
#include "data/PrefsKey.h"
#include "engine/Context.h"
#include "engine/PrefStore.h"
#include "kit/core/KzPlayerPrefs.h"
#include "tests/data/prefs_testutil.h"

using Kz::KzPlayerPrefs;
using Quen::PrefsKey;

namespace {

// The tests also use this to demand that more than half of the inputs are refused: with 2500
// texts, at least 1251. A gentler Mutator could fail that check without a loader having changed.
constexpr int kTextsPerLoader = 2500;
// SetUp stores this pair and each round reads it back, so a loader that writes to or clears
// unrelated keys is noticed.
const char* const kSentinelKey = "Sentinel";
const char* const kSentinel = "untouched";

// Texts derived from a valid seed: byte edits, cut spans, repeated spans, truncation, and now and
// then pure noise. Deterministic for a given seed.
class Mutator {
public:
    // The engine's sequence is fixed by the C++ standard, but uniform_int_distribution may map it
    // differently in another standard library, so a failing text may not recur on another
    // platform.
    explicit Mutator(std::uint32_t seed) : rng_(seed) {}

    // About one call in twenty ignores the seed text and returns noise. Otherwise one to four
    // edits are applied in turn, each to the result of the one before. The loop stops once the
    // text is empty, since Pick needs at least one position to choose from, so an empty result is
    // possible.
    std::string Next(const std::string& valid) {
        if (Pick(20) == 0) return Noise();
        std::string s = valid;
        int edits = 1 + Pick(4);
        for (int i = 0; i < edits && !s.empty(); ++i) {
            std::size_t at = Pick(s.size());
            switch (Pick(6)) {
                case 0: s.erase(at, 1); break;
                case 1: s.insert(at, 1, Char()); break;
                case 2: s[at] = Char(); break;
                // The span is 1 to 12 bytes but never runs past the end: with three bytes left
                // after the position, it is 1 to 3.
                case 3: s.erase(at, 1 + Pick(std::min<std::size_t>(12, s.size() - at))); break;
                // Copies 1 to 16 bytes from elsewhere in the text; substr shortens the span at the
                // end of the string.
                case 4: s.insert(at, s.substr(Pick(s.size()), 1 + Pick(16))); break;
                case 5: s.resize(at); break;
            }
        }
        return s;
    }

private:
    // Returns 0 to n - 1. n must not be 0, because the unsigned subtraction would wrap to the
    // largest size_t.
    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
    char Char() {
        // Mostly JSON punctuation, digits and the letters of true, false and null, so that many
        // edits stay close to valid syntax. The last bytes are a raw control character and two
        // that don't form valid UTF-8.
        static const std::string alphabet = "{}[]:,\"0123456789-+.eE truefalsnl\\x\x01\xff\xc3";
        return alphabet[Pick(alphabet.size())];
    }
    std::string Noise() {
        // Between 0 and 63 bytes, each with any value from 0 to 255, so zero bytes can occur
        // inside the text.
        std::string s(Pick(64), '\0');
        for (char& c : s) c = static_cast<char>(Pick(256));
        return s;
    }
    std::mt19937 rng_;
};

class ProfileFuzz : public ::testing::Test {
protected:
    void SetUp() override {
        // Leaves the sentinel as the only stored key before each test body starts.
        Eng::PrefStore::Instance().DeleteAll();
        KzPlayerPrefs::SetString(kSentinelKey, kSentinel);
    }
    // Stores `text` under `key` and clears the log: the start of one case.
    void Store(const char* key, const std::string& text) {
        KzPlayerPrefs::SetString(key, text);
        log.Clear();
    }
    // Matches part of a line, and refers to the current case only because Store has just emptied
    // the log.
    bool Warned(const std::string& source) const { return log.Has(Eng::Log::Level::Warning, source); }
    void ExpectSentinel() { EXPECT_EQ(KzPlayerPrefs::GetString(kSentinelKey), kSentinel); }

    Eng::Context ctx;  // a memory-only store
    PrefsTest::LogRecorder log;
    int rejected = 0;
};

}  // namespace

TEST_F(ProfileFuzz, Statistics) {
    Quen::DataStatistics fresh;
    fresh.Reset();
    // Taken before the updates below, so it holds the text of the empty records, which a refused
    // input must be replaced with. The updates then give the seed text values other than zero.
    const std::string freshText = KzPlayerPrefs::GetString(PrefsKey::Player_Statistics);
    fresh.Update(1, true, 120, 4500, 200);
    fresh.Update(3, false, 0, 0, 0);
    const std::string valid = KzPlayerPrefs::GetString(PrefsKey::Player_Statistics);

    Mutator m(1001);
    for (int i = 0; i < kTextsPerLoader; ++i) {
        const std::string text = m.Next(valid);
        SCOPED_TRACE(text);
        Store(PrefsKey::Player_Statistics, text);
        Quen::DataStatistics stats;
        stats.Load();
        // Empty text counts as refused whether or not a warning was logged.
        if (Warned(PrefsKey::Player_Statistics) || text.empty()) {
            ++rejected;
            ASSERT_EQ(KzPlayerPrefs::GetString(PrefsKey::Player_Statistics), freshText);
        } else {
            // Accepted as it stands: exactly difficulties 1 and 3, and stable through a save.
            ASSERT_EQ(KzPlayerPrefs::GetString(PrefsKey::Player_Statistics), text);
            ASSERT_EQ(stats.statisticsDict.size(), 2u);
            // Compares the records rather than the text, because an accepted text may differ from
            // the saved form in spacing or member order.
            stats.Save();
            Quen::DataStatistics again;
            again.Load();
            ASSERT_EQ(again.statisticsDict, stats.statisticsDict);
        }
        ExpectSentinel();
    }
    EXPECT_GT(rejected, kTextsPerLoader / 2);
}

TEST_F(ProfileFuzz, TodaysResults) {
    const std::string valid =
        R"([{"score":900,"step":130,"time":200,"day":"2025-3-7"},{"score":400,"step":95,"time":120,"day":"2025-3-6"}])";
    Mutator m(2002);
    for (int i = 0; i < kTextsPerLoader; ++i) {
        const std::string text = m.Next(valid);
        SCOPED_TRACE(text);
        Store(PrefsKey::Player_GameToday, text);
        Quen::DataGameScore today;
        today.Load();
        ASSERT_EQ(KzPlayerPrefs::GetString(PrefsKey::Player_GameToday), text);  // loading never writes
        if (Warned(PrefsKey::Player_GameToday) || text.empty()) {
            ++rejected;
            ASSERT_TRUE(today.gameResultList.empty());
        } else {
            // Writes the accepted list out and parses it again, so a value that changes on the way
            // through JSON fails here.
            auto back = Kz::KzPlayerPrefs::FromJson<std::vector<Quen::DataScore>>(
                "again", nlohmann::ordered_json(today.gameResultList).dump());
            ASSERT_TRUE(back);
            ASSERT_EQ(*back, today.gameResultList);
        }
        (void)today.GetTodayBestScore();
        ExpectSentinel();
    }
    EXPECT_GT(rejected, kTextsPerLoader / 2);
}

TEST_F(ProfileFuzz, DailyMonth) {
    const std::string key = PrefsKey::DailyMonthKey(2025, 3);
    const std::string valid = "[0,0,0,0,0,0,800,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1200]";
    Mutator m(3003);
    for (int i = 0; i < kTextsPerLoader; ++i) {
        const std::string text = m.Next(valid);
        SCOPED_TRACE(text);
        Store(key.c_str(), text);
        Quen::DataDaily daily;
        daily.Load();
        // Must run before the cache is read: asking for the count is what loads the month into
        // cachedScores, and at() throws for a key that isn't there.
        const std::int32_t count = daily.GetCompleteCount(2025, 3);
        const auto& list = daily.cachedScores.at(key);
        ASSERT_EQ(list.size(), 31u);
        // The longer phrase is needed because a list of the wrong length also logs a warning with
        // this key, yet keeps its scores and belongs in the branch below.
        if (Warned(key + ": stored text is unusable")) {
            ++rejected;
            ASSERT_EQ(count, 0);
            ASSERT_EQ(std::count(list.begin(), list.end(), 0), 31);
        } else if (!text.empty()) {
            // An int32 array: its first 31 entries, padded with zeros.
            auto stored = nlohmann::json::parse(text).get<std::vector<std::int32_t>>();
            stored.resize(31, 0);
            ASSERT_EQ(list, stored);
        }
        // Days count from 1 and the list from 0; a day is solved exactly when its score isn't 0.
        for (int day = 1; day <= 31; ++day) ASSERT_EQ(daily.Solved(2025, 3, day), list[day - 1] != 0);
        ExpectSentinel();
    }
    EXPECT_GT(rejected, kTextsPerLoader / 2);
}

TEST_F(ProfileFuzz, ThemeUnlockIdsAndThemeList) {
    const std::string themes =
        R"([{"id":1,"thumbnail":"bg_1","gameBg":"bg_1","cardBg":"card_back_1","cardStyle":1,"state":0,"win":0,"inUse":false,"sort":1},)"
        R"({"id":2,"thumbnail":"bg_2","gameBg":"bg_2","cardBg":"card_back_2","cardStyle":2,"state":2,"win":10,"inUse":false,"sort":2},)"
        R"({"id":3,"thumbnail":"bg_3","gameBg":"bg_3","cardBg":"card_back_3","cardStyle":1,"state":2,"win":25,"inUse":true,"sort":3}])";
    Mutator m(4004);
    for (int i = 0; i < kTextsPerLoader; ++i) {
        // The stored ids.
        const std::string ids = m.Next("[1,2,3]");
        SCOPED_TRACE(ids);
        Store(PrefsKey::Setting_ThemeUnLockIds, ids);
        Quen::DataThemeList list;
        list.LoadFromText(themes, 0);
        // Damaged ids must not cost any themes: the resource text is intact here, so all three
        // stay in the list.
        ASSERT_EQ(list.themeList.size(), 3u);
        if (Warned(PrefsKey::Setting_ThemeUnLockIds) || ids.empty()) {
            ++rejected;
            // With the ids refused, only theme 1 of the three is open. The count of refusals
            // covers the ids alone, not the resource texts tried below.
            ASSERT_TRUE(list.GetTheme(1)->IsUnlocked());
            ASSERT_FALSE(list.GetTheme(2)->IsUnlocked());
            ASSERT_FALSE(list.GetTheme(3)->IsUnlocked());
        }

        // The resource itself.
        const std::string text = m.Next(themes);
        SCOPED_TRACE(text);
        // Drops what the ids above logged. Those ids are still stored while the damaged resource
        // loads, so the check below looks for the resource's own name.
        log.Clear();
        Quen::DataThemeList fromText;
        fromText.LoadFromText(text, 5);
        if (Warned(Quen::DataThemeList::kResource) || text.empty()) {
            ASSERT_TRUE(fromText.themeList.empty());
            ASSERT_EQ(fromText.GetCurrentTheme(), nullptr);
        } else {
            // Accepted themes are in ascending sort order, with equal values allowed. Starting at
            // 1 also copes with an empty list or a single theme.
            for (std::size_t t = 1; t < fromText.themeList.size(); ++t)
                ASSERT_LE(fromText.themeList[t - 1].sort, fromText.themeList[t].sort);
        }
        (void)fromText.GetCardStyle();
        ExpectSentinel();
    }
    EXPECT_GT(rejected, kTextsPerLoader / 2);
}
