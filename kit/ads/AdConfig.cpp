/*
 * Turns the option strings of one remote-config provider into the typed fields the ad kit reads.
 * Init closes every format flag and starts a coroutine that settles on a provider, waits for it
 * and runs ParseConfig. Text goes from the provider through ParserParams2Dict into a name-to-value
 * map, then through the GetOptAs readers, and for counts and waits through Bounded, into the
 * fields. Until the ready broadcast the fields hold only their starting values, so code that
 * depends on them has to wait for it.
 */
#include "kit/ads/AdConfig.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>

#include "engine/Context.h"
#include "kit/ads/MsgDefine.h"
#include "kit/core/Broadcaster.h"
#include "kit/core/KzLog.h"

namespace Kz {

namespace {

// Narrows the view without copying, so the result still points into the caller's text. The casts
// matter because isspace is undefined for a negative char, which bytes above 127 can be.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Holds an option's number to [lo, hi], logging a cut.
std::int32_t Bounded(const char* name, std::int32_t v, std::int32_t lo, std::int32_t hi) {
    // With bounds 0..20, 7 passes through silently, while 50 is logged and becomes 20 and -3 is
    // logged and becomes 0.
    if (v >= lo && v <= hi) return v;
    const std::int32_t b = v < lo ? lo : hi;
    KzLog::Warning(AdConfig::TAG, std::string(name) + " " + std::to_string(v) + " is outside " + std::to_string(lo) +
                                      ".." + std::to_string(hi) + "; using " + std::to_string(b));
    return b;
}

}  // namespace

AdConfig::AdConfig() = default;
AdConfig::~AdConfig() = default;

AdConfig& AdConfig::Instance() { return Eng::Single<AdConfig>(); }

RemoteMode AdConfig::REMOTECONFIG_MODE() { return Instance().wantedMode_; }
// The mode is consulted only while Routine picks its provider, so it has to be set before Init;
// setting it later does not switch providers.
void AdConfig::SetREMOTECONFIG_MODE(RemoteMode mode) { Instance().wantedMode_ = mode; }

void AdConfig::Init(std::optional<Remotes> remotes) {
    if (isInit) return;
    // With every format off, nothing is requested on unparsed settings; ParseConfig turns on what
    // the configuration allows.
    showOpen = showBanner = showInterstitial = showRewardedInti = showRewardedVideo = false;
    show_delay = 0;
    video_menu = 10;
    show_interval = 3;
    availableRemotes = std::move(remotes);
    // Set before the routine starts, so a second call made from anything the routine triggers
    // returns at once. The list is stored first as well, because the routine reads it from the
    // member.
    isInit = true;
    runner_ = std::make_unique<Eng::TaskRunner>();
    runner_->Start(Routine());
}

Eng::Task AdConfig::Routine() {
    KzLog::Info(TAG, "Init...AdConfig...");
    std::shared_ptr<RemoteConfigProvider> chosen;
    if (availableRemotes) {
        KzLog::Info(TAG, "Init...AdConfig, Mode: " + RemoteModeName(wantedMode_));
        // The first provider of the wanted mode wins, so list order decides between two of the
        // same mode; null entries are skipped.
        for (const auto& r : *availableRemotes)
            if (r && r->GetMode() == wantedMode_) {
                chosen = r;
                break;
            }
    }
    if (!chosen) {
        KzLog::Info(TAG, "Init...AdConfig, remoteConfig is empty, set local config.");
        chosen = std::make_shared<DefaultConfig>();
    }
    remoteConfig = chosen;
    remoteConfig->Init();
    waitTicks_ = 0;
    while (!remoteConfig->Ready()) {
        KzLog::Info(TAG, "Init...AdConfig, remoteConfig not ready.");
        co_await Eng::Wait(1.0f);
        ++waitTicks_;
        // Testing for equality makes the swap happen at most once, after about ten seconds. If the
        // local defaults are not ready either, the original provider stays and the polling goes
        // on. After a swap the loop condition asks the new provider, so the loop ends there.
        if (waitTicks_ == RemoteWaitTicks) {
            auto local = std::make_shared<DefaultConfig>();
            local->Init();
            if (local->Ready()) {
                KzLog::Info(TAG, "Init...AdConfig, local config ready.");
                remoteConfig = local;
            }
        }
    }
    ParseConfig();
    KzLog::Info(TAG, "Init...AdConfig, remoteConfig config ready. moed:" + RemoteModeName(remoteConfig->GetMode()));
    // The fields are filled first, then the flag is set, then listeners are told, so a listener
    // finds both complete.
    ready = true;
    Broadcaster::Broadcast(MsgDefine::MESSAGE_ADCONFIG_READY);
}

// Collects the names whose state is a nonzero integer. From "admob=1;own=0;x=abc" only admob is
// kept: own is 0, and abc does not parse and takes the default 0.
void AdConfig::ParseStates(const char* key, std::vector<std::string>& into, const char* itemLog, const char* countLog) {
    const OptDict opts = GetOpts(key);
    KzLog::Debug(TAG, countLog + std::to_string(opts.size()));
    // Clearing first keeps a repeated parse from listing names twice.
    into.clear();
    for (const auto& [name, stateText] : opts) {
        const std::int32_t state = GetOptAsInt(opts, name, 0);
        KzLog::Debug(TAG, itemLog + name + ", state: " + std::to_string(state));
        if (state != 0) into.push_back(name);
    }
}

void AdConfig::ParseConfig() {
    ParseStates("ad_provider", providers, "OnInit ad provider = ", "ad_provider opts count: ");
    ParseStates("adm_provider", mediation_providers, "OnInit mediation provider = ", "adm_provider mediation_opts count: ");
    ParseStates("ad_break", adBreaks, "OnInit ad break = ", "ad_break count: ");

    const OptDict app = GetOpts("app_opts");
    KzLog::Debug(TAG, "app_opts count: " + std::to_string(app.size()));
    force_redirect = GetOptAsInt(app, "force_redirect", 0);
    redirect_url = GetOptAsString(app, "redirect_url", "");
    adSwitchMenu = GetOptAsFlag(app, "switch_menu");
    adAfterRate = GetOptAsFlag(app, "ad_after_rate");
    adResume = GetOptAsInt(app, "resume_ad", 0);

    const OptDict ad = GetOpts("ad_opts");
    KzLog::Debug(TAG, "ad_opts count: " + std::to_string(ad.size()));
    // These switches need exactly 1, unlike the provider lists above: "banner_on=2" leaves banners
    // off.
    showBanner = GetOptAsFlag(ad, "banner_on");
    showInterstitial = GetOptAsFlag(ad, "full_on");
    showRewardedVideo = GetOptAsFlag(ad, "rewardedvideo_on");
    showRewardedInti = GetOptAsFlag(ad, "rvfull_on");
    showOpen = GetOptAsFlag(ad, "open_on");
    skip_version = GetOptAsString(ad, "skip_version", "");
    // The fallback is the field's present value, so a missing or unreadable option keeps what was
    // there, still subject to the bounds.
    retry_times = Bounded("retry_times", GetOptAsInt(ad, "retry_times", retry_times), 0, kMaxRetryTimes);
    retry_interval = Bounded("retry_interval", GetOptAsInt(ad, "retry_interval", retry_interval), 0, kMaxRetryInterval);
    bannerType = GetOptAsInt(ad, "banner_type", BANNER_TYPE_ADAPTIVE);
    if (bannerType < BANNER_TYPE_ADAPTIVE || bannerType > BANNER_TYPE_SMART) {
        KzLog::Warning(TAG, "banner_type " + std::to_string(bannerType) + " is unknown; using the adaptive banner");
        bannerType = BANNER_TYPE_ADAPTIVE;
    }

    const OptDict full = GetOpts("full_opts_extra");
    KzLog::Debug(TAG, "full_opts_extra count: " + std::to_string(full.size()));
    video_menu = Bounded("video_menu", GetOptAsInt(full, "video_menu", 10), 0, kMaxCount);
    show_delay = Bounded("delay", GetOptAsInt(full, "delay", 0), 0, kMaxCount);
    show_interval = Bounded("times", GetOptAsInt(full, "times", 0), 0, kMaxCount);
    show_cd = Bounded("cd", GetOptAsInt(full, "cd", 0), 0, kMaxCount);
    full_mode = GetOptAsInt(full, "full_mode", FULL_MODE_TIMES);
}

bool AdConfig::RemoteConfigReady() { return remoteConfig && remoteConfig->Ready(); }

AdConfig::OptDict AdConfig::GetOpts(const std::string& key) {
    if (!RemoteConfigReady()) return {};
    return ParserParams2Dict(remoteConfig->GetValue(key));
}

double AdConfig::DoubleValue(const std::string& key, double defVal) {
    if (!RemoteConfigReady()) return defVal;
    try {
        return remoteConfig->DoubleValue(key);
    } catch (const std::exception& e) {
        KzLog::Warning(TAG, std::string("get DoubleValue failed:") + e.what());
        return defVal;
    }
}

std::int32_t AdConfig::IntVal(const std::string& key, std::int32_t defValue) {
    // The default travels as a double and comes back unchanged, since a double holds every 32-bit
    // integer exactly.
    const double d = DoubleValue(key, defValue);
    // Must come before the clamp, because NaN compares false with both bounds and would pass
    // through it.
    if (!std::isfinite(d)) return defValue;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    // Clamping before the cast matters, as converting an out-of-range double to an integer is
    // undefined. 2.9 gives 2, -2.9 gives -2 and 3e9 gives 2147483647.
    return static_cast<std::int32_t>(std::trunc(std::clamp(d, lo, hi)));
}

bool AdConfig::BoolValue(const std::string& key, bool defVal) {
    if (!RemoteConfigReady()) return defVal;
    try {
        return remoteConfig->BoolValue(key);
    } catch (const std::exception& e) {
        KzLog::Warning(TAG, std::string("get BoolValue failed:") + e.what());
        return defVal;
    }
}

std::string AdConfig::StringValue(const std::string& key, const std::string& defValue) {
    if (!RemoteConfigReady()) return defValue;
    try {
        return remoteConfig->StringValue(key);
    } catch (const std::exception& e) {
        KzLog::Warning(TAG, std::string("get StringValue failed:") + e.what());
        return defValue;
    }
}

bool AdConfig::HasKey(const std::string& key) {
    if (!RemoteConfigReady()) return false;
    try {
        return remoteConfig->HasKey(key);
    } catch (const std::exception& e) {
        KzLog::Warning(TAG, std::string("get HasKey failed:") + e.what());
        return false;
    }
}

// Keeps order and duplicates but drops malformed items: "a=1;b;c=x=y;a=2" gives (a,1) and (a,2).
std::vector<std::pair<std::string, std::string>> AdConfig::ParserParams(std::string_view paramStr) {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t at = 0;
    while (at <= paramStr.size()) {
        std::size_t semi = paramStr.find(';', at);
        if (semi == std::string_view::npos) semi = paramStr.size();
        const std::string_view item = paramStr.substr(at, semi - at);
        const std::size_t eq = item.find('=');
        // Exactly two parts: one '=' and no second one.
        if (eq != std::string_view::npos && item.find('=', eq + 1) == std::string_view::npos)
            out.emplace_back(std::string(item.substr(0, eq)), std::string(item.substr(eq + 1)));
        at = semi + 1;
    }
    return out;
}

// Splits each item at its first '=' only, so a value may contain more of them, as a link with a
// query does. "u=p?id=b;x=1;x=2" gives u as "p?id=b" and x as "2": the last duplicate wins. Items
// with no '=' or an empty name are dropped, and names and values keep their blanks.
AdConfig::OptDict AdConfig::ParserParams2Dict(std::string_view paramStr) {
    OptDict out;
    std::size_t at = 0;
    while (at < paramStr.size()) {
        std::size_t semi = paramStr.find(';', at);
        if (semi == std::string_view::npos) semi = paramStr.size();
        const std::string_view item = paramStr.substr(at, semi - at);
        const std::size_t eq = item.find('=');
        if (eq != std::string_view::npos && eq > 0) out[std::string(item.substr(0, eq))] = std::string(item.substr(eq + 1));
        at = semi + 1;
    }
    return out;
}

std::optional<std::int32_t> AdConfig::ParseInt32(std::string_view s) {
    s = Trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Catches blank text and a lone sign.
    if (s.empty()) return std::nullopt;
    std::int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        // Checking after each digit keeps the 64-bit total from overflowing however long the text
        // is. The extra 1 lets the digits of -2147483648 through; the same digits without a minus
        // are refused by the range test below.
        if (v > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

std::int32_t AdConfig::GetOptAsInt(const OptDict* opts, std::string_view key, std::int32_t def) {
    if (!opts) return def;
    auto it = opts->find(std::string(key));
    if (it == opts->end()) return def;
    return ParseInt32(it->second).value_or(def);
}

std::string AdConfig::GetOptAsString(const OptDict* opts, std::string_view key, const std::string& def) {
    if (!opts) return def;
    auto it = opts->find(std::string(key));
    // A name that is present with nothing after '=' gives an empty string, not the default.
    return it == opts->end() ? def : it->second;
}

double AdConfig::GetOptAsDoublt(const OptDict* opts, std::string_view key, double def) {
    if (!opts) return def;
    auto it = opts->find(std::string(key));
    if (it == opts->end()) return def;
    const std::string text(Trim(it->second));
    if (text.empty()) return def;
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old value would look like a
    // failure.
    errno = 0;
    const double d = std::strtod(text.c_str(), &end);
    // The whole text must be consumed, so "1.5x" gives the default. The finite test is needed
    // because strtod also accepts "inf" and "nan".
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(d)) return def;
    return d;
}

}  // namespace Kz
