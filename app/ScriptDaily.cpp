/*
 * Builds the "daily" dump field from the saved daily record, the calendar view and the game on the
 * table, all read at the moment of the dump. The month the view shows decides which days are
 * listed. Without a view the current month stands in, so scores can be read even when there is no
 * calendar.
 */
#include "app/ScriptDaily.h"

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "app/ScriptDriver.h"
#include "data/DailyCalendar.h"
#include "data/DataDaily.h"
#include "data/PlayerManager.h"
#include "engine/Button.h"
#include "services/WallClock.h"
#include "table/GameLogic.h"
#include "table/ShareData.h"
#include "ui/UIDaily.h"
#include "ui/UIManager.h"

namespace App {

namespace {

std::string Month(const Quen::DailyDate& d) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%04d-%02d", d.year, d.month);
    return buf;
}

nlohmann::json DailyDump() {
    Quen::DataDaily& record = Quen::PlayerManager::Instance().GetDataDaily();
    const Svc::LocalDate now = Svc::Clock().Today();
    const Quen::DailyDate today{now.year, now.month, now.day};
    char buf[24];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", today.year, today.month, today.day);
    nlohmann::json out;
    out["today"] = buf;
    out["totalCrown"] = record.GetTotalCrown();

    auto* ui = Quen::UIManager::Instance();
    Quen::UIDaily* view = ui ? ui->GetUIView<Quen::UIDaily>() : nullptr;
    // A view can exist while closed; `open` is then false, but the month, selected day and arrows
    // below still come from it.
    const bool open = view && view->IsActive();
    out["open"] = open;
    const Quen::DailyDate shown = view ? view->ShownMonth() : Quen::DailyDate{today.year, today.month, 1};
    out["firstMonth"] = view ? nlohmann::json(Month(view->FirstMonth())) : nlohmann::json(nullptr);
    out["showing"] = Month(shown);
    out["selected"] = view ? view->SelectedDay() : 0;
    out["prev"] = view && view->prevButton && view->prevButton->IsInteractable();
    out["next"] = view && view->nextButton && view->nextButton->IsInteractable();
    nlohmann::json crowned = nlohmann::json::array();
    nlohmann::json scores = nlohmann::json::object();
    const int32_t days = Quen::DailyCalendar::DaysInMonth(shown.year, shown.month);
    for (int32_t d = 1; d <= days; ++d) {
        const int32_t score = record.GetScore(shown.year, shown.month, d);
        // A score of 0 means the day is not solved, so it appears in neither list. A score of 120
        // on the 3rd adds 3 to `crowned` and "3": 120 to `scores`.
        if (score == 0) continue;
        crowned.push_back(d);
        scores[std::to_string(d)] = score;
    }
    out["crowned"] = std::move(crowned);
    out["scores"] = std::move(scores);
    out["monthCount"] = record.GetCompleteCount(shown.year, shown.month);
    const Quen::GameLogic* logic = Quen::ShareData::Get().gameLogic;
    // `logic` is tested first because there may be no game. `buf` can be reused, as the JSON
    // already holds its own copy of today's text.
    if (logic && logic->GetGameType() == Quen::GameType::Daily) {
        const Quen::DailyDate day = Quen::DailyCalendar::LocalDay(logic->GetDateTime());
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", day.year, day.month, day.day);
        out["gameDay"] = buf;
    } else {
        out["gameDay"] = nullptr;
    }
    return out;
}

}  // namespace

void AddDailyDumpFields(ScriptDriver& driver) { driver.AddDumpField("daily", [] { return DailyDump(); }); }

}  // namespace App
