/*
 * Answers the dependency check from configuration after a delay, and writes analytics events as
 * JSON lines. The check hops from the caller to a worker and back to the main loop. An event goes
 * through NameError and is then appended by the writer, with the reason added if a name breaks the
 * rules.
 */
#include "services/Firebase.h"

#include <cctype>
#include <filesystem>

#include "kit/core/KzLog.h"
#include "services/MainLoop.h"
#include "services/ServiceConfig.h"
#include "services/WallClock.h"

namespace Svc {

namespace {
constexpr const char* kTag = "[Svc.Firebase]";

// An empty result tells JsonlWriter that there is no place to keep lines.
std::string DataFile(const char* name) {
    const std::string& dir = Config().DataDir();
    return dir.empty() ? std::string() : (std::filesystem::path(dir) / name).string();
}
}  // namespace

// The reference is taken here, so the worker needs no context lookup later.
FirebaseApp::FirebaseApp() : config_(Config()) {}
FirebaseApp::~FirebaseApp() = default;

void FirebaseApp::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    const double delay = Config().Get("firebase.dependencyDelay", 0.3);
    // The delay and the poster are fetched on the calling thread, before the worker starts. With a
    // null callback the check still runs but posts nothing.
    MainLoop::Poster main = Loop().GetPoster();
    // The worker reads the configuration object itself (thread-safe), never the context.
    worker_.Run(delay, [this, main, done = std::move(done)] {
        const DependencyStatus status =
            config_.Get("firebase.available", true) ? DependencyStatus::Available : DependencyStatus::UnavailableOther;
        if (done) main.Post([done, status] { done(status); });
    });
}

FirebaseAnalytics::FirebaseAnalytics() : writer_(std::make_unique<JsonlWriter>(DataFile(kFileName))) {}
FirebaseAnalytics::~FirebaseAnalytics() = default;

// Returns the first rule broken: 40 characters pass, 41 fail, and "2x" fails on its first
// character. The empty check must come first because front() needs a character. The casts matter
// since isalpha and isalnum are undefined for negative char values.
std::string FirebaseAnalytics::NameError(std::string_view name) {
    if (name.empty()) return "the name is empty";
    if (name.size() > kMaxNameLength) return "the name is longer than 40 characters";
    if (!std::isalpha(static_cast<unsigned char>(name.front()))) return "the name does not begin with a letter";
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return "the name holds characters other than letters, digits and underscores";
    return {};
}

void FirebaseAnalytics::LogEvent(std::string_view name) { LogEvent(name, {}); }

void FirebaseAnalytics::LogEvent(std::string_view name, const std::vector<AnalyticsParam>& params) {
    if (!Config().Get("firebase.analytics", true)) return;
    const WallClock& clock = Clock();
    // Read once, so "time" and "ms" describe the same instant.
    const std::int64_t ms = clock.NowMs();
    nlohmann::json line = {{"time", WallClock::LocalIsoOf(ms)}, {"ms", ms}, {"backend", "firebase"},
                           {"name", std::string(name)}};
    nlohmann::json values = nlohmann::json::object();
    nlohmann::json types = nlohmann::json::object();
    std::string error = NameError(name);
    for (const auto& p : params) {
        // Only the first fault is kept, and the event's own name goes before its parameters. Later
        // parameters are still recorded, and a repeated name overwrites the earlier value and
        // type.
        if (error.empty()) {
            const std::string why = NameError(p.name);
            if (!why.empty()) error = "parameter " + p.name + ": " + why;
        }
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                values[p.name] = v;
                types[p.name] = std::is_same_v<V, std::int64_t> ? "int64" : std::is_same_v<V, double> ? "double" : "string";
            },
            p.value);
    }
    line["params"] = std::move(values);
    line["types"] = std::move(types);
    if (!error.empty()) {
        line["error"] = error;
        Kz::KzLog::Warning(kTag, "event " + std::string(name) + " rejected: " + error);
    }
    writer_->Append(line);
}

}  // namespace Svc
