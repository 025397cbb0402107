#pragma once
// Svc::WallClock is the "now" every kit date and time reads. In the window it is the system's
// time. Headless it is simulated, so runs repeat: a fresh data folder starts at a fixed moment
// (services.json "clock.start", Unix seconds), which advances with game time and is kept in the
// data folder (wallclock.json), so the next run continues where the last one stopped. Both carry an
// offset that the script driver's `clock` command moves (as if the phone lay untouched), kept in
// the same file. Main thread only.
#include <cstdint>
#include <string>

namespace Eng { class Engine; }

namespace Svc {

struct LocalDate {
    int year = 1970, month = 1, day = 1;
    bool operator==(const LocalDate&) const = default;
    // Days since 1970-01-01 (negative before): the difference of two is the days between them.
    std::int64_t DayNumber() const;
};

class WallClock {
public:
    static constexpr const char* kFileName = "wallclock.json";
    static constexpr std::int64_t kDefaultStart = 1735714800;  // 2025-01-01 07:00:00 UTC

    // Simulated, in the context's data folder, on the context's engine time.
    WallClock();
    ~WallClock();
    WallClock(const WallClock&) = delete;
    WallClock& operator=(const WallClock&) = delete;

    // The window's clock follows the system; headless runs keep the simulated one.
    void UseRealTime(bool real);
    bool RealTime() const { return real_; }

    std::int64_t NowMs() const;
    std::int64_t NowSeconds() const { return NowMs() / 1000; }
    LocalDate Today() const;
    static LocalDate LocalDateOf(std::int64_t unixSeconds);
    // Local time as "2025-01-01T08:00:00.000+01:00".
    std::string LocalIso() const;
    static std::string LocalIsoOf(std::int64_t unixMs);

    // Moves the clock by `seconds` (may be negative) and keeps the new offset.
    void Advance(std::int64_t seconds);
    std::int64_t OffsetSeconds() const { return offsetMs_ / 1000; }

    // Writes the simulated time and the offset to the data folder (also done every few seconds of
    // game time, at pause and when the clock ends).
    void Save();

private:
    double GameTime() const;
    std::int64_t SimulatedMs() const;
    void Load();
    void OnFrame();

    bool real_ = false;
    std::int64_t startMs_ = kDefaultStart * 1000;  // simulated time at gameTime0_
    double gameTime0_ = 0;
    std::int64_t offsetMs_ = 0;
    double lastSaved_ = 0;
    std::string path_;
    bool saveFailed_ = false;  // logged once
    Eng::Engine* engine_ = nullptr;
    int hookId_ = 0;
    int pauseId_ = 0;
};

// The current context's clock.
WallClock& Clock();

}  // namespace Svc
