#pragma once
// The dump field "rects": where things are on the screen, in pixels with the origin top-left, as
// [x, y, w, h] (the axis-aligned bounds of a turned or scaled node):
//   cards     by card id;
//   stacks    by stack id, the rectangle a tap on the empty stack aims at;
//   menuBar   the menu bar's part on the screen (the portrait bar reaches past the edges), or
//             null while none of it shows; scoreBar the same for the score bar;
//   controls  every shown button and toggle of the open views, by the VIEW.FIELD name `press`
//             takes.
// Layout tests read it instead of screenshots.
namespace App {

class ScriptDriver;

void AddRectsDump(ScriptDriver& driver);

}  // namespace App
