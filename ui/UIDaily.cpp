/*
 * Runs a month calendar in which one day is selected and can be dealt as a game. Init looks up the
 * template's parts once and wires the buttons; Active reads the clock, sets the shown month to
 * today's and selects today; Refresh draws title, arrows, cells, summary and selection from that
 * state. Paging changes the month and refreshes, while Select redraws just the cells and the
 * selection. The shown month lives in the shared DataDaily record, the selected day and the date
 * limits in the dialog, so Active has to set them before the drawing methods have a real date to
 * work from.
 */
#include "ui/UIDaily.h"

#include <algorithm>

#include "data/DataDaily.h"
#include "data/EventManager.h"
#include "data/MsgType.h"
#include "data/PlayerManager.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "services/WallClock.h"
#include "table/KitSeam.h"
#include "table/SoundRes.h"
#include "ui/DialogFit.h"
#include "ui/I18NManager.h"
#include "ui/SoundManager.h"
#include "ui/UIStyle.h"

namespace Quen {

namespace {

using UIStyle::HexColor;

// Day numbers use the ink. On the selected day the number and the crown both change to kOnAccent,
// because they then lie on the disc.
constexpr Eng::Color kInk = HexColor("#2E2A24");
constexpr Eng::Color kOnAccent = HexColor("#FFFFFF");
constexpr Eng::Color kCrown = HexColor("#E59A12");
// Days still to come: the ink faded into the panel, opaque, so that overlapping glyphs stay even.
constexpr Eng::Color kFuture = HexColor("#C4BEB2");
constexpr float kDisabledAlpha = 0.3f;

// Null when either the node or its component is missing. The results are kept as they come, so
// each use tests the pointer first.
Eng::Button* ButtonAt(Eng::Node& root, const char* path) {
    Eng::Node* n = root.Find(path);
    return n ? n->GetComponent<Eng::Button>() : nullptr;
}

Eng::Text* TextAt(Eng::Node& root, const char* path) {
    Eng::Node* n = root.Find(path);
    return n ? n->GetComponent<Eng::Text>() : nullptr;
}

// An arrow that cannot page is shown faint, icon and plate alike.
void SetArrow(Eng::Button* b, bool enabled) {
    if (!b) return;
    b->SetInteractable(enabled);
    if (Eng::Node* icon = b->GetNode()->Find("Icon"))
        if (auto* g = icon->GetComponent<Eng::Graphic>()) g->color.a = enabled ? 1.0f : kDisabledAlpha;
}

}  // namespace

void UIDaily::Init() {
    UIDialog::Init();
    Eng::Node& root = node();
    // Not owned: the record belongs to PlayerManager. This screen also writes to it, as paging
    // stores the shown month there.
    daily_ = &PlayerManager::Instance().GetDataDaily();
    prevButton = ButtonAt(root, "Panel/MonthBar/PrevButton");
    nextButton = ButtonAt(root, "Panel/MonthBar/NextButton");
    playButton = ButtonAt(root, "Panel/PlayButton");
    if (prevButton) prevButton->onClick.Add([this] { ShowPreviousMonth(); });
    if (nextButton) nextButton->onClick.Add([this] { ShowNextMonth(); });
    if (playButton) playButton->onClick.Add([this] { OnPlay(); });
    monthTitle_ = TextAt(root, "Panel/MonthBar/Month");
    monthValue_ = TextAt(root, "Panel/Summary/Month/Value");
    monthFill_ = root.Find("Panel/Summary/Month/Bar/Fill");
    // Read once here, because FillSummary overwrites the fill's width and the full length could
    // not be found again afterwards.
    if (monthFill_) fillWidth_ = monthFill_->SizeDelta().x;
    crownValue_ = TextAt(root, "Panel/Summary/Crowns/Value");
    selectedDate_ = TextAt(root, "Panel/Selected/Date");
    selectedStatus_ = TextAt(root, "Panel/Selected/Status");
    playLabel_ = TextAt(root, "Panel/PlayButton/Label");

    if (Eng::Node* row = root.Find("Panel/Weekdays"))
        for (std::size_t i = 0; i < weekdays_.size() && i < row->ChildCount(); ++i)
            weekdays_[i] = row->Child(i)->GetComponent<Eng::Text>();
    Eng::Node* grid = root.Find("Panel/Grid");
    for (int i = 0; grid && i < kCells && static_cast<std::size_t>(i) < grid->ChildCount(); ++i) {
        Cell& c = cells_[static_cast<std::size_t>(i)];
        c.node = grid->Child(static_cast<std::size_t>(i));
        c.button = c.node->GetComponent<Eng::Button>();
        c.ring = c.node->Find("Ring");
        c.disc = c.node->Find("Disc");
        c.crown = c.node->Find("Crown");
        c.crownImage = c.crown ? c.crown->GetComponent<Eng::Image>() : nullptr;
        if (Eng::Node* n = c.node->Find("Number")) c.number = n->GetComponent<Eng::Text>();
        // The handler keeps the cell's index and looks the day up at the click, since the same
        // cell stands for another day after paging. A blank cell has day 0 and does nothing, and
        // the sound plays only if Select accepts the day.
        if (c.button) c.button->onClick.Add([this, i] {
            const int32_t day = cells_[static_cast<std::size_t>(i)].day;
            if (day > 0 && Select(day)) SoundManager::Instance().PlaySound(SoundRes::place_card);
        });
    }
    // A short grid is logged but does not stop the screen: the cells left without a node are
    // skipped by FillCells.
    if (!grid || grid->ChildCount() < kCells) Eng::Log::Error("UIDaily: the calendar has fewer than 42 day cells");

    // The month, the weekdays and the day are formatted here, so they follow the language by hand.
    Eng::NodeRef self(GetNode());
    // The handler can outlive the dialog, so self is tested before isActived, which is read
    // through this. A closed dialog is not redrawn.
    I18NManager::Instance().HandleLocalizationChanged([self, this] {
        if (self && isActived) Refresh();
    });
    I18NManager::Instance().ApplyFonts(GetNode());
}

// The date, month and selection are in place before the base call starts the slide. Clearing
// closing_ matters for a reopen: Hide sets it through OnClose, and left set it would keep OnPlay
// from dealing.
void UIDaily::Active() {
    ReadToday();
    if (daily_) {
        daily_->showingYear = today_.year;
        daily_->showingMonth = today_.month;
    }
    selected_ = today_.day;
    closing_ = false;
    UIDialog::Active();
}

// Called from Active alone, so today_ stays fixed while the screen is open, even past midnight,
// until the next opening. A month code that decodes to day 0 counts as no first month, and today's
// month is used instead.
void UIDaily::ReadToday() {
    const Svc::LocalDate now = Svc::Clock().Today();
    today_ = DailyDate{now.year, now.month, now.day};
    const int32_t code = DataDaily::FirstMonth(today_.MonthCode());
    first_ = DailyCalendar::FromMonthCode(code);
    // A clock set back before the first start still shows today's month.
    if (first_.day == 0 || today_.MonthIndex() < first_.MonthIndex()) first_ = DailyDate{today_.year, today_.month, 1};
}

// Day is 1 in every result, and FillCells relies on that to find the weekday the month starts on.
// Without a record, or with a stored month outside 1 to 12, today's month is shown.
DailyDate UIDaily::ShownMonth() const {
    if (!daily_ || daily_->showingMonth < 1 || daily_->showingMonth > 12) return DailyDate{today_.year, today_.month, 1};
    return DailyDate{daily_->showingYear, daily_->showingMonth, 1};
}

// The validity test comes first, as callers may pass day 0 or a day the shown month does not have.
// The lower limit compares whole months, so every day of the first month counts, including those
// before the first start.
bool UIDaily::IsPlayable(const DailyDate& date) const {
    return DailyCalendar::IsValid(date) && !DailyCalendar::Before(today_, date) &&
           date.MonthIndex() >= first_.MonthIndex();
}

// The selection is settled first because the cells and the selection panel both draw it. A day
// that is still playable is kept, so a refresh after a language change does not move the player's
// choice.
void UIDaily::Refresh() {
    const DailyDate shown = ShownMonth();
    if (!IsPlayable(DailyDate{shown.year, shown.month, selected_})) selected_ = DefaultDay(shown);
    if (monthTitle_) monthTitle_->SetText(MonthTitle(shown.year, shown.month));
    // The arrows use the same limits as ShowPreviousMonth and ShowNextMonth; change them together,
    // or an arrow will look live and do nothing.
    SetArrow(prevButton, shown.MonthIndex() > first_.MonthIndex());
    SetArrow(nextButton, shown.MonthIndex() < today_.MonthIndex());
    FillWeekdays();
    FillCells();
    FillSummary();
    FillSelection();
}

void UIDaily::Layout() {
    // Landscape sets the calendar beside the summary and the play button (the template's blocks).
    Eng::Template::Orient(node(), isLandscape);
    // The size is read after Orient, so the fit starts from the panel as this orientation lays it
    // out.
    if (uiPanel) FitDialogPanel(uiPanel, uiPanel->SizeDelta(), isLandscape, true);
    // The grid's cells have just taken the orientation's size; their marks follow it.
    if (isActived) FillCells();
}

bool UIDaily::ShowPreviousMonth() {
    const DailyDate shown = ShownMonth();
    if (shown.MonthIndex() <= first_.MonthIndex()) return false;
    ShowMonth(DailyCalendar::AddMonths(shown, -1));
    return true;
}

bool UIDaily::ShowNextMonth() {
    const DailyDate shown = ShownMonth();
    if (shown.MonthIndex() >= today_.MonthIndex()) return false;
    ShowMonth(DailyCalendar::AddMonths(shown, 1));
    return true;
}

// The old selection is not carried over: DefaultDay picks one for the new month, and Refresh keeps
// it as long as it is playable. The month has to be stored before Refresh, which reads it back
// through ShownMonth.
void UIDaily::ShowMonth(const DailyDate& month) {
    if (daily_) {
        daily_->showingYear = month.year;
        daily_->showingMonth = month.month;
    }
    selected_ = DefaultDay(month);
    // A page of the calendar turns.
    SoundManager::Instance().PlaySound(SoundRes::draw_card1);
    Refresh();
}

// Today's month is answered first, even if today is solved, because its later days cannot be
// played. Other months are searched from the end: with 30 days of which 30 and 29 are solved, the
// result is 28. With all solved, or no record, it is 30.
int32_t UIDaily::DefaultDay(const DailyDate& month) {
    if (month.SameMonth(today_)) return today_.day;
    const int32_t days = DailyCalendar::DaysInMonth(month.year, month.month);
    for (int32_t d = days; d >= 1 && daily_; --d)
        if (!daily_->Solved(month.year, month.month, d)) return d;
    return days;
}

// The title, the arrows and the summary depend on the month and not on the selected day, so a full
// Refresh is not needed.
bool UIDaily::Select(int32_t day) {
    const DailyDate shown = ShownMonth();
    if (!IsPlayable(DailyDate{shown.year, shown.month, day})) return false;
    selected_ = day;
    FillCells();
    FillSelection();
    return true;
}

// isActived stays true until the slide-out ends, so it cannot stop a second tap by itself.
// closing_ does that, set when Hide calls OnClose.
void UIDaily::OnPlay() {
    const DailyDate shown = ShownMonth();
    const DailyDate day{shown.year, shown.month, selected_};
    // One deal per opening: a second tap while the screen slides away does nothing.
    if (!isActived || closing_ || !IsPlayable(day)) return;
    // A new deal, like every other: the game's ad rules may show an interstitial first.
    KitSeam::Instance().ShowInterstitial();
    EventManager::Instance().PostMessageData(MsgType::UI_Menu_NewDailyGame, DailyCalendar::GameDate(day));
    Hide();
}

// Any text other than "1" gives Sunday.
int32_t UIDaily::WeekStart() const {
    // Sunday (0) or Monday (1), as the language's calendars have it.
    return I18NManager::Instance().Localize("daily.weekstart") == "1" ? 1 : 0;
}

void UIDaily::FillWeekdays() {
    const int32_t start = WeekStart();
    const I18NManager& i18n = I18NManager::Instance();
    for (std::size_t i = 0; i < weekdays_.size(); ++i)
        if (weekdays_[i]) weekdays_[i]->SetText(i18n.Localize("daily.wd" + std::to_string((start + static_cast<int32_t>(i)) % 7)));
}

void UIDaily::FillCells() {
    const DailyDate shown = ShownMonth();
    const int32_t days = DailyCalendar::DaysInMonth(shown.year, shown.month);
    // The number of blank cells before day 1; adding 7 keeps the difference from going negative. A
    // month starting on Sunday (0) in a Monday-first week gives (0 - 1 + 7) % 7 = 6, so cell 6
    // holds day 1.
    const int32_t lead = (DailyCalendar::Weekday(shown) - WeekStart() + 7) % 7;
    for (int i = 0; i < kCells; ++i) {
        Cell& c = cells_[static_cast<std::size_t>(i)];
        if (!c.node) continue;
        const int32_t day = i - lead + 1;
        c.day = day >= 1 && day <= days ? day : 0;
        const DailyDate date{shown.year, shown.month, c.day};
        const bool playable = c.day > 0 && IsPlayable(date);
        // Names change with the month, so code that looks a cell up by name finds it under its
        // current day only.
        c.node->SetName(playable ? "Day" + std::to_string(c.day) : "Cell" + std::to_string(i));
        // The last row stays when it is the month's sixth week only.
        c.node->SetActive(c.day > 0 || (i < 35 || lead + days > 35));
        if (c.button) c.button->SetInteractable(playable);
        const bool solved = c.day > 0 && daily_ && daily_->Solved(shown.year, shown.month, c.day);
        const bool selected = playable && c.day == selected_;
        if (c.ring) c.ring->SetActive(c.day > 0 && date == today_);
        if (c.disc) c.disc->SetActive(selected);
        if (c.crown) c.crown->SetActive(solved);
        if (c.crownImage) c.crownImage->color = selected ? kOnAccent : kCrown;
        SizeCell(c, solved);
        if (c.number) {
            c.number->SetText(c.day > 0 ? std::to_string(c.day) : "");
            // The selected day comes first, then days that cannot be played; blank cells fall
            // through to the ink, which does not show as their text is empty.
            c.number->color = selected ? kOnAccent : c.day > 0 && !playable ? kFuture : kInk;
        }
    }
}

// For a cell with a shorter side of 100, the ring is 95 and its hole 85, leaving a band 5 wide,
// and the disc of 79 fits inside the hole. A solved day has a crown of 36 raised by 17 and a
// number of size 27 lowered by 18; an unsolved one has a centred number of size 37. At a side of
// 60 the solved number would be 16.2 and is held at 17.
void UIDaily::SizeCell(Cell& c, bool solved) {
    // The marks follow the cell the orientation's grid gives it; a solved day sets its crown
    // above a smaller number.
    const Eng::Vec2 size = c.node->SizeDelta();
    const float d = std::min(size.x, size.y);
    auto place = [](Eng::Node* n, float side, float y) {
        if (!n) return;
        n->SetSizeDelta({side, side});
        n->SetAnchoredPosition({0, y});
    };
    place(c.ring, d * 0.95f, 0);
    if (Eng::Node* hole = c.ring ? c.ring->Find("Hole") : nullptr) place(hole, d * 0.85f, 0);
    place(c.disc, d * 0.79f, 0);
    place(c.crown, d * 0.36f, d * 0.17f);
    if (c.number) {
        Eng::Node* n = c.number->GetNode();
        // Small type turns spidery: the number under a crown keeps 17 units at least.
        const float font = solved ? std::max(17.f, d * 0.27f) : d * 0.37f;
        n->SetSizeDelta({size.x - 16, solved ? font * 1.25f : d * 0.5f});
        n->SetAnchoredPosition({0, solved ? -d * 0.18f : 0});
        // Adding 0.5 before the cast rounds to the nearest whole size, so 25.9 becomes 26 and not
        // 25.
        c.number->SetFontSize(static_cast<int>(font + 0.5f));
    }
}

void UIDaily::FillSummary() {
    const DailyDate shown = ShownMonth();
    const int32_t days = DailyCalendar::DaysInMonth(shown.year, shown.month);
    const int32_t solved = daily_ ? daily_->GetCompleteCount(shown.year, shown.month) : 0;
    if (monthValue_) monthValue_->SetText(std::to_string(solved) + " / " + std::to_string(days));
    if (monthFill_) {
        const float share = days > 0 ? std::clamp(static_cast<float>(solved) / static_cast<float>(days), 0.f, 1.f) : 0.f;
        // Hidden at zero, because the minimum width below would otherwise show a small piece of
        // progress. With a full width of 300 and a height of 20, 1 day of 31 would be 9.7 wide and
        // is drawn 20 wide.
        monthFill_->SetActive(solved > 0);
        // Never shorter than it is high: the rounded ends need the room.
        const float h = monthFill_->SizeDelta().y;
        monthFill_->SetSizeDelta({std::max(fillWidth_ * share, h), h});
    }
    if (crownValue_) crownValue_->SetText(std::to_string(daily_ ? daily_->GetTotalCrown() : 0));
}

// A score above 0 is what marks the day as solved here. It selects both the status text and the
// play-again label, and an unplayable day keeps score 0.
void UIDaily::FillSelection() {
    const DailyDate shown = ShownMonth();
    const DailyDate day{shown.year, shown.month, selected_};
    const I18NManager& i18n = I18NManager::Instance();
    const bool playable = IsPlayable(day);
    const int32_t score = playable && daily_ ? daily_->GetScore(day.year, day.month, day.day) : 0;
    if (selectedDate_) selectedDate_->SetText(playable ? DayTitle(day, day.year != today_.year) : "");
    // The order decides: a solved day shows its score even when it is today, so the today text
    // appears only while today's game is unsolved.
    if (selectedStatus_)
        selectedStatus_->SetText(!playable ? "" : score > 0 ? i18n.Localize("daily.solved", {std::to_string(score)})
                                                            : i18n.Localize(day == today_ ? "daily.today" : "daily.open"));
    if (playLabel_) playLabel_->SetText(i18n.Localize(score > 0 ? "daily.playagain" : "daily.play"));
    if (playButton) playButton->SetInteractable(playable);
}

// The month's name and the year are handed to a pattern, so each language sets their order.
std::string UIDaily::MonthTitle(int32_t year, int32_t month) {
    const I18NManager& i18n = I18NManager::Instance();
    return i18n.Localize("daily.monthyear", {i18n.Localize("daily.month" + std::to_string(month)), std::to_string(year)});
}

// Each month has its own pattern for the day: December 25 uses daily.day12 with "25", and with the
// year that result goes into daily.withyear together with "2026".
std::string UIDaily::DayTitle(const DailyDate& date, bool withYear) {
    const I18NManager& i18n = I18NManager::Instance();
    const std::string day = i18n.Localize("daily.day" + std::to_string(date.month), {std::to_string(date.day)});
    return withYear ? i18n.Localize("daily.withyear", {day, std::to_string(date.year)}) : day;
}

}  // namespace Quen
