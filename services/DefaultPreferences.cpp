/*
 * Keeps a small map of strings and integers in memory and mirrors it to a JSON file. The
 * constructor loads the file once; after that, reads are answered from memory, and a change
 * rewrites the whole file through SaveLocked. One mutex guards the map, held across the write too,
 * so saves from several threads can't interleave.
 */
#include "services/DefaultPreferences.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/Context.h"
#include "kit/core/KzLog.h"
#include "services/ServiceConfig.h"
#include "services/JsonFile.h"

namespace Svc {

namespace fs = std::filesystem;

namespace {
constexpr const char* kTag = "[Svc.Prefs]";
}

DefaultPreferences::DefaultPreferences() : DefaultPreferences(Config().DataDir()) {}

DefaultPreferences::DefaultPreferences(std::string dataDir) {
    // path_ stays empty here, which is what later turns SaveLocked into a no-op.
    if (dataDir.empty()) return;
    path_ = (fs::path(dataDir) / kFileName).string();
    std::error_code ec;
    std::optional<nlohmann::json> file = Svc::ReadJsonFile(path_);
    if (!file) return;
    const nlohmann::json j = std::move(*file);
    // A discarded parse result is not an object, so broken JSON and JSON of the wrong shape, such
    // as [] or {"format": 1}, both end up set aside below.
    if (j.is_object() && j.contains("values") && j["values"].is_object()) {
        values_ = j["values"];
        return;
    }
    // Kept aside rather than overwritten: someone may want to look at it.
    fs::rename(path_, path_ + ".bad", ec);
    Kz::KzLog::Warning(kTag, std::string(kFileName) + " is not readable; kept as " + kFileName +
                                 ".bad, starting empty");
}

std::string DefaultPreferences::GetString(std::string_view key, const std::string& fallback) const {
    std::lock_guard lock(mu_);
    auto it = values_.find(std::string(key));
    return it != values_.end() && it->is_string() ? it->get<std::string>() : fallback;
}

int DefaultPreferences::GetInt(std::string_view key, int fallback) const {
    std::lock_guard lock(mu_);
    auto it = values_.find(std::string(key));
    return it != values_.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

// Looks at the key alone: after SetInt it is true, though GetString still returns its fallback.
bool DefaultPreferences::Contains(std::string_view key) const {
    std::lock_guard lock(mu_);
    return values_.contains(std::string(key));
}

void DefaultPreferences::SetString(std::string_view key, const std::string& value) {
    std::lock_guard lock(mu_);
    values_[std::string(key)] = value;
    SaveLocked();
}

void DefaultPreferences::SetInt(std::string_view key, int value) {
    std::lock_guard lock(mu_);
    values_[std::string(key)] = value;
    SaveLocked();
}

void DefaultPreferences::Remove(std::string_view key) {
    std::lock_guard lock(mu_);
    // Removing an absent key leaves the file untouched.
    if (values_.erase(std::string(key)) > 0) SaveLocked();
}

// The caller must hold mu_; it is not recursive, so locking it here would deadlock. When a write
// fails the map keeps the change, and the next save writes it along with the rest.
void DefaultPreferences::SaveLocked() const {
    if (path_.empty()) return;
    const std::string tmp = path_ + ".tmp";
    std::error_code ec;
    fs::create_directories(fs::path(path_).parent_path(), ec);
    {
        // The inner block closes the stream before the rename below moves the file into place.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << nlohmann::json{{"format", 1}, {"values", values_}}.dump(2);
        if (!out) {
            Kz::KzLog::Warning(kTag, "cannot write " + tmp);
            return;
        }
    }
    fs::rename(tmp, path_, ec);
    if (ec) Kz::KzLog::Warning(kTag, "cannot replace " + path_ + ": " + ec.message());
}

DefaultPreferences& DefaultPrefs() { return Eng::Single<DefaultPreferences>(); }

}  // namespace Svc
