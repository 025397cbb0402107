/*
 * Prefers the installed hook for the started-game count and falls back to the player profile.
 */
#include "data/DealHooks.h"

#include "data/PlayerManager.h"
#include "engine/Context.h"

namespace Quen {

DealHooks& Deals() { return Eng::Single<DealHooks>(); }

int32_t GamesStarted() {
    auto& h = Deals();
    if (h.gamesStarted) return h.gamesStarted();
    return PlayerManager::Instance().PlayTime();
}

}  // namespace Quen
