#pragma once
// Where a view is placed and how opening it treats the views below it.

namespace Quen {

// The layer a view lives under; Fixed views (bars, the start box) are never on the back stack.
enum class UIType {
    Normal = 0,
    Fixed = 1,
    PopUp = 2,
};

enum class UIMode {
    None = 0,
    HideOther = 1,  // opening the view hides every open view below it on the stack
};

// Kept for completeness; no view uses it.
enum class UICollider {
    None = 0,
};

}  // namespace Quen
