#pragma once
// UDNoMoreMove: what the no-more-moves dialog is shown with: whether the magic wand has a move to
// make, which title the dialog carries (UINoMoreMove::StyleNoMoreMove or StyleGetMagic), and
// whether it tells that the game can no longer be won.
#include <cstdint>
#include <functional>
#include <utility>

namespace Quen {

struct UDNoMoreMove {
    UDNoMoreMove() = default;
    UDNoMoreMove(bool canUse, std::int32_t shownStyle, std::function<void()> undo = nullptr)
        : canUseMagicWand(canUse), style(shownStyle), undoToWinnable(std::move(undo)) {}

    bool canUseMagicWand = false;
    std::int32_t style = 1;
    // Set when the game is proved lost and an earlier position was proved winnable: the dialog
    // says so and offers to go back there through this call.
    std::function<void()> undoToWinnable;
};

}  // namespace Quen
