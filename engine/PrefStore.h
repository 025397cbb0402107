#pragma once
// Eng::PrefStore is the device's key-value preference store: int32, float and string values kept
// in memory, written to <dataDir>/prefs.json when flushed. It only stores; what a key means and
// its default belong to the key's owner.
//
// File: {"format": 1, "values": {key: value, ...}}, members in key order, no indentation.
//   int32   -> a JSON integer                                  "Setting_Sound": 1
//   string  -> a JSON string                                   "Setting_Language": "English"
//   float   -> an object with the single member "float", whose value is a JSON number printed
//              with enough digits to read back the same float, or one of the strings "nan",
//              "inf", "-inf"                                   "Volume": {"float": 0.75}
// The marker keeps floats distinct from ints on reload (1.0f stays a float, 1 stays an int).
//
// Durability: a flush writes prefs.json.tmp in the same folder, fsyncs it, keeps the current
// prefs.json as prefs.json.bak (hard link, so the old file is never copied or touched), renames the
// temporary over prefs.json and fsyncs the folder. A crash at any moment leaves either the old or
// the new prefs.json, whole. A failed flush is logged, leaves the old file as it was and keeps the
// store dirty, so the next flush writes everything again.
//
// Loading never stops start-up: a prefs.json that does not parse or has the wrong shape is renamed
// to prefs.json.corrupt-<yyyyMMdd-HHmmss> and logged; the backup is used when it loads, otherwise
// the store starts empty. Stale temporary files of an interrupted flush are removed.
//
// A file that cannot be read at all (no permission, an I/O error, a folder or a pipe in its place)
// may still hold the player's data, so it is never replaced: it is renamed to
// <name>.unreadable-<yyyyMMdd-HHmmss>, prefs.json.bak included. When even the rename fails, the
// store leaves the file where it is: an unusable prefs.json makes every flush fail (logged, the
// values stay in memory), an unusable backup is not rotated; each flush tries the rename again.
//
// One instance per context (Instance()). A store that was never given a folder is memory-only.
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Eng {

class PrefStore {
public:
    using Value = std::variant<std::int32_t, float, std::string>;

    enum class LoadSource {
        Empty,   // nothing usable on disk: a fresh install, or both files unusable
        Main,    // prefs.json
        Backup,  // prefs.json.bak, because prefs.json was missing or unusable
    };

    // The steps of a flush, for injecting failures in tests.
    // SetAside is the rename of an unusable file, at load and when a flush retries it.
    enum class FlushStep { OpenTemp, WriteTemp, SyncTemp, CloseTemp, Backup, Rename, SyncFolder, SetAside };
    // Returns an errno value to make that step fail, 0 to let it run.
    using FaultHook = std::function<int(FlushStep)>;

    static constexpr const char* kFileName = "prefs.json";

    PrefStore() = default;
    ~PrefStore() = default;
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    static PrefStore& Instance();

    // Replaces the memory contents with the folder's file (creating the folder when missing).
    LoadSource Load(const std::string& dataDir);
    // Writes the file when anything changed since the last successful flush. True when the disk
    // holds the memory contents afterwards.
    bool Flush();

    // Setting a key to the value it already holds changes nothing and does not dirty the store.
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // None when the key is absent or holds another kind of value.
    std::optional<std::int32_t> GetInt(std::string_view key) const;
    std::optional<float> GetFloat(std::string_view key) const;
    std::optional<std::string> GetString(std::string_view key) const;
    const Value* Find(std::string_view key) const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    std::size_t Count() const { return values_.size(); }
    bool IsDirty() const { return dirty_; }
    const std::string& DataDir() const { return dataDir_; }
    std::string FilePath() const;

    void SetFaultHook(FaultHook hook) { faultHook_ = std::move(hook); }

    // The file text for the current contents, and its reader (none when the text is unusable;
    // `why` then says what is wrong). Exposed for tests and tools.
    std::string Serialize() const;
    using Values = std::map<std::string, Value, std::less<>>;
    static std::optional<Values> Parse(std::string_view text, std::string* why = nullptr);

private:
    void Put(std::string_view key, Value value);
    int Fault(FlushStep step) const;
    bool WriteDurably(const std::string& path, std::string_view text, bool injectFaults);
    bool RefreshBackup();
    void KeepUnusable(const std::string& path, bool corrupt, const std::string& why, std::string& held);
    int SetAside(const std::string& path, const char* kind, std::string& target);
    bool ReleaseHeld(const std::string& path, std::string& held, int& err);

    Values values_;
    std::string dataDir_;
    bool dirty_ = false;
    // The kind ("corrupt", "unreadable") of an unusable prefs.json / prefs.json.bak that could not
    // be set aside; empty when none. Such a file is never written over, nor rotated into the backup.
    std::string mainHeld_;
    std::string backupHeld_;
    FaultHook faultHook_;
};

}  // namespace Eng
