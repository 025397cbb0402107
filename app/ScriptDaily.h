#pragma once
// The daily challenges in scripted runs:
//   dump "daily"  the wall clock's `today` ("2025-01-06"), `firstMonth` ("2025-01", the month of
//                 the first start the calendar pages back to), the calendar's `open`, `showing`
//                 month, `selected` day, `prev`/`next` (the arrows can page), and for the month
//                 shown `crowned` (its solved days), `scores` (day -> score), `monthCount`, and
//                 `totalCrown`; `gameDay` is the day of the daily game on the table (null for
//                 any other game).
// The calendar's controls are pressed like any view's: `press UIDaily.Day12` (a day that can be
// played), `UIDaily.prevButton`, `UIDaily.nextButton`, `UIDaily.playButton`.
namespace App {

class ScriptDriver;

void AddDailyDumpFields(ScriptDriver& driver);

}  // namespace App
