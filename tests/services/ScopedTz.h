#pragma once
// Runs a test in a time zone (a POSIX TZ string, so no zone database is needed) and puts the
// previous one back.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace SvcTest {

// Central Europe: UTC+1, summer time UTC+2 from the last Sunday of March 02:00 to the last Sunday
// of October 03:00.
inline constexpr const char* kBerlinTz = "CET-1CEST,M3.5.0,M10.5.0/3";

class ScopedTz {
public:
    explicit ScopedTz(const char* tz) {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ScopedTz() {
        if (previous_) ::setenv("TZ", previous_->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }
    ScopedTz(const ScopedTz&) = delete;
    ScopedTz& operator=(const ScopedTz&) = delete;

private:
    std::optional<std::string> previous_;
};

}  // namespace SvcTest
