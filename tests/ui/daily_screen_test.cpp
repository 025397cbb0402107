// The daily calendar: which days it offers (today and before, back to the first start's month),
// how it pages, where a month's first day sits in each language's week, what it shows of solved
// days, and that play deals the chosen day while the start box only opens it.
#include <chrono>
#include <optional>

#include "data/DailyCalendar.h"
#include "data/DataDaily.h"
#include "data/MsgType.h"
#include "data/PlayerManager.h"
#include "data/PrefsKey.h"
#include "engine/Text.h"
#include "kit/core/KzPlayerPrefs.h"
#include "services/WallClock.h"
#include "table/KitSeam.h"
#include "tests/ui/screen_fixture.h"
#include "ui/UIDaily.h"

namespace ScreenTest {
namespace {

using Quen::DailyDate;
using Quen::UIDaily;

// Feeds the calendar from outside, through the wall clock, the stored first month and the score
// record, and reads the result back by node name, through the view's getters or from the messages
// sent. Each test moves the clock before the screen opens, so no result hangs on the day the tests
// run.
class DailyScreenTest : public ScreenFixture {
protected:
    // The wall clock moved to that local day.
    void SetToday(int y, int m, int d) {
        Svc::WallClock& clock = Svc::Clock();
        // The clock moves by a difference in seconds: from 8 to 10 February it is 2 * 86400 =
        // 172800. A target before the current day gives a negative step.
        clock.Advance((Svc::LocalDate{y, m, d}.DayNumber() - clock.Today().DayNumber()) * 86400);
    }
    UIDaily* Open() {
        ui_->Show("UIDaily");
        StepSeconds(0.5f);
        return View<UIDaily>();
    }
    // Searches at any depth; a day that is not offered has no such node, so the result can be
    // null, as for Day11 below.
    Eng::Node* Cell(const std::string& name) { return View<UIDaily>()->node().FindDeep(name); }
    std::string TextOf(const char* path) {
        Eng::Node* n = View<UIDaily>()->node().Find(path);
        auto* t = n ? n->GetComponent<Eng::Text>() : nullptr;
        // A wrong path or a node without a text gives "(none)", so the comparison fails with a
        // readable value instead of a null access.
        return t ? t->GetText() : "(none)";
    }
    Quen::DataDaily& Daily() { return Quen::PlayerManager::Instance().GetDataDaily(); }
};

TEST_F(DailyScreenTest, OffersTodayAndEarlierDaysAndPagesBetweenTheFirstMonthAndToday) {
    // The month is stored as year * 100 + month, so 202412 is December 2024, the month where
    // paging back stops.
    Kz::KzPlayerPrefs::SaveInt(Quen::PrefsKey::Player_Daily_FirstMonth, 202412);
    SetToday(2025, 2, 10);
    UIDaily* v = Open();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(TextOf("Panel/MonthBar/Month"), "February 2025");
    EXPECT_EQ(v->SelectedDay(), 10);
    for (int d = 1; d <= 10; ++d) {
        Eng::Node* c = Cell("Day" + std::to_string(d));
        ASSERT_NE(c, nullptr) << d;
        EXPECT_TRUE(c->GetComponent<Eng::Button>()->IsInteractable()) << d;
    }
    EXPECT_EQ(Cell("Day11"), nullptr);  // tomorrow cannot be chosen
    // Selecting by code is refused as well, not just left without a cell to tap.
    EXPECT_FALSE(v->Select(11));
    EXPECT_FALSE(v->nextButton->IsInteractable());
    EXPECT_FALSE(v->ShowNextMonth());

    // January: every day can be played; a month shown opens on its last unsolved day.
    Daily().SetTodayScore(2025, 1, 31, 640);
    // The 31st was solved just above, before the month is shown, so January has to open on the
    // 30th.
    Tap(v->prevButton);
    EXPECT_EQ(TextOf("Panel/MonthBar/Month"), "January 2025");
    EXPECT_NE(Cell("Day31"), nullptr);
    EXPECT_EQ(v->SelectedDay(), 30);
    EXPECT_TRUE(v->nextButton->IsInteractable());
    // Across the year to the first start's month, and no further.
    Tap(v->prevButton);
    EXPECT_EQ(TextOf("Panel/MonthBar/Month"), "December 2024");
    EXPECT_FALSE(v->prevButton->IsInteractable());
    EXPECT_FALSE(v->ShowPreviousMonth());
    EXPECT_EQ(v->ShownMonth(), (DailyDate{2024, 12, 1}));
    // The shared daily data follows the month on screen, not the month of today.
    EXPECT_EQ(Daily().showingYear, 2024);
    EXPECT_EQ(Daily().showingMonth, 12);
    // Two steps lead from December through January to February; the third is refused because
    // February holds today. No February day is solved, so the selection lands on the 10th again.
    EXPECT_TRUE(v->ShowNextMonth());
    EXPECT_TRUE(v->ShowNextMonth());
    EXPECT_EQ(v->SelectedDay(), 10);
    EXPECT_FALSE(v->ShowNextMonth());
}

TEST_F(DailyScreenTest, TheFirstOfTheMonthSitsUnderItsWeekdayInEachLanguagesWeek) {
    SetToday(2025, 3, 12);  // 1 March 2025 is a Saturday
    struct Case {
        const char* language;
        int column;
        const char* firstHeader;
    };
    // Saturday is column 6 in a week that starts on Sunday (English, Japanese) and column 5 in one
    // that starts on Monday (French, Russian).
    const Case cases[] = {{"English", 6, "S"}, {"French", 5, "L"}, {"Russian", 5, "Пн"}, {"Japanese", 6, "日"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Quen::I18NManager::Instance().SetLanguage(c.language);
        Open();
        Eng::Node* first = Cell("Day1");
        ASSERT_NE(first, nullptr);
        // The column comes from the sibling index, so the places before the 1st must be nodes too:
        // in English six of them precede Day1, and 6 % 7 = 6 in row 6 / 7 = 0.
        EXPECT_EQ(first->GetSiblingIndex() % 7, c.column);
        EXPECT_EQ(first->GetSiblingIndex() / 7, 0);
        EXPECT_EQ(TextOf("Panel/Weekdays/W0"), c.firstHeader);
        // Closing here gives each language a fresh opening instead of a switch under an open
        // calendar.
        ui_->Close();
        StepSeconds(0.5f);
    }
}

TEST_F(DailyScreenTest, SolvedDaysWearACrownAndTheCountsFollowTheRecord) {
    Kz::KzPlayerPrefs::SaveInt(Quen::PrefsKey::Player_Daily_FirstMonth, 202501);
    SetToday(2025, 2, 10);
    Daily().SetTodayScore(2025, 2, 3, 800);
    Daily().SetTodayScore(2025, 2, 7, 650);
    Daily().SetTodayScore(2025, 1, 5, 700);
    UIDaily* v = Open();
    for (int d = 1; d <= 10; ++d) {
        Eng::Node* crown = Cell("Day" + std::to_string(d))->Find("Crown");
        // Only the two solved February days have the crown; the ring marks today, solved or not.
        EXPECT_EQ(crown->ActiveSelf(), d == 3 || d == 7) << d;
        EXPECT_EQ(Cell("Day" + std::to_string(d))->Find("Ring")->ActiveSelf(), d == 10) << d;
    }
    // The month's count is set against all 28 days, not the ten on offer, while the crowns add
    // January's solved day: 2 + 1 = 3.
    EXPECT_EQ(TextOf("Panel/Summary/Month/Value"), "2 / 28");
    EXPECT_EQ(TextOf("Panel/Summary/Crowns/Value"), "3");
    Tap(Cell("Day3"));
    EXPECT_EQ(v->SelectedDay(), 3);
    EXPECT_EQ(TextOf("Panel/Selected/Status"), "Solved · Score 800");
    EXPECT_EQ(TextOf("Panel/PlayButton/Label"), "Play Again");
    // The disc marks the selection, so it has to leave Day10 when Day3 is tapped.
    EXPECT_TRUE(Cell("Day3")->Find("Disc")->ActiveSelf());
    EXPECT_FALSE(Cell("Day10")->Find("Disc")->ActiveSelf());
    Tap(Cell("Day4"));
    EXPECT_EQ(TextOf("Panel/Selected/Status"), "Not solved yet");
    EXPECT_EQ(TextOf("Panel/PlayButton/Label"), "Play");
    Tap(v->prevButton);
    EXPECT_EQ(TextOf("Panel/Summary/Month/Value"), "1 / 31");
}

TEST_F(DailyScreenTest, PlayDealsTheChosenDayAfterTheAdRulesAndCloses) {
    SetToday(2025, 2, 10);
    int interstitials = 0;
    Quen::KitSeam::Instance().showInterstitial = [&] { ++interstitials; };
    std::vector<DailyDate> dealt;
    Quen::EventManager::Instance().AddListener(Quen::MsgType::UI_Menu_NewDailyGame, [&](const Quen::Message& m) {
        // The message carries a DateTime, turned back into a calendar day to compare; a message
        // without one adds nothing, and the list check then fails.
        if (const Quen::DateTime* t = m.Data<Quen::DateTime>()) dealt.push_back(Quen::DailyCalendar::LocalDay(*t));
    });
    UIDaily* v = Open();
    Tap(Cell("Day5"));
    Tap(v->playButton);
    v->playButton->Press();  // a second tap while it slides away
    // Both presses together may cause one deal and one interstitial.
    EXPECT_EQ(dealt, (std::vector<DailyDate>{{2025, 2, 5}}));
    EXPECT_EQ(interstitials, 1);
    StepSeconds(0.5f);
    EXPECT_FALSE(IsOpen("UIDaily"));
}

TEST_F(DailyScreenTest, TheStartBoxsDailyButtonOpensTheCalendarAndDealsNothing) {
    SetToday(2025, 2, 10);
    // The three messages that could start a game are recorded, so an empty list at the end shows
    // that nothing was dealt.
    std::vector<std::string>& heard = Listen({Quen::MsgType::UI_Menu_NewGame, Quen::MsgType::UI_Menu_NewDailyGame,
                             Quen::MsgType::UI_Menu_NewWinableGame});
    logic_->state = Quen::GameState::Playing;
    ui_->Show("UIStartGameBox");
    StepSeconds(0.3f);
    auto* box = View<Quen::UIStartGameBox>();
    EXPECT_TRUE(box->dailyTipGo->ActiveSelf());  // today is still to solve
    Tap(box->dailyButton);
    StepSeconds(0.8f);
    EXPECT_TRUE(IsOpen("UIDaily"));
    EXPECT_FALSE(IsOpen("UIStartGameBox"));
    EXPECT_TRUE(heard.empty());

    ui_->Close();
    StepSeconds(0.5f);
    Daily().SetTodayScore(2025, 2, 10, 900);
    ui_->Show("UIStartGameBox");
    StepSeconds(0.3f);
    // The pointer is from the first opening, so this check relies on the box being the same object
    // when shown again.
    EXPECT_FALSE(box->dailyTipGo->ActiveSelf());
}

}  // namespace
}  // namespace ScreenTest

