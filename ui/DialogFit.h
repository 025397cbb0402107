#pragma once
// Fitting a dialog's panel to the screen, shared by the dialogs and screens of the normal layer.
#include "engine/Math.h"

namespace Eng {
class Node;
}  // namespace Eng

namespace Quen {

// Sizes a dialog's panel to `size` (reference units) and scales it down, if need be, to fit the
// screen's canvas and safe area, above a banner at the bottom. Dialogs of the normal layer are
// drawn under the menu and score bars, so with `clearOfBars` the panel keeps to the room the bars
// of the orientation leave and is centred in it.
void FitDialogPanel(Eng::Node* panel, Eng::Vec2 size, bool landscape, bool clearOfBars);

// The room FitDialogPanel leaves a panel at scale 1 (reference units), for a panel that can use
// more width where the screen has it.
Eng::Vec2 DialogRoom(const Eng::Node& panel, bool landscape, bool clearOfBars);

// Centres a box of the pop-up layer (drawn over the bars, at its template size) in the screen
// above a bottom banner, which lifts the bars by its height.
void CentreAboveBanner(Eng::Node* box);

}  // namespace Quen
