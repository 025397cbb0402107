#pragma once
// UIDaily is the daily challenge screen: a month calendar with every solved day crowned and today
// ringed, the month's count of solved days against its length, the crowns ever won, and arrows
// that page between months, back to the month of the first start and no further than today's. A
// tap on today or an earlier day selects it; the play button deals that day's deal from the deal
// library as a daily game (message UI_Menu_NewDailyGame with the day's date). Days after today
// cannot be chosen.
//
// "Today" is the wall clock's local date (the simulated clock in headless runs). The month shown
// is the daily record's showingYear/showingMonth; every opening starts at today's month.
//
// A sliding dialog like the statistics; the back key closes it. Day cells are named "Day<n>" while
// they hold a day that can be played ("Cell<i>" otherwise), so `press UIDaily.Day12` reaches them.
// Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/DailyCalendar.h"
#include "ui/UIDialog.h"

namespace Eng {
class Button;
class Image;
class Node;
class Text;
}  // namespace Eng

namespace Quen {

class DataDaily;

class UIDaily : public UIDialog {
public:
    static constexpr std::string_view kViewName = Templates::kUIDaily;
    // The children it needs (checked by every build of its template).
    static constexpr std::string_view kParts[] = {
        "Mask",
        "Panel",
        "Panel/TopBar/CloseButton",
        "Panel/TopBar/Title",
        "Panel/MonthBar/PrevButton",
        "Panel/MonthBar/NextButton",
        "Panel/MonthBar/Month",
        "Panel/Weekdays",
        "Panel/Grid",
        "Panel/Summary/Month/Value",
        "Panel/Summary/Month/Bar/Fill",
        "Panel/Summary/Crowns/Value",
        "Panel/Selected/Date",
        "Panel/Selected/Status",
        "Panel/PlayButton",
        "Panel/PlayButton/Label",
    };
    static constexpr int kCells = 42;  // six weeks

    Eng::Button* prevButton = nullptr;  // "Panel/MonthBar/PrevButton"
    Eng::Button* nextButton = nullptr;  // "Panel/MonthBar/NextButton"
    Eng::Button* playButton = nullptr;  // "Panel/PlayButton"

    void Init() override;
    void Refresh() override;
    void Layout() override;
    void Active() override;
    void OnClose() override { closing_ = true; }

    // Paging; false (nothing changes) at the first month or at today's month.
    bool ShowPreviousMonth();
    bool ShowNextMonth();
    // Selects a day of the month shown; false for a day that cannot be played.
    bool Select(int32_t day);
    // Deals the selected day and closes the screen.
    void OnPlay();

    DailyDate Today() const { return today_; }
    DailyDate FirstMonth() const { return first_; }
    DailyDate ShownMonth() const;
    // The selected day of the month shown (0: none).
    int32_t SelectedDay() const { return selected_; }
    // Today or earlier, and not before the first month.
    bool IsPlayable(const DailyDate& date) const;

    // The title of a month ("December 2026") and a day ("December 25"; "December 25, 2026" with
    // the year) in the current language.
    static std::string MonthTitle(int32_t year, int32_t month);
    static std::string DayTitle(const DailyDate& date, bool withYear);

private:
    struct Cell {
        Eng::Node* node = nullptr;
        Eng::Button* button = nullptr;
        Eng::Node* ring = nullptr;   // today
        Eng::Node* disc = nullptr;   // selected
        Eng::Node* crown = nullptr;  // solved
        Eng::Image* crownImage = nullptr;
        Eng::Text* number = nullptr;
        int32_t day = 0;  // 0: a blank cell
    };

    // Reads today's date and the first month from the clock and the record.
    void ReadToday();
    void ShowMonth(const DailyDate& month);
    // The day a month opens on: today in today's month, else its last unsolved day, else its last.
    int32_t DefaultDay(const DailyDate& month);
    void FillCells();
    void SizeCell(Cell& c, bool solved);
    void FillSummary();
    void FillSelection();
    void FillWeekdays();
    int32_t WeekStart() const;

    DataDaily* daily_ = nullptr;
    DailyDate today_{};
    DailyDate first_{};
    int32_t selected_ = 0;
    bool closing_ = false;
    std::array<Cell, kCells> cells_{};
    std::array<Eng::Text*, 7> weekdays_{};
    Eng::Text* monthTitle_ = nullptr;
    Eng::Text* monthValue_ = nullptr;
    Eng::Node* monthFill_ = nullptr;
    Eng::Text* crownValue_ = nullptr;
    Eng::Text* selectedDate_ = nullptr;
    Eng::Text* selectedStatus_ = nullptr;
    Eng::Text* playLabel_ = nullptr;
    float fillWidth_ = 0;  // the progress bar's full width
};

}  // namespace Quen
