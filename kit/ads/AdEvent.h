#pragma once
// The events an ad network adapter reports through its one callback. The numbers travel in
// messages and analytics, so they are a format: never renumber, only append. The order inside a
// format differs on purpose (interstitial has opened before click; rewarded video has click before
// opened and finished before show_success; rewarded interstitial has show_success before finished).
#include <cstdint>
#include <string_view>

namespace Kz {

enum class AdEvent : std::int32_t {
    banner_request = 0,
    banner_loaded = 1,
    banner_failed = 2,
    banner_click = 3,
    banner_show = 4,
    interstitial_request = 5,
    interstitial_loaded = 6,
    interstitial_failed = 7,
    interstitial_opened = 8,
    interstitial_click = 9,
    interstitial_closed = 10,
    interstitial_show_success = 11,
    interstitial_show_failed = 12,
    rewardvideo_request = 13,
    rewardvideo_loaded = 14,
    rewardvideo_failed = 15,
    rewardvideo_click = 16,
    rewardvideo_opened = 17,
    rewardvideo_finished = 18,
    rewardvideo_show_success = 19,
    rewardvideo_show_failed = 20,
    rewardvideo_closed = 21,
    reward_inti_request = 22,
    reward_inti_loaded = 23,
    reward_inti_failed = 24,
    reward_inti_click = 25,
    reward_inti_opened = 26,
    reward_inti_show_success = 27,
    reward_inti_show_failed = 28,
    reward_inti_finished = 29,
    reward_inti_closed = 30,
    open_request = 31,
    open_loaded = 32,
    open_failed = 33,
    open_opened = 34,
    open_click = 35,
    open_closed = 36,
    open_show_success = 37,
    open_show_failed = 38,
    mediation_inited = 39,
};

inline constexpr int kAdEventCount = 40;

// The enumerator's name ("interstitial_closed"); a value outside the enumeration gives its number.
std::string AdEventName(AdEvent e);

}  // namespace Kz
