/*
 * Builds one JSON tree from two copies of a settings file and answers typed lookups by dotted
 * path. Load reads the assets copy, merges the data folder's over it and swaps the result in under
 * the mutex. The typed getters go through GetJson, which copies the value out while the lock is
 * held, so callers never hold a pointer into the tree. Set edits the same tree in place, and the
 * next Load discards such edits.
 */
#include "services/ServiceConfig.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Context.h"
#include "engine/PrefStore.h"
#include "engine/Resources.h"
#include "kit/core/KzLog.h"
#include "services/JsonFile.h"

namespace Svc {

namespace {

constexpr const char* kTag = "[Svc.Config]";

// The object of a file, or an empty one (logged when the file is there but unreadable).
nlohmann::json ReadObject(const std::string& dir) {
    if (dir.empty()) return nlohmann::json::object();
    const std::filesystem::path path = std::filesystem::path(dir) / ServiceConfig::kFileName;
    std::optional<nlohmann::json> file = Svc::ReadJsonFile(path);
    if (!file) return nlohmann::json::object();
    nlohmann::json j = std::move(*file);
    if (j.is_discarded() || !j.is_object()) {
        Kz::KzLog::Error(kTag, path.string() + " is not a JSON object; its values are not used");
        return nlohmann::json::object();
    }
    return j;
}

void Merge(nlohmann::json& into, const nlohmann::json& from) {
    for (auto it = from.begin(); it != from.end(); ++it) {
        // Indexing inserts a null for a key the base lacks, so new keys take the plain assignment
        // below. Assets {"a":{"x":1,"y":2}} with data {"a":{"y":3}} gives {"a":{"x":1,"y":3}};
        // arrays are replaced whole.
        auto& slot = into[it.key()];
        if (slot.is_object() && it.value().is_object())
            Merge(slot, it.value());
        else
            slot = it.value();
    }
}

const nlohmann::json* Find(const nlohmann::json& root, std::string_view path) {
    const nlohmann::json* at = &root;
    while (!path.empty()) {
        const std::size_t dot = path.find('.');
        const std::string key(path.substr(0, dot));
        // A scalar or array on the way ends the search: "a.b" finds nothing when "a" is 5.
        if (!at->is_object()) return nullptr;
        auto it = at->find(key);
        if (it == at->end()) return nullptr;
        at = &*it;
        path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
    }
    return at;
}

}  // namespace

ServiceConfig::ServiceConfig()
    : ServiceConfig(Eng::Single<Eng::Resources>().Root(), Eng::PrefStore::Instance().DataDir()) {}

ServiceConfig::ServiceConfig(const std::string& assetsDir, const std::string& dataDir) { Load(assetsDir, dataDir); }

void ServiceConfig::Load(const std::string& assetsDir, const std::string& dataDir) {
    // Both files are read and merged before the lock is taken, so readers on other threads don't
    // wait on the disk and see either the old tree or the new one.
    nlohmann::json root = ReadObject(assetsDir);
    Merge(root, ReadObject(dataDir));
    std::lock_guard lock(mu_);
    root_ = std::move(root);
    dataDir_ = dataDir;
}

nlohmann::json ServiceConfig::GetJson(std::string_view path) const {
    std::lock_guard lock(mu_);
    const nlohmann::json* j = Find(root_, path);
    // A missing path becomes a null value, which fails every type test in the getters and so
    // yields their fallback.
    return j ? *j : nlohmann::json();
}

bool ServiceConfig::Get(std::string_view path, bool fallback) const {
    const nlohmann::json j = GetJson(path);
    return j.is_boolean() ? j.get<bool>() : fallback;
}

double ServiceConfig::Get(std::string_view path, double fallback) const {
    const nlohmann::json j = GetJson(path);
    return j.is_number() ? j.get<double>() : fallback;
}

int ServiceConfig::Get(std::string_view path, int fallback) const {
    const nlohmann::json j = GetJson(path);
    if (j.is_number_integer()) return j.get<int>();
    // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (j.is_number_float()) return static_cast<int>(j.get<double>());
    return fallback;
}

std::string ServiceConfig::Get(std::string_view path, const char* fallback) const {
    const nlohmann::json j = GetJson(path);
    return j.is_string() ? j.get<std::string>() : std::string(fallback);
}

bool ServiceConfig::Set(std::string_view path, nlohmann::json value) {
    if (path.empty()) return false;
    std::lock_guard lock(mu_);
    nlohmann::json* at = &root_;
    while (true) {
        const std::size_t dot = path.find('.');
        const std::string key(path.substr(0, dot));
        if (key.empty()) return false;
        // A non-object on the way is replaced, losing its old value: setting "a.b" to 1 over
        // {"a":5} leaves {"a":{"b":1}}.
        if (!at->is_object()) *at = nlohmann::json::object();
        at = &(*at)[key];
        if (dot == std::string_view::npos) break;
        path = path.substr(dot + 1);
    }
    *at = std::move(value);
    return true;
}

ServiceConfig& Config() { return Eng::Single<ServiceConfig>(); }

}  // namespace Svc
