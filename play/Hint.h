#pragma once
// Hint runs a hint the player asked for. Until the hint runners and their views exist, only the
// result kinds are defined here; the table controller answers every request with Null (nothing
// to show), which sends the application controller on to its dead-end check.
#include <cstdint>

namespace Quen {

class Hint {
public:
    // Undefine: the request was refused; Null: the search found no move; MoveCard: a card run is
    // shown moving; TapStack: the stock is shown.
    enum class Mode : int32_t { Undefine = 0, Null = 1, MoveCard = 2, TapStack = 3 };
};

// For classes with a member function named Hint, which hides the class name in their scope.
using HintMode = Hint::Mode;

}  // namespace Quen
