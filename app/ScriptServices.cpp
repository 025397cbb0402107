/*
 * Gives scripts control over the wall clock and the service settings, and shows what the analytics
 * and attribution services have written. Durations pass through ParseDuration before they move the
 * clock. Each of the two log dumps keeps a NewLines reader that remembers how far it has read, so
 * taking a dump uses up the lines it returns.
 */
#include "app/ScriptServices.h"

#include <charconv>
#include <filesystem>
#include <memory>

#include "app/ScriptDriver.h"
#include "services/Adjust.h"
#include "services/Firebase.h"
#include "services/JsonlWriter.h"
#include "services/ServiceConfig.h"
#include "services/WallClock.h"

namespace App {

namespace {

constexpr std::int64_t kMaxDuration = 100LL * 365 * 86400;  // a century, either way

// The lines a file gained since the last call. It starts at the end of what the file held when the
// run began, so a data folder's earlier runs do not show.
class NewLines {
public:
    // offset_ is computed from path_, since `path` has already been moved from. That relies on
    // path_ being declared before offset_.
    explicit NewLines(std::string path) : path_(std::move(path)), offset_(Svc::JsonlEnd(path_)) {}
    nlohmann::json Take() {
        nlohmann::json out = nlohmann::json::array();
        // Happens when no data folder is set, see DataFile; the dump is then an empty array.
        if (path_.empty()) return out;
        // A file cut shorter (its torn tail removed, or replaced) is read again from its start.
        if (Svc::JsonlEnd(path_) < offset_) offset_ = 0;
        Svc::JsonlRead read = Svc::ReadJsonl(path_, offset_);
        // Moves on to where the read ended, so the next call starts with the first line not yet
        // returned.
        offset_ = read.end;
        for (auto& l : read.lines) out.push_back(std::move(l));
        return out;
    }

private:
    std::string path_;
    std::uint64_t offset_;
};

std::string DataFile(const char* name) {
    const std::string& dir = Svc::Config().DataDir();
    return dir.empty() ? std::string() : (std::filesystem::path(dir) / name).string();
}

}  // namespace

std::optional<std::int64_t> ParseDuration(const std::string& text) {
    // The shortest valid text is one digit and a unit.
    if (text.size() < 2) return std::nullopt;
    std::int64_t unit = 0;
    switch (text.back()) {
        case 's': unit = 1; break;
        case 'm': unit = 60; break;
        case 'h': unit = 3600; break;
        case 'd': unit = 86400; break;
        default: return std::nullopt;
    }
    std::int64_t n = 0;
    const char* first = text.data();
    // Points at the unit letter, which leaves just the number between `first` and `last`.
    const char* last = text.data() + text.size() - 1;
    const bool negative = *first == '-';
    if (negative) ++first;
    // A lone sign such as "-s" has no digits left and is refused.
    if (first == last || *first == '+') return std::nullopt;
    auto [end, ec] = std::from_chars(first, last, n);
    // Dividing the limit keeps the multiplication below from overflowing: for days, n may be at
    // most 36500. Requiring `end == last` refuses trailing characters, as in "1.5h". "61m" passes
    // and gives 61 * 60 = 3660.
    if (ec != std::errc() || end != last || n > kMaxDuration / unit) return std::nullopt;
    return (negative ? -n : n) * unit;
}

void AddServiceCommands(ScriptDriver& d) {
    using Args = ScriptDriver::Args;
    d.AddCommand("clock", [](const Args& a, std::string& err) -> Eng::Task {
        const auto seconds = a.size() == 1 ? ParseDuration(a[0]) : std::nullopt;
        if (!seconds) {
            err = "clock needs a duration such as 90s, 61m, 12h or 10d (a leading - sets it back)";
            co_return;
        }
        Svc::Clock().Advance(*seconds);
        co_return;
    });
    d.AddCommand("service", [](const Args& a, std::string& err) -> Eng::Task {
        if (a.size() < 2) {
            err = "service needs PATH VALUE";
            co_return;
        }
        std::string text = a[1];
        for (std::size_t i = 2; i < a.size(); ++i) text += " " + a[i];
        // With exceptions turned off, text that is not JSON comes back as a discarded value and is
        // stored as a plain string. So `true` becomes a boolean, while `hello` stays text.
        nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
        if (value.is_discarded()) value = text;
        if (!Svc::Config().Set(a[0], std::move(value))) err = "service needs a dotted PATH such as adjust.fail";
        co_return;
    });
    // The readers are made now, so that their start offsets mark this moment. They are shared
    // pointers because the dump functions outlive this call, and copies of those functions must
    // share one offset.
    auto analytics = std::make_shared<NewLines>(DataFile(Svc::FirebaseAnalytics::kFileName));
    auto attribution = std::make_shared<NewLines>(DataFile(Svc::Adjust::kFileName));
    d.AddDumpField("analytics", [analytics] { return analytics->Take(); });
    d.AddDumpField("attribution", [attribution] { return attribution->Take(); });
    d.AddDumpField("wallClock", [] { return Svc::Clock().LocalIso(); });
}

}  // namespace App
