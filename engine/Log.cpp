/*
 * Sends each line to the sink or to stderr, then stores it in a bounded queue until it is taken.
 * Both steps happen under one lock, so the queue has the same order as the output.
 */
#include "engine/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace Eng {

namespace {
struct LogState {
    std::mutex mu;
    std::deque<std::string> captured;
    Log::Sink sink;
};
LogState& State() {
    static LogState s;  // process-wide: worker threads log too
    return s;
}
}  // namespace

void Log::Info(std::string_view text) { Write(Level::Info, text); }
void Log::Warning(std::string_view text) { Write(Level::Warning, text); }
void Log::Error(std::string_view text) { Write(Level::Error, text); }

void Log::Write(Level level, std::string_view text) {
    auto& s = State();
    std::string line(text);
    // The mutex is not recursive, so a sink must not call back into Log while it handles a line.
    std::lock_guard lock(s.mu);
    if (s.sink) {
        s.sink(level, line);
    } else {
        std::fputs(line.c_str(), stderr);
        std::fputc('\n', stderr);
    }
    s.captured.push_back(std::move(line));
    while (s.captured.size() > kMaxCaptured) s.captured.pop_front();
}

std::vector<std::string> Log::TakeCaptured() {
    auto& s = State();
    std::lock_guard lock(s.mu);
    std::vector<std::string> out(std::make_move_iterator(s.captured.begin()),
                                 std::make_move_iterator(s.captured.end()));
    // The strings were moved out above, so this drops only their emptied shells.
    s.captured.clear();
    return out;
}

Log::Sink Log::SetSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mu);
    // The old sink is handed back so that a caller can reinstall it later.
    Sink old = std::move(s.sink);
    s.sink = std::move(sink);
    return old;
}

}  // namespace Eng
