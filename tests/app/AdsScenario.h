#pragma once
// What the ad scenarios share: the shipped remote configuration and services.json changed for one
// run's data folder, a run that must succeed, and lookups in a dump's view and event lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/AnalyticsFiles.h"
#include "tests/app/GameRunner.h"

namespace TestSupport {

inline nlohmann::json ShippedJson(const std::string& name) {
    return nlohmann::json::parse(ReadFile(std::filesystem::path(SOL_ASSETS_DIR) / name));
}

// The shipped remote configuration with `changes` merged over it, served from the data folder.
inline void RemoteConfig(const std::filesystem::path& dir, const nlohmann::json& changes) {
    nlohmann::json config = ShippedJson("remote_config.json");
    config.merge_patch(changes);
    std::ofstream(dir / "remote_config.json") << config.dump();
}

// An option string of the shipped configuration with one item replaced or added
// (WithOption("ad_opts", "banner_on", "1")).
inline std::string WithOption(const std::string& key, const std::string& item, const std::string& value) {
    std::string s = ShippedJson("remote_config.json").value(key, "");
    const std::string name = item + "=";
    const auto at = s.find(name);
    if (at == std::string::npos) return s + ";" + name + value;
    const auto end = s.find(';', at);
    return s.substr(0, at) + name + value + (end == std::string::npos ? "" : s.substr(end));
}

// services.json of the data folder; it wins over the shipped one key by key.
inline void Services(const std::filesystem::path& dir, const nlohmann::json& services) {
    std::ofstream(dir / "services.json") << services.dump();
}

inline GameRun RunAds(const std::filesystem::path& dir, const std::string& script,
                      const std::vector<std::string>& extra = {}) {
    GameRun r = RunGame(dir, script, extra);
    EXPECT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    return r;
}

inline bool Contains(const nlohmann::json& list, const std::string& name) {
    for (const nlohmann::json& v : list)
        if (v == name) return true;
    return false;
}

// The analytics lines of a dump named `name`, each as its one parameter's "key=value" ("Open=admobm").
inline std::vector<std::string> EventParams(const nlohmann::json& dump, const std::string& name) {
    std::vector<std::string> out;
    for (const auto& l : dump["analytics"]) {
        if (l.value("name", "") != name) continue;
        std::string s;
        for (const auto& [k, v] : l["params"].items()) s += (s.empty() ? "" : ",") + k + "=" + (v.is_string() ? v.get<std::string>() : v.dump());
        out.push_back(s);
    }
    return out;
}

// One start-box new game: the menu's start button, then its new-game button, and the deal.
inline constexpr const char* kStartBoxNewGame = "press UIMenu.startButton\nsettle\npress UIStartGameBox.newGameButton\nwait 3\nsettle\n";

}  // namespace TestSupport
