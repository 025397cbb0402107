#pragma once
// What the deal library asks of the player's progress, behind a hook a test can replace (per
// context: a fresh context starts with the default).
#include <cstdint>
#include <functional>

namespace Quen {

struct DealHooks {
    // How many games the player has started (counting the one being started). Default: the profile.
    std::function<int32_t()> gamesStarted;
};

// The deal hooks of the current context.
DealHooks& Deals();

int32_t GamesStarted();

}  // namespace Quen
