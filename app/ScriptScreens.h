#pragma once
// Script commands and dump fields of the game's screens:
//   press VIEW.FIELD   presses and releases, through the pointer, the button or toggle that the
//                      open view of class VIEW holds in field FIELD ("UIMenu.undoButton").
//   dump "toast"       the text of the toast on screen, or null;
//   dump "language"    the current language.
// It also tells `settle` to wait for the loading screen and for message boxes that are still
// opening or closing.
//
// Controls are found by convention: the field's node is the view's descendant named like the
// field with an upper-case first letter (undoButton -> "UndoButton"), or exactly like the field.
// VIEW is the view class: the open view of that name, else one whose template name begins with it
// ("UIMessageBox" finds "UIMessageBoxYN", "UINoMoreMove" finds "UINoMoreMoveVideoGet"); the
// topmost open one wins.
#include <string>
#include <utility>
#include <vector>

#include "engine/Task.h"

namespace Eng { class Node; }

namespace App {

class ScriptDriver;

void AddScreenCommands(ScriptDriver& driver);

// Presses the control as `press VIEW.FIELD` does; sets `error` when it cannot.
Eng::Task PressControl(std::string view, std::string field, std::string& error);

// Every shown button and toggle of the open views that `press` can reach, by the VIEW.FIELD name
// it takes, in the order of OpenViewNames and then depth first; then those of the ad kit's views.
std::vector<std::pair<std::string, Eng::Node*>> OpenControls();

// The ad kit's shown views on the ad canvas ("TestAd", "TestBanner", "ConsentForm", "KzQuitWindow"),
// bottom first; `press` reaches their buttons by these names when no game view has the name.
std::vector<std::string> OpenKitViewNames();

}  // namespace App
