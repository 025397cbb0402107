/*
 * Records attribution calls as JSON lines and answers them later with callbacks from a worker. A
 * call is checked and its line written at once; the outcome is then queued on the worker with a
 * delay. InitSdk must succeed before events or ad revenue are accepted, and it also queues the
 * first session and, once per install, the attribution. Jobs copy what they need from the guarded
 * config and install state under mu_, then release it before calling out.
 */
#include "services/Adjust.h"

#include <openssl/evp.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/Engine.h"
#include "engine/JsonText.h"
#include "kit/core/KzLog.h"
#include "services/ServiceConfig.h"
#include "services/WallClock.h"
#include "services/JsonFile.h"

namespace Svc {

namespace {
constexpr const char* kTag = "[Svc.Adjust]";

// An empty result means there is no data folder; LoadState and SaveState then do nothing, so each
// run counts as a new install.
std::string DataFile(const char* name) {
    const std::string& dir = Config().DataDir();
    return dir.empty() ? std::string() : (std::filesystem::path(dir) / name).string();
}

// The length is counted in bytes. The cast matters because isalnum is undefined for negative char
// values, which bytes above 127 can be.
bool IsToken(const std::string& s, std::size_t length) {
    if (s.size() != length) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// Each byte becomes two digits, high half first: 0x4f gives "4f". The 32 bytes of the digest make
// 64 characters.
std::string Sha256Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), digest, &n, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
}

// Two draws from the random device fill the upper and lower halves of the 64-bit seed; each digit
// then takes the low four bits of one generated number.
std::string NewAdid() {
    std::random_device rd;
    std::mt19937_64 gen((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 32; ++i) out.push_back(hex[gen() & 15]);
    return out;
}

const char* EnvironmentName(AdjustEnvironment e) { return e == AdjustEnvironment::Sandbox ? "sandbox" : "production"; }

// The level is used as an index, so the names must stay in the order of AdjustLogLevel and a new
// level needs its name at the same place.
const char* LogLevelName(AdjustLogLevel l) {
    static const char* names[] = {"verbose", "debug", "info", "warn", "error", "assert", "suppress"};
    return names[static_cast<int>(l)];
}

// A missing key or a value of another type, such as a number, gives the fallback instead of
// throwing.
std::string Text(const nlohmann::json& j, const char* key, const char* fallback) {
    auto it = j.is_object() ? j.find(key) : j.end();
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}
}  // namespace

// The state is loaded before any job can run, so no lock is needed. Without an engine there is no
// pause listener, and InitSdk is then the sole source of sessions.
Adjust::Adjust()
    : writer_(std::make_unique<JsonlWriter>(DataFile(kFileName))), statePath_(DataFile(kStateFile)) {
    LoadState();
    engine_ = Eng::CurrentEngine();
    if (engine_) pauseId_ = engine_->GetScreen().onPause.Add([this](bool paused) { OnPause(paused); });
}

Adjust::~Adjust() {
    // Uses the engine found at construction, which must therefore still exist here.
    if (engine_) engine_->GetScreen().onPause.Remove(pauseId_);
    Stop();
}

void Adjust::OnPause(bool paused) {
    if (!started_) return;
    const std::int64_t now = Clock().NowSeconds();
    if (paused) {
        pausedAt_ = now;
        return;
    }
    // Paused at second 1000, a return at 2800 is 1800 seconds later and starts a session; a return
    // at 2799 does not. A pausedAt_ of -1 means no pause was recorded, so a resume alone never
    // counts.
    if (pausedAt_ >= 0 && now - pausedAt_ >= kSessionInterval && Config().Get("adjust.available", true))
        TrackSession(Clock().NowMs());
    pausedAt_ = -1;
}

void Adjust::Stop() {
    // Joined before mu_ is taken: jobs lock mu_ themselves, so joining with it held could wait
    // forever. Clearing the config afterwards releases whatever the callbacks captured.
    worker_.Stop();
    std::lock_guard lock(mu_);
    config_ = AdjustConfig{};
}

nlohmann::json Adjust::Line(const char* kind, std::int64_t ms) const {
    return {{"time", WallClock::LocalIsoOf(ms)}, {"ms", ms}, {"kind", kind}};
}

void Adjust::Write(nlohmann::json line) {
    // An "error" field sends the line to the log as well as to the file, so refused calls stay
    // visible in both.
    if (!line.contains("error")) {
        writer_->Append(line);
        return;
    }
    Kz::KzLog::Error(kTag, std::string(line["kind"].get<std::string>()) + ": " + line["error"].get<std::string>());
    writer_->Append(line);
}

bool Adjust::Available(const char* call) const {
    if (Config().Get("adjust.available", true)) return true;
    Kz::KzLog::Info(kTag, std::string(call) + ": the library is not available");
    return false;
}

void Adjust::LoadState() {
    if (statePath_.empty()) return;
    std::optional<nlohmann::json> file = Svc::ReadJsonFile(statePath_);
    if (!file) return;
    const nlohmann::json j = std::move(*file);
    if (!j.is_object()) {
        Kz::KzLog::Error(kTag, statePath_ + " is not a JSON object; the install counts as new");
        return;
    }
    adid_ = Text(j, "adid", "");
    attributed_ = j.value("attributed", false);
}

// Writes a temporary file and renames it over the old one, so a failed write leaves the previous
// state readable. The inner block closes the stream before the rename. A failure is only logged,
// and the values in memory stay in force for this run.
void Adjust::SaveState() {
    if (statePath_.empty()) return;
    const nlohmann::json j = {{"format", 1}, {"adid", adid_}, {"attributed", attributed_}};
    const std::string tmp = statePath_ + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << Eng::JsonText(j) << '\n';
        if (!out.flush()) {
            Kz::KzLog::Error(kTag, "cannot write " + tmp);
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, statePath_, ec);
    if (ec) Kz::KzLog::Error(kTag, "cannot write " + statePath_ + ": " + ec.message());
}

void Adjust::InitSdk(const AdjustConfig& config) {
    if (!Available("InitSdk")) return;
    const std::int64_t now = Clock().NowMs();
    nlohmann::json line = Line("start", now);
    line["appToken"] = config.appToken;
    line["environment"] = EnvironmentName(config.environment);
    line["logLevel"] = LogLevelName(config.logLevel);
    if (started_) {
        line["error"] = "the library is already started";
        Write(std::move(line));
        return;
    }
    // Refused before started_ is set, so a later InitSdk with a good token can still start.
    if (!IsToken(config.appToken, AdjustConfig::kAppTokenLength)) {
        line["error"] = "the app token is not 12 letters and digits";
        Write(std::move(line));
        return;
    }
    bool firstInstall = false;
    {
        std::lock_guard lock(mu_);
        config_ = config;
        // An empty adid_ is what marks a new install. Once saved, the same id is loaded on later
        // runs and "install" is written as false.
        if (adid_.empty()) {
            adid_ = NewAdid();
            firstInstall = true;
        }
        SaveState();
    }
    started_ = true;
    line["install"] = firstInstall;
    Write(std::move(line));

    TrackSession(now);

    const bool fail = Config().Get("adjust.fail", false);
    bool attributed = false;
    {
        std::lock_guard lock(mu_);
        attributed = attributed_;
    }
    // With adjust.fail set, attributed_ stays false, so a later run without it can still deliver
    // the attribution.
    if (attributed || fail) return;
    const double attributionDelay = Config().Get("adjust.attributionDelay", 2.0);
    // The time is planned here rather than read when the job runs: a start at 10000 ms with a
    // delay of 2.0 is stamped 12000.
    const std::int64_t attributionMs = now + static_cast<std::int64_t>(attributionDelay * 1000);
    const nlohmann::json a = Config().GetJson("adjust.attribution");
    const std::string deeplink = Config().Get("adjust.deeplink", "");
    worker_.Run(attributionDelay, [this, a, deeplink, attributionMs] {
        std::unique_lock lock(mu_);
        if (attributed_) return;
        // Marked and saved before the callback is made, so an app that ends during the callback
        // does not get a second attribution on its next run.
        attributed_ = true;
        SaveState();
        AdjustAttribution at{Text(a, "trackerToken", "abc123"), Text(a, "trackerName", "Organic"),
                             Text(a, "network", "Organic"), Text(a, "campaign", ""), Text(a, "adgroup", ""),
                             Text(a, "creative", ""), Text(a, "clickLabel", ""), adid_};
        // Callbacks are copied so they can run after the unlock; a slow one then does not hold up
        // another thread that needs mu_.
        auto cb = config_.attributionChanged;
        auto deep = config_.deferredDeeplink;
        lock.unlock();
        nlohmann::json l = Line("attribution", attributionMs);
        l["trackerToken"] = at.trackerToken;
        l["trackerName"] = at.trackerName;
        l["network"] = at.network;
        l["campaign"] = at.campaign;
        l["adgroup"] = at.adgroup;
        l["creative"] = at.creative;
        l["clickLabel"] = at.clickLabel;
        writer_->Append(l);
        if (cb) cb(at);
        // Depends on the attribution job, so the deep link too is delivered at most once per
        // install. The callback's return value is not used.
        if (!deeplink.empty() && deep) deep(deeplink);
    });
}

// Used for the first start and for long returns from the background. The failure setting is read
// now, so changing it during the delay does not alter this session's result.
void Adjust::TrackSession(std::int64_t now) {
    const bool fail = Config().Get("adjust.fail", false);
    const double sessionDelay = Config().Get("adjust.sessionDelay", 0.5);
    const std::int64_t sessionMs = now + static_cast<std::int64_t>(sessionDelay * 1000);
    worker_.Run(sessionDelay, [this, fail, sessionMs] {
        nlohmann::json l = Line("session", sessionMs);
        l["result"] = fail ? "failure" : "success";
        writer_->Append(l);
        std::unique_lock lock(mu_);
        const std::string ts = WallClock::LocalIsoOf(sessionMs);
        if (fail) {
            auto cb = config_.sessionFailure;
            AdjustSessionFailure f{"Session failed (the stand-in was asked to fail)", ts, adid_, true};
            lock.unlock();
            if (cb) cb(f);
        } else {
            auto cb = config_.sessionSuccess;
            AdjustSessionSuccess s{"Session tracked", ts, adid_};
            lock.unlock();
            if (cb) cb(s);
        }
    });
}

void Adjust::TrackEvent(const AdjustEvent& event) {
    if (!Available("TrackEvent")) return;
    const std::int64_t now = Clock().NowMs();
    nlohmann::json line = Line("event", now);
    line["token"] = event.token;
    // The currency is written only alongside a revenue; an event without one omits both fields,
    // whatever currency holds.
    if (event.revenue) {
        line["revenue"] = *event.revenue;
        line["currency"] = event.currency;
    }
    if (!event.callbackParams.empty()) line["callbackParams"] = event.callbackParams;
    if (!event.partnerParams.empty()) line["partnerParams"] = event.partnerParams;
    if (!started_) {
        line["error"] = "the library is not started";
    } else if (!IsToken(event.token, AdjustEvent::kTokenLength)) {
        line["error"] = "the event token is not 6 letters and digits";
    }
    // Must be read before the line is moved into Write. A refused event is still recorded but
    // queues no callback.
    const bool ok = !line.contains("error");
    Write(std::move(line));
    if (!ok) return;

    const bool fail = Config().Get("adjust.fail", false);
    const double delay = Config().Get("adjust.eventDelay", 0.2);
    const std::int64_t doneMs = now + static_cast<std::int64_t>(delay * 1000);
    // The token is copied into the job because the caller's event may be gone when the delay ends.
    worker_.Run(delay, [this, fail, doneMs, token = event.token] {
        std::unique_lock lock(mu_);
        const std::string ts = WallClock::LocalIsoOf(doneMs);
        if (fail) {
            auto cb = config_.eventFailure;
            AdjustEventFailure f{"Event failed (the stand-in was asked to fail)", ts, adid_, token, true};
            lock.unlock();
            if (cb) cb(f);
        } else {
            auto cb = config_.eventSuccess;
            AdjustEventSuccess s{"Event tracked", ts, adid_, token};
            lock.unlock();
            if (cb) cb(s);
        }
    });
}

// Writes its line and is finished: ad revenue has no callback and queues nothing on the worker.
void Adjust::TrackAdRevenue(const AdjustAdRevenue& revenue) {
    if (!Available("TrackAdRevenue")) return;
    nlohmann::json line = Line("adRevenue", Clock().NowMs());
    line["source"] = revenue.source;
    line["revenue"] = revenue.revenue;
    line["currency"] = revenue.currency;
    line["network"] = revenue.network;
    if (!started_)
        line["error"] = "the library is not started";
    else if (revenue.source.empty())
        line["error"] = "the ad revenue has no source";
    Write(std::move(line));
}

void Adjust::SetPushToken(const std::string& token) {
    if (!Available("SetPushToken")) return;
    // An empty token is only logged; hashing it would record a digest that looks like a real
    // token's.
    if (token.empty()) {
        Kz::KzLog::Warning(kTag, "SetPushToken: the token is empty");
        return;
    }
    nlohmann::json line = Line("pushToken", Clock().NowMs());
    // Only the digest: the token itself never reaches a file or a log.
    line["sha256"] = Sha256Hex(token);
    Write(std::move(line));
}

}  // namespace Svc
