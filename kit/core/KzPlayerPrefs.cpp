/*
 * Passes typed reads and writes to the store and decides when they reach the disk. A Save call
 * first sets the value, then goes through Save, which flushes at once or, inside a group, only
 * leaves a mark in the context's FlushGroups. The destructor of the outermost group turns that
 * mark into a single flush.
 */
#include "kit/core/KzPlayerPrefs.h"

#include "engine/Context.h"
#include "engine/PrefStore.h"

namespace Kz {

namespace {
Eng::PrefStore& Store() { return Eng::PrefStore::Instance(); }

// The open flush groups of the current context, and whether a flush waits for the last to close.
struct FlushGroups {
    int open = 0;
    bool flushWanted = false;
};
FlushGroups& Groups() { return Eng::Single<FlushGroups>(); }
}  // namespace

void KzPlayerPrefs::SetInt(std::string_view key, std::int32_t value) { Store().SetInt(key, value); }

std::int32_t KzPlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    return Store().GetInt(key).value_or(defaultValue);
}

void KzPlayerPrefs::SetBool(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }

bool KzPlayerPrefs::GetBool(std::string_view key, bool defaultValue) {
    // Compares with 1 rather than with zero, so a stored 2 reads as false even when the default is
    // true.
    return GetInt(key, defaultValue ? 1 : 0) == 1;
}

void KzPlayerPrefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }

std::string KzPlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    // A stored empty string is returned as it is; the default replaces only a missing value.
    if (auto s = Store().GetString(key)) return std::move(*s);
    return std::string(defaultValue);
}

void KzPlayerPrefs::SaveInt(std::string_view key, std::int32_t value) {
    SetInt(key, value);
    Save();
}

void KzPlayerPrefs::SaveBool(std::string_view key, bool value) {
    SetBool(key, value);
    Save();
}

void KzPlayerPrefs::SaveString(std::string_view key, std::string_view value) {
    SetString(key, value);
    Save();
}

void KzPlayerPrefs::Save() {
    if (FlushGroups& g = Groups(); g.open > 0) {
        g.flushWanted = true;
        return;
    }
    Store().Flush();
}

KzPlayerPrefs::FlushGroup::FlushGroup() { ++Groups().open; }

KzPlayerPrefs::FlushGroup::~FlushGroup() {
    FlushGroups& g = Groups();
    // With two nested groups and a Save in the inner one, the inner close takes open from 2 to 1
    // and returns with the mark kept; the outer close reaches 0 and flushes.
    if (--g.open > 0 || !g.flushWanted) return;
    g.flushWanted = false;
    Store().Flush();
}

bool KzPlayerPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }

void KzPlayerPrefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }

void KzPlayerPrefs::ReportBadRecord(std::string_view key, std::string_view why) {
    KzLog::Warning(kTag, "Load name: " + std::string(key) + " , FromJson error! " + std::string(why));
}

}  // namespace Kz
