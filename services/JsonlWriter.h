#pragma once
// Svc::JsonlWriter appends JSON objects, one a line, to a file in the data folder (analytics.jsonl,
// attribution.jsonl). Each line goes to the file in one append, so a kill leaves whole lines and at
// worst a torn last line, which the writer cuts off when it first opens the file and which readers
// skip. A folder that cannot be written is logged once; the lines are then dropped and play goes on.
// Thread-safe.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Svc {

class JsonlWriter {
public:
    explicit JsonlWriter(std::string path);
    ~JsonlWriter();
    JsonlWriter(const JsonlWriter&) = delete;
    JsonlWriter& operator=(const JsonlWriter&) = delete;

    // False when the line could not be written.
    bool Append(const nlohmann::json& line);
    const std::string& Path() const { return path_; }

private:
    bool Open();  // under mu_

    std::mutex mu_;
    std::string path_;
    int fd_ = -1;
    bool failed_ = false;  // logged; no more attempts
};

struct JsonlRead {
    std::vector<nlohmann::json> lines;
    std::uint64_t end = 0;  // the offset after the last whole line read
};

// The whole lines of `path` from byte `offset` on. A last line without its end and a line that does
// not parse are skipped (the latter logged); a missing file gives nothing.
JsonlRead ReadJsonl(const std::string& path, std::uint64_t offset = 0);
// The offset just after the last whole line of `path` (0 when it is missing).
std::uint64_t JsonlEnd(const std::string& path);

}  // namespace Svc
