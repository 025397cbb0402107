#pragma once
// UDNoMoreMove: what the no-more-moves dialog is shown with: whether the magic wand has a move to
// make, and which title the dialog carries (UINoMoreMove::StyleNoMoreMove or StyleGetMagic).
#include <cstdint>

namespace Quen {

struct UDNoMoreMove {
    bool canUseMagicWand = false;
    std::int32_t style = 1;
};

}  // namespace Quen
