/*
 * Gives a test a private temporary folder, whole-file reads and writes of raw bytes, and a
 * recorder that takes over the engine's log sink. Both classes work by scope: the constructor
 * makes the folder or installs the sink, and the destructor removes the folder or puts the earlier
 * sink back. Recorders that overlap must therefore end in reverse order of creation.
 */
#pragma once
// Helpers for the preference, settings, bus and tools tests: a scratch folder and a log recorder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"

namespace PrefsTest {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class ScratchDir {
public:
    ScratchDir() {
        // mkdtemp replaces the six X characters in place, so it needs this writable copy of the
        // path.
        std::string templ = (fs::temp_directory_path() / "soltest-XXXXXX").string();
        if (!::mkdtemp(templ.data())) ADD_FAILURE() << "mkdtemp failed";
        path_ = templ;
    }
    ~ScratchDir() {
        // The error_code overloads keep a failed cleanup from throwing out of the destructor. The
        // owner's rights on the folder come back first, because its entries can't be listed or
        // deleted without them.
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& str() const { return path_; }
    std::string operator/(const std::string& name) const { return (fs::path(path_) / name).string(); }

    // Names of the entries, sorted.
    std::vector<std::string> Entries() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(path_)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> EntriesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (auto& n : Entries())
            if (n.rfind(prefix, 0) == 0) out.push_back(n);
        return out;
    }

private:
    std::string path_;
};

// A file that can't be opened reads as an empty string, the same as an empty file.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Records the engine's log lines (instead of printing them) while it lives.
class LogRecorder {
public:
    LogRecorder() {
        // The sink holds a pointer to this object, which is why copying is disabled and the
        // destructor must replace the sink.
        previous_ = Eng::Log::SetSink([this](Eng::Log::Level level, const std::string& line) {
            lines_.emplace_back(level, line);
        });
    }
    ~LogRecorder() { Eng::Log::SetSink(std::move(previous_)); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    const std::vector<std::pair<Eng::Log::Level, std::string>>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }
    bool Has(const std::string& part) const {
        for (auto& [level, line] : lines_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    bool Has(Eng::Log::Level level, const std::string& part) const {
        for (auto& [l, line] : lines_)
            if (l == level && line.find(part) != std::string::npos) return true;
        return false;
    }
    std::size_t Count(Eng::Log::Level level) const {
        std::size_t n = 0;
        // The comparison adds 1 for a line of this level and 0 for another.
        for (auto& [l, line] : lines_) n += l == level;
        return n;
    }
    std::string Dump() const {
        std::string s;
        for (auto& [l, line] : lines_) s += line + "\n";
        return s;
    }

private:
    std::vector<std::pair<Eng::Log::Level, std::string>> lines_;
    Eng::Log::Sink previous_;
};

}  // namespace PrefsTest
