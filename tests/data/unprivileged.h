#pragma once
// Runs a piece of a test as an ordinary user, so that file permissions apply: root reads and
// writes files whatever their mode. As root the body runs in a forked child that has dropped to
// the "nobody" ids; otherwise it runs in this process. The body reports failures as text, since
// a child cannot use the test framework's assertions.
#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace TestSupport {

constexpr uid_t kUnprivilegedId = 65534;  // nobody / nogroup

// Collected failures of a body; empty means it passed.
class Checks {
public:
    void Expect(bool ok, const std::string& what) {
        if (!ok) failures_ += what + "\n";
    }
    const std::string& Failures() const { return failures_; }

private:
    std::string failures_;
};

// Makes `dir` usable by the unprivileged user when the body will run as one (a no-op otherwise).
inline void OpenUpForUnprivileged(const std::string& dir) {
    if (::geteuid() == 0) ::chmod(dir.c_str(), 0777);
}

// Runs `body` as a user that file permissions apply to; returns its failures ("" when it passed).
inline std::string AsUnprivilegedUser(const std::function<void(Checks&)>& body) {
    if (::geteuid() != 0) {
        Checks c;
        body(c);
        return c.Failures();
    }
    int fds[2];
    if (::pipe(fds) != 0) return std::string("pipe failed: ") + std::strerror(errno);
    pid_t pid = ::fork();
    if (pid < 0) return std::string("fork failed: ") + std::strerror(errno);
    if (pid == 0) {
        ::close(fds[0]);
        Checks c;
        if (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0) {
            c.Expect(false, std::string("could not drop to the unprivileged ids: ") + std::strerror(errno));
        } else {
            body(c);
        }
        const std::string& out = c.Failures();
        std::size_t done = 0;
        while (done < out.size()) {
            ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        // No exit handlers: the parent's test framework state must not run twice.
        ::_exit(done == out.size() ? 0 : 3);
    }
    ::close(fds[1]);
    std::string report;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        report.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        report += "the unprivileged child ended abnormally (status " + std::to_string(status) + ")\n";
    return report;
}

}  // namespace TestSupport
