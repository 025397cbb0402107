#pragma once
// Stand-in for the platform's default preference store (Android: the app's default shared
// preferences), where outside SDKs leave values for each other; the consent service writes the
// IAB TCF strings here and the ad kit reads them back. It is not the game's preference store.
//
// Kept as default_preferences.json in the data folder, {"format": 1, "values": {key: value}},
// written at every change (temporary file, then rename). A file that does not parse is kept aside
// as default_preferences.json.bad, logged, and the store starts empty, as after a fresh install.
// Without a data folder it lives in memory only.
//
// One per context (DefaultPrefs()). Thread-safe: SDK stand-ins may write from their own threads.
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Svc {

class DefaultPreferences {
public:
    static constexpr const char* kFileName = "default_preferences.json";

    // Reads the file of the context's data folder.
    DefaultPreferences();
    explicit DefaultPreferences(std::string dataDir);

    // A value of another kind reads as missing.
    std::string GetString(std::string_view key, const std::string& fallback = "") const;
    int GetInt(std::string_view key, int fallback = 0) const;
    bool Contains(std::string_view key) const;

    void SetString(std::string_view key, const std::string& value);
    void SetInt(std::string_view key, int value);
    void Remove(std::string_view key);

private:
    void SaveLocked() const;

    mutable std::mutex mu_;
    std::string path_;
    nlohmann::json values_ = nlohmann::json::object();
};

DefaultPreferences& DefaultPrefs();

}  // namespace Svc
