#pragma once
// Script commands and dump fields of the rate prompt and the extra ad placements:
//   rate ask       asks the rate prompt whether to show a rating request now (IsShowRate), as a
//                  host's menu would; the answer is the dump's `rate.lastAnswer`;
//   rate STARS     a rating of 1 to 5 stars, as a host's rating dialog reports it (Rate): the app
//                  counts as rated, and more than four stars opens the store page;
//   dump "rate"    `rated`, `timesAsked` (questions while unrated), `lastAnswer` (null before the
//                  first `rate ask`);
//   dump "extra"   the extra placements: `inited`, `newUser`, `firstLogin` (Unix seconds), `day`
//                  (days since install), `requestedDays` (days whose interstitial was requested,
//                  null before the first), `spOnceRequest`, `requested` (the units asked for this
//                  run), `interstitialReady`.
namespace App {

class ScriptDriver;

void AddRateCommands(ScriptDriver& driver);

}  // namespace App
