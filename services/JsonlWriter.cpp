/*
 * Appends JSON values to a file, one per line, and reads them back from a byte offset. The writer
 * opens its file at the first Append and first cuts off an unfinished last line, using JsonlEnd to
 * find where the complete lines stop. ReadJsonl follows the same rule: a line counts once its
 * newline is there.
 */
#include "services/JsonlWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/JsonText.h"
#include "kit/core/KzLog.h"

namespace Svc {

namespace {
constexpr const char* kTag = "[Svc.Files]";
}

JsonlWriter::JsonlWriter(std::string path) : path_(std::move(path)) {}

JsonlWriter::~JsonlWriter() {
    if (fd_ >= 0) ::close(fd_);
}

// Runs under mu_, taken by Append. failed_ is never cleared, so after one failure the later lines
// are dropped without another attempt or log entry.
bool JsonlWriter::Open() {
    if (fd_ >= 0) return true;
    if (failed_) return false;
    if (path_.empty()) {
        // A store kept in memory only (tests, tools): there is nowhere to keep the lines.
        failed_ = true;
        Kz::KzLog::Info(kTag, "no data folder; event lines are not kept");
        return false;
    }
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        failed_ = true;
        Kz::KzLog::Error(kTag, "cannot write " + path_ + ": " + std::strerror(errno) + "; its lines are dropped");
        return false;
    }
    // A torn line left by a kill would join the next line; cut it off.
    const std::uint64_t end = JsonlEnd(path_);
    struct stat st{};
    if (::fstat(fd_, &st) == 0 && static_cast<std::uint64_t>(st.st_size) != end) {
        if (::ftruncate(fd_, static_cast<off_t>(end)) == 0)
            Kz::KzLog::Warning(kTag, path_ + ": dropped a torn last line");
    }
    return true;
}

bool JsonlWriter::Append(const nlohmann::json& line) {
    // The text is built before the lock is taken, so threads wait only for the file work.
    std::string text = Eng::JsonText(line);
    text.push_back('\n');
    std::lock_guard lock(mu_);
    if (!Open()) return false;
    // One write of the whole line: O_APPEND places it at the end in one piece.
    std::size_t done = 0;
    // A write may take only part of the text, so the loop goes on from the first unwritten byte;
    // an interrupted call is simply repeated.
    while (done < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed_ = true;
            Kz::KzLog::Error(kTag, "cannot write " + path_ + ": " + std::strerror(errno) + "; its lines are dropped");
            ::close(fd_);
            // Marks the descriptor as closed, so the destructor doesn't close the same number
            // again.
            fd_ = -1;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Pass the returned end as the next offset to read only newer lines. From offset 100, the text {}
// plus a newline and a torn {"a gives one line and end 103. If the file can't be opened, end is
// the offset passed in.
JsonlRead ReadJsonl(const std::string& path, std::uint64_t offset) {
    JsonlRead out;
    out.end = offset;
    std::ifstream in(path, std::ios::binary);
    if (!in) return out;
    in.seekg(static_cast<std::streamoff>(offset));
    if (!in) return out;
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::size_t at = 0;
    while (true) {
        const std::size_t nl = text.find('\n', at);
        if (nl == std::string::npos) break;  // a torn last line waits
        const std::string_view line(text.data() + at, nl - at);
        if (!line.empty()) {
            nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_discarded())
                Kz::KzLog::Warning(kTag, path + ": skipped a line that does not parse");
            else
                out.lines.push_back(std::move(j));
        }
        // Blank and unparsable lines are stepped over as well, so they are not met again on the
        // next read.
        at = nl + 1;
    }
    out.end = offset + at;
    return out;
}

// Gives the offset just past the last newline: 3 for {} plus a newline and a torn {"a, and 0 when
// there is no newline at all.
std::uint64_t JsonlEnd(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return 0;
    std::streamoff size = in.tellg();
    // Back from the end to the last newline, in blocks.
    char buf[4096];
    while (size > 0) {
        // At 10000 bytes the blocks start at 5904, 1808 and 0; the last one is only 1808 long.
        const std::streamoff n = std::min<std::streamoff>(size, sizeof buf);
        in.seekg(size - n);
        in.read(buf, n);
        if (!in) return 0;
        for (std::streamoff i = n - 1; i >= 0; --i)
            if (buf[i] == '\n') return static_cast<std::uint64_t>(size - n + i + 1);
        size -= n;
    }
    return 0;
}

}  // namespace Svc
