/*
 * Computes the current time as a base plus a movable offset, and carries both across runs in a
 * small JSON record. The base is either the system clock or a simulated time that grows with the
 * engine's game time from a starting point. The constructor takes that starting point from the
 * configuration, then lets a saved record replace it, and only then hooks into the engine's frames
 * and pauses to save. Calendar dates and ISO text are derived from the resulting milliseconds in
 * the local time zone.
 */
#include "services/WallClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/JsonText.h"
#include "kit/core/KzLog.h"
#include "services/ServiceConfig.h"
#include "services/JsonFile.h"

namespace Svc {

namespace {
constexpr const char* kTag = "[Svc.Clock]";
constexpr double kSaveEvery = 5.0;  // seconds of game time

std::int64_t SystemMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::tm LocalTm(std::int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

// Floor division, so a moment before 1970 still falls in the right second.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

std::int64_t LocalDate::DayNumber() const {
    // The civil-from-days inverse on a calendar whose years begin in March.
    const std::int64_t y = year - (month <= 2);
    // Subtracting 399 first makes the truncating division round down for negative years: -1
    // becomes -400 / 400 = -1, which keeps yoe within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Day of a year that starts on 1 March, counted from 0, so a leap day falls at the very end. 1
    // January gives (153 * 10 + 2) / 5 + 0 = 306.
    const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the count at 1970-01-01, which therefore gives 0. For 2025-01-01, era 5 and doe
    // 9072 give 730485 + 9072 - 719468 = 20089.
    return era * 146097 + doe - 719468;
}

WallClock::WallClock() {
    const std::string& dir = Config().DataDir();
    if (!dir.empty()) path_ = (std::filesystem::path(dir) / kFileName).string();
    // Must be taken before any simulated time is computed, since elapsed time is measured from
    // here; a time restored by Load also counts from this moment.
    gameTime0_ = GameTime();
    lastSaved_ = gameTime0_;
    startMs_ = static_cast<std::int64_t>(Config().Get("clock.start", static_cast<double>(kDefaultStart))) * 1000;
    Load();
    if (Eng::Engine* engine = Eng::CurrentEngine()) {
        engine_ = engine;
        hookId_ = engine->AddFrameHook([this](float) { OnFrame(); });
        pauseId_ = engine->GetScreen().onPause.Add([this](bool paused) {
            if (paused) Save();
        });
    }
}

WallClock::~WallClock() {
    // The hooks capture this, so they are removed before the object goes. engine_ stays set, so
    // the final Save still reads the same game time.
    if (engine_) {
        engine_->RemoveFrameHook(hookId_);
        engine_->GetScreen().onPause.Remove(pauseId_);
    }
    Save();
}

void WallClock::UseRealTime(bool real) { real_ = real; }

double WallClock::GameTime() const {
    // engine_ is still null while the constructor takes its first readings, hence the fallback.
    // With no engine at all, game time is 0 and the simulated clock stands still.
    Eng::Engine* engine = engine_ ? engine_ : Eng::CurrentEngine();
    return engine ? engine->TimeExact() : 0.0;
}

std::int64_t WallClock::SimulatedMs() const {
    return startMs_ + static_cast<std::int64_t>((GameTime() - gameTime0_) * 1000.0);
}

std::int64_t WallClock::NowMs() const { return (real_ ? SystemMs() : SimulatedMs()) + offsetMs_; }

LocalDate WallClock::LocalDateOf(std::int64_t unixSeconds) {
    const std::tm tm = LocalTm(unixSeconds);
    return LocalDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

LocalDate WallClock::Today() const { return LocalDateOf(NowSeconds()); }

std::string WallClock::LocalIsoOf(std::int64_t unixMs) {
    const std::int64_t secs = FloorDiv(unixMs, 1000);
    // The floored seconds keep this within 0 to 999: -1500 ms splits into -2 s and 500 ms.
    const int ms = static_cast<int>(unixMs - secs * 1000);
    const std::tm tm = LocalTm(secs);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &tm);
    const long off = tm.tm_gmtoff;
    char out[64];
    // The sign is printed apart from the absolute offset, so -12600 seconds reads "-03:30".
    std::snprintf(out, sizeof out, "%s.%03d%c%02ld:%02ld", date, ms, off < 0 ? '-' : '+', std::labs(off) / 3600,
                  std::labs(off) % 3600 / 60);
    return out;
}

std::string WallClock::LocalIso() const { return LocalIsoOf(NowMs()); }

void WallClock::Advance(std::int64_t seconds) {
    offsetMs_ += seconds * 1000;
    Save();
}

void WallClock::Load() {
    if (path_.empty()) return;
    std::optional<nlohmann::json> file = Svc::ReadJsonFile(path_);
    if (!file) return;
    const nlohmann::json j = std::move(*file);
    const auto simulated = j.is_object() ? j.find("simulatedMs") : j.end();
    const auto offset = j.is_object() ? j.find("offsetMs") : j.end();
    // Both fields are checked before either is assigned, so a bad record leaves the configured
    // start and the zero offset intact.
    if (!j.is_object() || simulated == j.end() || !simulated->is_number_integer() || offset == j.end() ||
        !offset->is_number_integer()) {
        Kz::KzLog::Error(kTag, path_ + " is not a clock record; the clock starts afresh");
        return;
    }
    startMs_ = simulated->get<std::int64_t>();
    offsetMs_ = offset->get<std::int64_t>();
}

void WallClock::Save() {
    if (path_.empty()) return;
    // Set before the write is tried, so after a failure OnFrame waits a full interval instead of
    // retrying each frame.
    lastSaved_ = GameTime();
    // The simulated time is stored without the offset, even in real-time mode; storing the sum
    // would add the offset twice on the next Load.
    const nlohmann::json j = {{"format", 1}, {"simulatedMs", SimulatedMs()}, {"offsetMs", offsetMs_}};
    // A temporary file renamed over the old one: a kill leaves one whole record or the other.
    const std::string tmp = path_ + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << Eng::JsonText(j) << '\n';
        if (!out.flush()) {
            if (!saveFailed_) Kz::KzLog::Error(kTag, "cannot write " + tmp + "; the clock is not kept");
            saveFailed_ = true;
            return;
        }
    }
    std::error_code ec;
    // The error_code form reports a failure without throwing, which matters because the destructor
    // saves too.
    std::filesystem::rename(tmp, path_, ec);
    if (ec && !saveFailed_) {
        Kz::KzLog::Error(kTag, "cannot write " + path_ + ": " + ec.message() + "; the clock is not kept");
        saveFailed_ = true;
    }
}

void WallClock::OnFrame() {
    if (GameTime() - lastSaved_ >= kSaveEvery) Save();
}

WallClock& Clock() { return Eng::Single<WallClock>(); }

}  // namespace Svc
