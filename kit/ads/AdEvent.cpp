/*
 * Maps event numbers to their text names through one table indexed by the enumerator's value.
 */
#include "kit/ads/AdEvent.h"

#include <array>
#include <string>

namespace Kz {

namespace {
// Position is the event's number, so a new name goes at the end together with its enumerator and a
// higher kAdEventCount. With too few names the remaining entries would be empty without a compile
// error.
constexpr std::array<std::string_view, kAdEventCount> kNames = {
    "banner_request", "banner_loaded", "banner_failed", "banner_click", "banner_show",
    "interstitial_request", "interstitial_loaded", "interstitial_failed", "interstitial_opened",
    "interstitial_click", "interstitial_closed", "interstitial_show_success", "interstitial_show_failed",
    "rewardvideo_request", "rewardvideo_loaded", "rewardvideo_failed", "rewardvideo_click",
    "rewardvideo_opened", "rewardvideo_finished", "rewardvideo_show_success", "rewardvideo_show_failed",
    "rewardvideo_closed", "reward_inti_request", "reward_inti_loaded", "reward_inti_failed",
    "reward_inti_click", "reward_inti_opened", "reward_inti_show_success", "reward_inti_show_failed",
    "reward_inti_finished", "reward_inti_closed", "open_request", "open_loaded", "open_failed",
    "open_opened", "open_click", "open_closed", "open_show_success", "open_show_failed",
    "mediation_inited",
};
}  // namespace

std::string AdEventName(AdEvent e) {
    const auto i = static_cast<std::int32_t>(e);
    // Guards the index below: 10 gives "interstitial_closed", while 40 gives "40" and -1 gives
    // "-1".
    if (i < 0 || i >= kAdEventCount) return std::to_string(i);
    return std::string(kNames[static_cast<std::size_t>(i)]);
}

}  // namespace Kz
