// The statistics table (the all-games column over both difficulties, reset on yes only) and the
// theme list (previews, lock and in-use marks, applying an unlocked theme once).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "data/DataStatistics.h"
#include "data/DataThemeList.h"
#include "data/MsgType.h"
#include "data/PrefsKey.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "kit/core/KzPlayerPrefs.h"
#include "play/QuTools.h"
#include "table/Card.h"
#include "tests/ui/screen_fixture.h"
#include "data/MsgType.h"
#include "ui/UIMessageBox.h"
#include "ui/UIStatistics.h"
#include "ui/UIStatisticsItem.h"
#include "ui/UITheme.h"
#include "ui/UIThemeItem.h"

namespace ScreenTest {
namespace {

using Quen::SuitStatistics;
using Quen::UIStatistics;
using Quen::UIStatisticsItem;
using Quen::UITheme;
using Strings = std::vector<std::string>;

// The argument order differs from the order Column returns: here score comes before time, there
// time comes before score. Keep that in mind when adding a row to the table below.
SuitStatistics Record(int difficulty, int played, int won, int bestSteps, int bestScore, int bestTime, int total) {
    SuitStatistics s;
    s.difficulty = difficulty;
    s.gamePlayed = played;
    s.gameWin = won;
    s.bestSteps = bestSteps;
    s.bestScore = bestScore;
    s.bestTime = bestTime;
    s.totalScore = total;
    return s;
}

// Lists the texts as played, won, win rate, best steps, best time, best score, total. The tests
// index into this order, so [0] is games played and [4] is the best time; moving an entry changes
// what those checks read.
Strings Column(const UIStatisticsItem& c) {
    return {c.gameTimeText->GetText(), c.winText->GetText(),       c.winRateText->GetText(),
            c.bestStepText->GetText(), c.bestTimeText->GetText(),   c.bestScoreText->GetText(),
            c.totalScoreText->GetText()};
}

class StatisticsTest : public ScreenFixture {
protected:
    // Both records are stored before the view is shown, so what it displays on opening comes from
    // them. The 0.4 s lets the opening run before a test reads or taps.
    UIStatistics* Open(const SuitStatistics& one, const SuitStatistics& three) {
        auto& stats = Quen::ProfileStatistics();
        stats.statisticsDict[1] = one;
        stats.statisticsDict[3] = three;
        ui_->Show("UIStatistics");
        StepSeconds(0.4f);
        return View<UIStatistics>();
    }
    // Answers the reset question with the box's yes or no button.
    void Answer(bool yes) {
        // Looked up by template name as well as class, because UIMessageBox also serves other
        // templates such as UIMessageBoxOK.
        auto* box = View<Quen::UIMessageBox>("UIMessageBoxYN");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->contentText->GetText(), Quen::I18NManager::Instance().Localize("statistice.resetConfirm"));
        Tap(yes ? box->okButton : box->cancelButton);
        StepSeconds(0.6f);
    }
};

// Played, won and total are summed over both difficulties, the rate is worked out from those sums,
// and each best is the better of the two records.
TEST_F(StatisticsTest, AllGamesColumnCombinesBothDifficulties) {
    const struct {
        const char* name;
        SuitStatistics one, three;
        // Second row: 3 + 1 games and 1 + 1 wins give 2 / 4 = 50.0%, the fewer steps are 120, the
        // shorter time is 250 s = 04:10, the higher score is 1200 and the total is 900 + 1200 =
        // 2100. Third row: 1 / 6 gives 16.7%, and the zeros of the first record must not win as
        // smallest steps or time.
        Strings all;
    } cases[] = {
        {"nothing played", Record(1, 0, 0, 0, 0, 0, 0), Record(3, 0, 0, 0, 0, 0, 0), {"0", "0", "0%", "0", "00:00", "0", "0"}},
        {"rate over both", Record(1, 3, 1, 120, 900, 300, 900), Record(3, 1, 1, 150, 1200, 250, 1200),
         {"4", "2", "50.0%", "120", "04:10", "1200", "2100"}},
        {"a best of 0 is no best", Record(1, 2, 0, 0, 0, 0, 0), Record(3, 4, 1, 95, 640, 95, 640),
         {"6", "1", "16.7%", "95", "01:35", "640", "640"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UIStatistics* view = Open(c.one, c.three);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(Column(*view->all), c.all);
        // The single-difficulty columns are only sampled, one cell each, to show that each is fed
        // from its own record.
        EXPECT_EQ(Column(*view->draw1)[0], std::to_string(c.one.gamePlayed));
        EXPECT_EQ(Column(*view->draw3)[4], Quen::QuTools::TimeString(c.three.bestTime));
        // Closing between rows makes the next Open a real opening with the new records.
        ui_->Close();
        StepSeconds(0.4f);
    }
}

TEST_F(StatisticsTest, ResetClearsBothDifficultiesOnlyOnYes) {
    UIStatistics* view = Open(Record(1, 5, 2, 110, 800, 200, 1500), Record(3, 2, 1, 130, 700, 260, 700));
    Tap(view->resetButton);
    // The question box needs time to open before Answer looks for it.
    StepSeconds(0.4f);
    Answer(false);
    EXPECT_EQ(Quen::ProfileStatistics().Get(1)->gamePlayed, 5);
    // 5 + 2 games: neither the stored records nor the displayed sum changed after a no.
    EXPECT_EQ(Column(*view->all)[0], "7");

    Tap(view->resetButton);
    StepSeconds(0.4f);
    Answer(true);
    // The expected records keep their difficulty number: a reset zeroes the counts and bests, not
    // the key they belong to.
    EXPECT_EQ(*Quen::ProfileStatistics().Get(1), Record(1, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(*Quen::ProfileStatistics().Get(3), Record(3, 0, 0, 0, 0, 0, 0));
    // The view was not reopened, so it has to refresh its own texts after the reset.
    EXPECT_EQ(Column(*view->all), (Strings{"0", "0", "0%", "0", "00:00", "0", "0"}));
    EXPECT_TRUE(IsOpen("UIStatistics"));
}

class ThemeTest : public ScreenFixture {
protected:
    UITheme* Open() {
        ui_->Show("UITheme");
        StepSeconds(0.4f);
        return View<UITheme>();
    }
    // Reads the node's own switch, not its parents', and treats a null node as not shown.
    static bool Shown(Eng::Node* n) { return n && n->ActiveSelf(); }
};

TEST_F(ThemeTest, EntriesPreviewEachThemeWithItsLockAndInUseMarks) {
    UITheme* view = Open();
    ASSERT_NE(view, nullptr);
    const auto& list = Quen::ProfileThemeList().themeList;
    // Equal sizes together with the lookup by id below mean one entry for each theme.
    ASSERT_EQ(view->itemDict.size(), list.size());
    for (const Quen::DataTheme& theme : list) {
        SCOPED_TRACE(theme.id);
        Quen::UIThemeItem* item = view->itemDict.at(theme.id);
        EXPECT_EQ(item->GetNode()->Name(), std::to_string(theme.id));
        EXPECT_EQ(item->bgImage->GetSprite().name, theme.thumbnail);
        EXPECT_EQ(item->cardBackImage->GetSprite().name, theme.cardBg);
        ASSERT_NE(item->card, nullptr);
        // Rank and colour are the same for every entry; only the style follows the theme.
        EXPECT_EQ(item->card->Rank, 13);
        EXPECT_EQ(item->card->Color, 1);
        EXPECT_EQ(item->card->Style, theme.cardStyle);
        EXPECT_TRUE(item->card->IsUp());
        EXPECT_EQ(Shown(item->GetNode()->Find("Lock")), !theme.IsUnlocked());
        EXPECT_EQ(Shown(item->inUsedGo), theme.id == 1);
    }
    // A fresh player has won nothing: the first theme that needs wins says how many.
    auto* lockText = view->itemDict.at(3)->GetNode()->Find("Lock/Text")->GetComponent<Eng::Text>();
    EXPECT_EQ(lockText->GetText(), "Win 3 games");
}

TEST_F(ThemeTest, AnUnlockedThemeIsAppliedOnceAndALockedOneNotAtAll) {
    // Listening starts before the view opens, and the reference keeps growing with later messages,
    // so the size check further down covers the later taps too.
    Strings& heard = Listen({Quen::MsgType::UI_Backdrop_Changed});
    UITheme* view = Open();
    Tap(view->itemDict.at(2));
    EXPECT_EQ(heard, Strings{Quen::MsgType::UI_Backdrop_Changed});
    EXPECT_EQ(Quen::ProfileThemeList().selectId, 2);
    // The fallback is 1, so reading 2 proves that the choice was really stored.
    EXPECT_EQ(Kz::KzPlayerPrefs::GetInt(Quen::PrefsKey::Setting_ThemeId, 1), 2);
    EXPECT_TRUE(Shown(view->itemDict.at(2)->inUsedGo));
    EXPECT_FALSE(Shown(view->itemDict.at(1)->inUsedGo));

    Tap(view->itemDict.at(2));  // already in use
    Tap(view->itemDict.at(3));  // locked
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(Quen::ProfileThemeList().selectId, 2);
    EXPECT_EQ(view->currentSelectedId, 2);

    // Reopened, the marks still follow the stored choice.
    ui_->Close();
    StepSeconds(0.4f);
    Open();
    // The pointer from the first Open is still used here, which relies on the manager keeping and
    // reusing a closed view.
    EXPECT_TRUE(Shown(view->itemDict.at(2)->inUsedGo));
}

TEST_F(ThemeTest, AMissingPreviewPictureIsLoggedAndLeftEmpty) {
    // The temporary stream closes at the end of the statement, so the one-entry list is complete
    // on disk before the view opens.
    std::ofstream(assets_ / "Theme" / "theme.json")
        << R"([{"id": 1, "thumbnail": "no_such_picture", "gameBg": "bg_1", "cardBg": "card_back_1",
                "cardStyle": 1, "state": 0, "win": 0, "inUse": false, "sort": 1}])";
    UITheme* view = Open();
    ASSERT_EQ(view->itemDict.size(), 1u);
    EXPECT_FALSE(view->itemDict.at(1)->bgImage->GetSprite().Valid());
    // One missing picture must not spoil the rest of the entry.
    EXPECT_TRUE(view->itemDict.at(1)->cardBackImage->GetSprite().Valid());
    const auto lines = Eng::Log::TakeCaptured();
    // The line is matched whole, so its wording and punctuation are part of what is tested.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "图片名:no_such_picture; 在图集中找不到"), lines.end());
}

}  // namespace
}  // namespace ScreenTest
