/*
 * Filters log lines by level, prefixes them with local time and tag, and passes them to the
 * engine's log. The public calls all go through Emit, which tests the level before formatting, so
 * a disabled level costs little. The level mask is the only shared state.
 */
#include "kit/core/KzLog.h"

#include <atomic>
#include <ctime>

#include "engine/Log.h"

namespace Kz {

namespace {
// Atomic because threads may log while another changes the levels. Relaxed order is enough, as no
// other data depends on the mask.
std::atomic<int> g_levels{KzLog::kAllLevels};

void Emit(KzLog::Level level, std::string_view tag, std::string_view text) {
    if (!KzLog::IsEnabled(level)) return;
    std::string line = KzLog::FormatLine(tag, text);
    switch (level) {
        case KzLog::Enable_Error: Eng::Log::Error(line); break;
        case KzLog::Enable_Warning: Eng::Log::Warning(line); break;
        default: Eng::Log::Info(line); break;  // the engine's log has no debug level
    }
}
}  // namespace

// Bits outside the known levels are discarded.
void KzLog::SetLevels(int flags) { g_levels.store(flags & kAllLevels, std::memory_order_relaxed); }
int KzLog::Levels() { return g_levels.load(std::memory_order_relaxed); }
bool KzLog::IsEnabled(Level level) { return (Levels() & level) != 0; }

void KzLog::Debug(std::string_view tag, std::string_view text) { Emit(Enable_Debug, tag, text); }
void KzLog::Info(std::string_view tag, std::string_view text) { Emit(Enable_Info, tag, text); }
void KzLog::Warning(std::string_view tag, std::string_view text) { Emit(Enable_Warning, tag, text); }
void KzLog::Error(std::string_view tag, std::string_view text) { Emit(Enable_Error, tag, text); }

std::string KzLog::FormatLine(std::string_view tag, std::string_view text) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // The stamp takes 20 characters, its trailing space included, plus the terminator.
    char stamp[32];
    std::size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &tm);
    std::string line(stamp, n);
    line.reserve(n + tag.size() + 1 + text.size());
    line.append(tag).append(" ").append(text);
    return line;
}

}  // namespace Kz
