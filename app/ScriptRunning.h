#pragma once
// Script commands and dump fields of the running game (the application controller):
//   hint               posts "UI_Menu_Hit", as the menu's hint button does;
//   safearea L T R B   simulates a screen cut-out: the safe area is the screen less L, T, R and B
//                      pixels at the left, top, right and bottom (0 0 0 0: no cut-out). The table
//                      is laid out again at once, so the table panel takes its insets and the
//                      notch flag follows; the table's size is computed once at start-up and
//                      stays, so the full effect of a cut-out shows at the next start (the app's
//                      --safe-area L T R B sets it from the first frame);
//   dump "noMoreMoveCount"  how many times the no-more-moves dialog has opened in this game.
// The win dialog's data ("gameComplete") and the no-more-moves dialog ("noMoreMove") are dump
// fields of the dialogs' commands; `pause` saves the game through the controller's pause notice.
namespace App {

class ScriptDriver;

void AddRunningCommands(ScriptDriver& driver);

}  // namespace App
