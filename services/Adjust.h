#pragma once
// Stand-in for the Adjust attribution library: the calls the kit makes and the callbacks it sets.
// Everything is appended to attribution.jsonl in the data folder, one JSON object a line with
// "time" (local ISO), "ms" (Unix ms) and "kind" ("start", "event", "adRevenue", "pushToken",
// "session", "attribution"). Tokens are checked as the library checks them (app token 12
// characters, event token 6); a bad one is written with an "error" field and tracks nothing. The
// push token is written only as its SHA-256 digest.
//
// Callbacks come late, from the stand-in's own worker thread, as the library's do: the session
// callback after start and after a return from the background of 30 minutes or more of wall
// clock, the event callbacks after each event, and the attribution callback once per
// install (remembered in the data folder, adjust.json). Destroying the stand-in (or Stop) joins
// that thread first, so no callback runs after it; an owner of callbacks that ends earlier calls
// Stop.
//
// services.json:
//   adjust.available         bool, default true: false makes every call log and do nothing
//   adjust.fail              bool, default false: sessions and events answer with failures
//   adjust.sessionDelay      seconds of game time before the session callback, default 0.5
//   adjust.eventDelay        seconds before an event callback, default 0.2
//   adjust.attributionDelay  seconds before the attribution callback, default 2
//   adjust.attribution       object: the attribution the callback reports (network, campaign, ...)
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "services/JsonlWriter.h"
#include "services/Worker.h"

namespace Eng { class Engine; }

namespace Svc {

struct AdjustEventSuccess {
    std::string message, timestamp, adid, eventToken;
};
struct AdjustEventFailure {
    std::string message, timestamp, adid, eventToken;
    bool willRetry = false;
};
struct AdjustSessionSuccess {
    std::string message, timestamp, adid;
};
struct AdjustSessionFailure {
    std::string message, timestamp, adid;
    bool willRetry = false;
};
struct AdjustAttribution {
    std::string trackerToken, trackerName, network, campaign, adgroup, creative, clickLabel, adid;
};

enum class AdjustEnvironment { Sandbox, Production };
enum class AdjustLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

struct AdjustConfig {
    static constexpr std::size_t kAppTokenLength = 12;
    std::string appToken;
    AdjustEnvironment environment = AdjustEnvironment::Production;
    bool allowSuppressLogLevel = false;
    AdjustLogLevel logLevel = AdjustLogLevel::Info;
    // Called on the stand-in's worker thread.
    std::function<void(const AdjustEventSuccess&)> eventSuccess;
    std::function<void(const AdjustEventFailure&)> eventFailure;
    std::function<void(const AdjustSessionSuccess&)> sessionSuccess;
    std::function<void(const AdjustSessionFailure&)> sessionFailure;
    std::function<bool(const std::string& deeplink)> deferredDeeplink;
    std::function<void(const AdjustAttribution&)> attributionChanged;
};

struct AdjustEvent {
    static constexpr std::size_t kTokenLength = 6;
    AdjustEvent() = default;
    explicit AdjustEvent(std::string eventToken) : token(std::move(eventToken)) {}
    std::string token;
    std::optional<double> revenue;
    std::string currency;
    std::map<std::string, std::string> callbackParams, partnerParams;
};

struct AdjustAdRevenue {
    std::string source;  // "admob_sdk", ...
    double revenue = 0;  // in currency units
    std::string currency;
    std::string network;
};

class Adjust {
public:
    static constexpr const char* kFileName = "attribution.jsonl";
    static constexpr const char* kStateFile = "adjust.json";

    Adjust();
    ~Adjust();

    void InitSdk(const AdjustConfig& config);
    bool Started() const { return started_; }
    void TrackEvent(const AdjustEvent& event);
    void TrackAdRevenue(const AdjustAdRevenue& revenue);
    void SetPushToken(const std::string& token);

    // Drops the callbacks not yet made and joins the worker; later calls only write lines.
    void Stop();

private:
    static constexpr std::int64_t kSessionInterval = 30 * 60;  // seconds in the background
    nlohmann::json Line(const char* kind, std::int64_t ms) const;
    void TrackSession(std::int64_t now);
    void OnPause(bool paused);
    void Write(nlohmann::json line);
    bool Available(const char* call) const;
    void LoadState();
    void SaveState();  // under mu_

    std::unique_ptr<JsonlWriter> writer_;
    std::string statePath_;
    bool started_ = false;
    bool attributed_ = false;
    std::string adid_;
    std::int64_t pausedAt_ = -1;  // wall clock seconds, while in the background
    Eng::Engine* engine_ = nullptr;
    int pauseId_ = 0;
    std::mutex mu_;  // the callbacks and the install state, which the worker reads
    AdjustConfig config_;
    Worker worker_{"adjust"};  // last: joined before anything else goes
};

}  // namespace Svc
