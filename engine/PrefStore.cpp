#include "engine/PrefStore.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Context.h"
#include "engine/Log.h"

namespace Eng {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kTag = "PrefStore: ";
constexpr const char* kFloatMember = "float";
constexpr int kFormat = 1;
// A preference file is a few kilobytes; anything this large is not ours.
constexpr std::size_t kMaxFileBytes = 16u << 20;

std::string Join(const std::string& dir, const std::string& name) {
    return (fs::path(dir) / name).string();
}

std::string MainPath(const std::string& dir) { return Join(dir, PrefStore::kFileName); }
std::string TempPath(const std::string& dir) { return MainPath(dir) + ".tmp"; }
std::string BackupPath(const std::string& dir) { return MainPath(dir) + ".bak"; }
std::string BackupTempPath(const std::string& dir) { return BackupPath(dir) + ".tmp"; }

// Not an errno: the path names something other than a regular file (a pipe, a socket, a device).
constexpr int kNotRegular = -1;

std::string ErrnoText(int err) { return err == kNotRegular ? "not a regular file" : std::strerror(err); }

enum class ReadStatus { Ok, Missing, Unreadable, Corrupt };

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    PrefStore::Values values;
    std::string why;
};

bool ReadWholeFile(const std::string& path, std::string& out, int& err) {
    // Non-blocking, so that a pipe in the file's place cannot stall start-up; it is refused below.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        err = errno;
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        err = errno;
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        err = S_ISDIR(st.st_mode) ? EISDIR : kNotRegular;
        ::close(fd);
        return false;
    }
    if (static_cast<std::size_t>(st.st_size) > kMaxFileBytes) {
        err = EFBIG;
        ::close(fd);
        return false;
    }
    out.clear();
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        if (out.size() > kMaxFileBytes) {
            err = EFBIG;
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return true;
}

ReadResult ReadStoreFile(const std::string& path) {
    ReadResult r;
    std::string text;
    int err = 0;
    if (!ReadWholeFile(path, text, err)) {
        if (err == ENOENT) {
            r.status = ReadStatus::Missing;
        } else if (err == EFBIG) {
            r.status = ReadStatus::Corrupt;
            r.why = "file too large";
        } else {
            r.status = ReadStatus::Unreadable;
            r.why = ErrnoText(err);
        }
        return r;
    }
    auto values = PrefStore::Parse(text, &r.why);
    if (!values) {
        r.status = ReadStatus::Corrupt;
        return r;
    }
    r.status = ReadStatus::Ok;
    r.values = std::move(*values);
    return r;
}

std::string LocalStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm {};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

void RemoveStale(const std::string& path) {
    if (::unlink(path.c_str()) == 0) {
        Log::Info(std::string(kTag) + "removed the stale " + path);
    } else if (errno != ENOENT) {
        Log::Warning(std::string(kTag) + "could not remove " + path + ": " + ErrnoText(errno));
    }
}

// A JSON string. Printable ASCII is copied as it is; anything else goes through the JSON library,
// which escapes it and checks the UTF-8.
void AppendString(std::string& out, std::string_view s, bool& replaced) {
    bool plain = std::all_of(s.begin(), s.end(), [](unsigned char c) {
        return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
    });
    if (plain) {
        out += '"';
        out.append(s);
        out += '"';
        return;
    }
    json j = std::string(s);
    try {
        out += j.dump();
    } catch (const json::type_error&) {
        replaced = true;
        out += j.dump(-1, ' ', false, json::error_handler_t::replace);
    }
}

void AppendInt(std::string& out, std::int32_t v) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void AppendFloat(std::string& out, float f) {
    out += "{\"float\":";
    if (std::isnan(f)) {
        out += "\"nan\"";
    } else if (std::isinf(f)) {
        out += f > 0 ? "\"inf\"" : "\"-inf\"";
    } else {
        // Every float is exactly a double; the shortest text of that double reads back unchanged.
        char buf[40];
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(f));
        std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
        out.append(text);
        if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
    }
    out += '}';
}

std::optional<float> FloatFromJson(const json& j) {
    if (!j.is_object() || j.size() != 1) return std::nullopt;
    auto it = j.find(kFloatMember);
    if (it == j.end()) return std::nullopt;
    if (it->is_number()) return static_cast<float>(it->get<double>());
    if (it->is_string()) {
        const auto& s = it->get_ref<const std::string&>();
        if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
        if (s == "inf") return std::numeric_limits<float>::infinity();
        if (s == "-inf") return -std::numeric_limits<float>::infinity();
    }
    return std::nullopt;
}

std::optional<PrefStore::Value> ValueFromJson(const json& j) {
    if (j.is_number_integer()) {
        if (j.is_number_unsigned()) {
            auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
            return PrefStore::Value(static_cast<std::int32_t>(u));
        }
        auto i = j.get<std::int64_t>();
        if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return PrefStore::Value(static_cast<std::int32_t>(i));
    }
    if (j.is_string()) return PrefStore::Value(j.get<std::string>());
    // A bare JSON float is not what we write, but it can only mean a float.
    if (j.is_number_float()) return PrefStore::Value(static_cast<float>(j.get<double>()));
    if (auto f = FloatFromJson(j)) return PrefStore::Value(*f);
    return std::nullopt;
}

}  // namespace

PrefStore& PrefStore::Instance() { return Single<PrefStore>(); }

std::string PrefStore::FilePath() const { return dataDir_.empty() ? std::string() : MainPath(dataDir_); }

// ---- memory -------------------------------------------------------------------------------------

void PrefStore::Put(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
        dirty_ = true;
        return;
    }
    // Compare floats by bits so a NaN stored twice is "unchanged" and -0 differs from +0.
    bool same = it->second.index() == value.index();
    if (same) {
        if (auto* f = std::get_if<float>(&value)) {
            float old = std::get<float>(it->second);
            same = std::memcmp(&old, f, sizeof old) == 0;
        } else {
            same = it->second == value;
        }
    }
    if (same) return;
    it->second = std::move(value);
    dirty_ = true;
}

void PrefStore::SetInt(std::string_view key, std::int32_t value) { Put(key, Value(value)); }
void PrefStore::SetFloat(std::string_view key, float value) { Put(key, Value(value)); }
void PrefStore::SetString(std::string_view key, std::string_view value) { Put(key, Value(std::string(value))); }

const PrefStore::Value* PrefStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::optional<std::int32_t> PrefStore::GetInt(std::string_view key) const {
    const Value* v = Find(key);
    if (v && std::holds_alternative<std::int32_t>(*v)) return std::get<std::int32_t>(*v);
    return std::nullopt;
}

std::optional<float> PrefStore::GetFloat(std::string_view key) const {
    const Value* v = Find(key);
    if (v && std::holds_alternative<float>(*v)) return std::get<float>(*v);
    return std::nullopt;
}

std::optional<std::string> PrefStore::GetString(std::string_view key) const {
    const Value* v = Find(key);
    if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
    return std::nullopt;
}

bool PrefStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PrefStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

// ---- text ---------------------------------------------------------------------------------------

std::string PrefStore::Serialize() const {
    // Written by hand rather than through a JSON tree: a flush copies no values, and this runs on
    // the main thread at every flushed setting.
    std::string out;
    std::size_t guess = 32;
    for (const auto& [key, value] : values_) {
        guess += key.size() + 8;
        if (auto* str = std::get_if<std::string>(&value)) guess += str->size() + 2;
        else guess += 24;
    }
    out.reserve(guess);
    bool replaced = false;
    out += "{\"format\":";
    out += std::to_string(kFormat);
    out += ",\"values\":{";
    bool first = true;
    for (const auto& [key, value] : values_) {
        if (!first) out += ',';
        first = false;
        AppendString(out, key, replaced);
        out += ':';
        if (auto* i = std::get_if<std::int32_t>(&value)) {
            AppendInt(out, *i);
        } else if (auto* f = std::get_if<float>(&value)) {
            AppendFloat(out, *f);
        } else {
            AppendString(out, std::get<std::string>(value), replaced);
        }
    }
    out += "}}";
    if (replaced) {
        // Keep the rest rather than lose it all.
        Log::Warning(std::string(kTag) + "a key or value is not valid UTF-8; its bad bytes are written as U+FFFD");
    }
    return out;
}

std::optional<PrefStore::Values> PrefStore::Parse(std::string_view text, std::string* why) {
    auto fail = [why](const char* reason) -> std::optional<Values> {
        if (why) *why = reason;
        return std::nullopt;
    };
    json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return fail("not JSON");
    if (!doc.is_object()) return fail("not a JSON object");
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_number_integer() || format->get<std::int64_t>() != kFormat)
        return fail("unknown format");
    auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) return fail("no values object");

    Values out;
    std::size_t skipped = 0;
    for (auto it = values->begin(); it != values->end(); ++it) {
        if (auto v = ValueFromJson(it.value())) {
            out.emplace(it.key(), std::move(*v));
        } else {
            ++skipped;
        }
    }
    if (skipped) {
        Log::Warning(std::string(kTag) + "ignored " + std::to_string(skipped) + " value(s) of an unknown form");
    }
    return out;
}

// ---- disk ---------------------------------------------------------------------------------------

PrefStore::LoadSource PrefStore::Load(const std::string& dataDir) {
    values_.clear();
    dirty_ = false;
    dataDir_ = dataDir;
    mainHeld_.clear();
    backupHeld_.clear();
    if (dataDir_.empty()) {
        Log::Warning(std::string(kTag) + "no data folder; preferences will not be kept");
        return LoadSource::Empty;
    }
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    if (ec) Log::Error(std::string(kTag) + "could not create " + dataDir_ + ": " + ec.message());

    RemoveStale(TempPath(dataDir_));
    RemoveStale(BackupTempPath(dataDir_));

    const std::string mainPath = MainPath(dataDir_);
    const std::string bakPath = BackupPath(dataDir_);
    auto keep = [this](const std::string& path, const ReadResult& r, std::string& held) {
        if (r.status == ReadStatus::Corrupt || r.status == ReadStatus::Unreadable)
            KeepUnusable(path, r.status == ReadStatus::Corrupt, r.why, held);
    };
    ReadResult main = ReadStoreFile(mainPath);
    // Read even when prefs.json is fine: the next flush rotates prefs.json over the backup, so an
    // unreadable one has to be moved out of the way first.
    ReadResult bak = ReadStoreFile(bakPath);
    if (main.status == ReadStatus::Ok) {
        values_ = std::move(main.values);
        if (bak.status == ReadStatus::Unreadable) keep(bakPath, bak, backupHeld_);
        return LoadSource::Main;
    }
    keep(mainPath, main, mainHeld_);

    if (bak.status == ReadStatus::Ok) {
        values_ = std::move(bak.values);
        // The main file is gone or bad: write it again at the next flush.
        dirty_ = true;
        Log::Warning(std::string(kTag) + "restored the preferences from " + bakPath);
        return LoadSource::Backup;
    }
    keep(bakPath, bak, backupHeld_);
    if (main.status != ReadStatus::Missing || bak.status != ReadStatus::Missing) {
        Log::Warning(std::string(kTag) + "starting with empty preferences");
    }
    return LoadSource::Empty;
}

// Logs why the file cannot be used and renames it aside. When even that fails, `held` remembers
// the file's kind, and no flush writes over it until a later attempt moves it.
void PrefStore::KeepUnusable(const std::string& path, bool corrupt, const std::string& why, std::string& held) {
    const char* kind = corrupt ? "corrupt" : "unreadable";
    if (corrupt) Log::Error(std::string(kTag) + path + " is unusable (" + why + ")");
    else Log::Error(std::string(kTag) + "could not read " + path + ": " + why);
    std::string target;
    if (int err = SetAside(path, kind, target)) {
        held = kind;
        Log::Error(std::string(kTag) + "could not set aside " + path + ": " + ErrnoText(err) +
                   "; it will not be written over");
        return;
    }
    if (!target.empty()) Log::Warning(std::string(kTag) + "kept the unusable file as " + target);
}

// Renames `path` to <path>.<kind>-<yyyyMMdd-HHmmss>[-n], never over an existing entry. 0 when it
// is out of the way (also when it has vanished; `target` is then empty), else the errno.
int PrefStore::SetAside(const std::string& path, const char* kind, std::string& target) {
    target.clear();
    if (int err = Fault(FlushStep::SetAside)) return err;
    const std::string base = path + "." + kind + "-" + LocalStamp();
    std::string name = base;
    struct stat st {};
    for (int i = 1; ::lstat(name.c_str(), &st) == 0; ++i) {
        if (i == 1000) return EEXIST;
        name = base + "-" + std::to_string(i);
    }
    if (::rename(path.c_str(), name.c_str()) != 0) return errno == ENOENT ? 0 : errno;
    target = name;
    return 0;
}

// Another try at moving a held file aside. True when nothing is held any more.
bool PrefStore::ReleaseHeld(const std::string& path, std::string& held, int& err) {
    if (held.empty()) return true;
    std::string target;
    err = SetAside(path, held.c_str(), target);
    if (err) return false;
    held.clear();
    if (!target.empty()) Log::Warning(std::string(kTag) + "kept the unusable file as " + target);
    return true;
}

int PrefStore::Fault(FlushStep step) const { return faultHook_ ? faultHook_(step) : 0; }

bool PrefStore::WriteDurably(const std::string& path, std::string_view text, bool injectFaults) {
    auto fault = [&](FlushStep step) { return injectFaults ? Fault(step) : 0; };
    auto fail = [&](const char* what, int err) {
        Log::Error(std::string(kTag) + what + " " + path + " failed: " + ErrnoText(err));
        return false;
    };
    int err = fault(FlushStep::OpenTemp);
    int fd = err ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("opening", err ? err : errno);

    const char* p = text.data();
    std::size_t left = text.size();
    err = fault(FlushStep::WriteTemp);
    while (!err && left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (err) {
        ::close(fd);
        return fail("writing", err);
    }
    err = fault(FlushStep::SyncTemp);
    if (err || ::fsync(fd) != 0) {
        err = err ? err : errno;
        ::close(fd);
        return fail("syncing", err);
    }
    err = fault(FlushStep::CloseTemp);
    if (err) {
        ::close(fd);
        return fail("closing", err);
    }
    if (::close(fd) != 0) return fail("closing", errno);
    return true;
}

// Makes the current prefs.json the backup. A hard link keeps the old file itself, so no bytes are
// copied; filesystems without links get a durable copy instead.
bool PrefStore::RefreshBackup() {
    const std::string mainPath = MainPath(dataDir_);
    const std::string bakTmp = BackupTempPath(dataDir_);
    const std::string bakPath = BackupPath(dataDir_);
    int err = Fault(FlushStep::Backup);
    if (err) {
        Log::Warning(std::string(kTag) + "could not keep the backup: " + ErrnoText(err));
        return false;
    }
    ::unlink(bakTmp.c_str());
    if (::link(mainPath.c_str(), bakTmp.c_str()) != 0) {
        err = errno;
        if (err == ENOENT) return true;  // nothing flushed yet: the old backup stays
        std::string bytes;
        int readErr = 0;
        bool copied = (err == EPERM || err == EXDEV || err == EMLINK || err == ENOTSUP || err == ENOSYS) &&
                      ReadWholeFile(mainPath, bytes, readErr) && WriteDurably(bakTmp, bytes, false);
        if (!copied) {
            ::unlink(bakTmp.c_str());
            Log::Warning(std::string(kTag) + "could not keep the backup: " + ErrnoText(err));
            return false;
        }
    }
    if (::rename(bakTmp.c_str(), bakPath.c_str()) != 0) {
        Log::Warning(std::string(kTag) + "could not keep the backup: " + ErrnoText(errno));
        ::unlink(bakTmp.c_str());
        return false;
    }
    return true;
}

bool PrefStore::Flush() {
    if (!dirty_) return true;
    if (dataDir_.empty()) {
        // Memory-only store: there is nowhere to write, and nothing is lost by not writing.
        dirty_ = false;
        return true;
    }
    const std::string tmpPath = TempPath(dataDir_);
    const std::string mainPath = MainPath(dataDir_);
    int err = 0;
    if (!ReleaseHeld(mainPath, mainHeld_, err)) {
        // One line per attempt; flushes follow the player's actions, not the frames.
        Log::Error(std::string(kTag) + "not writing " + mainPath + ": it could not be read and could not be set aside (" +
                   ErrnoText(err) + "); the preferences stay in memory and the write will be retried");
        return false;
    }
    const std::string text = Serialize();
    if (!WriteDurably(tmpPath, text, true)) {
        ::unlink(tmpPath.c_str());
        Log::Error(std::string(kTag) + "flush failed; the previous file is unchanged and the write will be retried");
        return false;
    }
    // A missing backup is a lesser loss than a missing flush: carry on without it. A backup that
    // could not be read is kept as it is rather than replaced.
    const std::string bakPath = BackupPath(dataDir_);
    if (ReleaseHeld(bakPath, backupHeld_, err)) {
        RefreshBackup();
    } else {
        Log::Warning(std::string(kTag) + "keeping " + bakPath + ", which could not be read or set aside (" +
                     ErrnoText(err) + "); no new backup this time");
    }

    err = Fault(FlushStep::Rename);
    if (err || ::rename(tmpPath.c_str(), mainPath.c_str()) != 0) {
        err = err ? err : errno;
        ::unlink(tmpPath.c_str());
        Log::Error(std::string(kTag) + "replacing " + mainPath + " failed: " + ErrnoText(err) +
                   "; the write will be retried");
        return false;
    }

    err = Fault(FlushStep::SyncFolder);
    int dirFd = err ? -1 : ::open(dataDir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        err = err ? err : errno;
    } else {
        if (::fsync(dirFd) != 0 && errno != EINVAL && errno != ENOTSUP) err = errno;
        ::close(dirFd);
    }
    if (err) {
        // The new file is in place but may not survive a power cut: keep dirty to sync again.
        Log::Error(std::string(kTag) + "syncing " + dataDir_ + " failed: " + ErrnoText(err) +
                   "; the write will be retried");
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace Eng
