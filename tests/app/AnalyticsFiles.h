#pragma once
// Reads what the analytics and attribution stand-ins wrote in a run's data folder, and the
// attribution tokens the build ships.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/GameRunner.h"

namespace TestSupport {

// Every whole line of a JSON-lines file (a torn last line is skipped).
inline std::vector<nlohmann::json> JsonLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::istringstream in(ReadFile(file));
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object()) out.push_back(std::move(j));
    }
    return out;
}

// The ad kit's own events (its formats' "ADInterstitial", "ADBanner", "ADRewardVideo" and the
// consent flow's "cmp_*"), which run beside the game's and follow the ads' timing, not the game's.
inline bool IsKitAdEvent(const std::string& name) {
    return name == "ADInterstitial" || name == "ADBanner" || name == "ADRewardVideo" || name.rfind("cmp_", 0) == 0;
}

// The analytics.jsonl lines of the game's own events (the kit's ad events left out), in order.
inline std::vector<nlohmann::json> GameAnalyticsLines(const std::filesystem::path& dataDir) {
    std::vector<nlohmann::json> out;
    for (auto& l : JsonLines(dataDir / "analytics.jsonl"))
        if (!IsKitAdEvent(l.value("name", ""))) out.push_back(std::move(l));
    return out;
}

// The names of the game's own events in analytics.jsonl, in order.
inline std::vector<std::string> AnalyticsNames(const std::filesystem::path& dataDir) {
    std::vector<std::string> names;
    for (const auto& l : GameAnalyticsLines(dataDir)) names.push_back(l.value("name", ""));
    return names;
}

// Switches the kit's debug log lines on for a run in `dataDir` (the shipped kit settings keep them
// off); the analytics dispatcher reports each event there.
inline void KitDebugLog(const std::filesystem::path& dataDir) {
    std::ofstream(dataDir / "KzSdkSettings.json") << R"({"isDebugLogEnable": true})";
}

// The attribution event lines by the token field's name in the shipped table ("first_game_start").
inline std::vector<std::string> AttributionEvents(const std::filesystem::path& dataDir) {
    const auto keys = nlohmann::json::parse(ReadFile(std::string(SOL_SOURCE_DIR) + "/assets/Kit/adjust_keys.json"));
    std::map<std::string, std::string> byToken;
    for (const auto& [name, token] : keys.items()) byToken[token.get<std::string>()] = name;
    std::vector<std::string> out;
    for (const auto& l : JsonLines(dataDir / "attribution.jsonl"))
        if (l.value("kind", "") == "event") {
            const std::string token = l.value("token", "");
            out.push_back(byToken.count(token) ? byToken[token] : "?" + token);
        }
    return out;
}

inline int CountOf(const std::vector<std::string>& v, const std::string& s) {
    int n = 0;
    for (const auto& x : v) n += x == s;
    return n;
}

}  // namespace TestSupport
