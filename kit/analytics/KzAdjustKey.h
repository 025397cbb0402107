#pragma once
// KzAdjustKey holds the attribution tokens: the app token (12 characters) and the event tokens
// (6 characters each). They are deployment values, read from the asset "Kit/adjust_keys" (a JSON
// object keyed by the field names below), never written into code. A missing or wrong-length
// token is logged when the table loads and reads as empty, so nothing is tracked with it.
//
// One table per context, loaded on first use. Main thread only.
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Kz {

struct KzAdjustKey {
    static constexpr const char* kAsset = "Kit/adjust_keys";
    static constexpr std::size_t kAppTokenLength = 12;
    static constexpr std::size_t kEventTokenLength = 6;

    std::string app_id;
    std::string banner_tap;
    std::string interstitial_tap;
    std::string video_tap;
    std::string first_game_start;
    std::string first_game_complete;
    std::string game_complete_3;
    std::string game_complete_5;
    std::string game_complete_10;
    std::string game_complete_20;
    std::string game_complete_50;
    std::string game_complete_100;

    // The context's table, loaded from the asset on first use.
    static const KzAdjustKey& Get();
    // Replaces the context's table (tests, a deployment's own values).
    static void Set(const KzAdjustKey& keys);
    // The table read from a JSON object; tokens missing or of the wrong length are logged and empty.
    static KzAdjustKey FromJson(const nlohmann::json& j);

    // The event token for the n-th completed game (1, 3, 5, 10, 20, 50, 100), or empty.
    std::string GameCompleteToken(int n) const;
};

}  // namespace Kz
