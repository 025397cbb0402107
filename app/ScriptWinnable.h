#pragma once
// Script commands and dump fields of the question whether the game can still be won:
//   question     waits, without running a frame, until the worker has answered the question in
//                flight (fails after 60 s of wall clock); the answer reaches the game at the next
//                frame, so a script sees it at a known game time however fast the machine is;
//   dump "winnable"  {state, dialogOffersUndo, asked, undos, entries}: the state of the position on
//                the table (off, idle, asking, winnable, lost, undecided), whether the open
//                no-more-moves dialog offers the way back, the questions asked since start,
//                the undos back to the last position proved winnable (-1: none known), and per
//                depth of the undo history what is known ({depth, verdict}).
namespace App {

class ScriptDriver;

void AddWinnableCommands(ScriptDriver& driver);

}  // namespace App
