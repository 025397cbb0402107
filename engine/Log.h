#pragma once
// Eng::Log writes the game's log lines to a sink (the platform's log; stderr until an engine
// installs one) and keeps the recent lines for the script driver, which takes them with
// TakeCaptured(). Safe to call from any thread: lines are serialised under one lock, and the
// sink is called with that lock held.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Eng {

class Log {
public:
    enum class Level { Info, Warning, Error };
    using Sink = std::function<void(Level, const std::string& line)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(Level level, std::string_view text);

    // Captured lines (as written, without a level prefix) since the previous call; at most
    // kMaxCaptured are kept, the oldest dropped first.
    static std::vector<std::string> TakeCaptured();
    static constexpr std::size_t kMaxCaptured = 5000;

    // Replaces the sink; an empty one restores stderr. Returns the previous sink.
    static Sink SetSink(Sink sink);
};

}  // namespace Eng
