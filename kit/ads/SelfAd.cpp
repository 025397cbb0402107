/*
 * Fetches a JSON list of promoted apps, turns it into campaigns with downloadable icons and
 * pictures, and answers which of them can be shown. Init must come first and needs host set
 * beforehand if an address is empty. Its download answer goes to OnFetchConfig, which starts Parse
 * as a stepped task that builds assets and campaigns a piece at a time. Assets load on their own,
 * and the readiness queries look at their loaded flags when asked. Callbacks hold weak handles, so
 * dropping campaigns or the store while downloads are pending is allowed.
 */
#include "kit/ads/SelfAd.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/Context.h"
#include "engine/Task.h"
#include "kit/ads/AdLogicManager.h"
#include "kit/ads/AssetDownloader.h"
#include "kit/ads/Version.h"
#include "kit/core/Broadcaster.h"
#include "kit/core/KzLog.h"
#include "services/AndroidUtils.h"

namespace Kz {

namespace {

void Log(const std::string& text) { KzLog::Debug(SelfAd::TAG, text); }
const char* Flag(bool b) { return b ? "True" : "False"; }

// The casts to unsigned char matter: isspace is undefined for negative values, which bytes of
// UTF-8 text can be where char is signed.
std::string Trim(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// Empty parts are kept, so positions stay meaningful: "a.png,,x" gives "a.png", "" and "x". Empty
// input gives one empty part, which is why SelfAdEntry::Parse may read parts[0] unchecked.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = s.find(sep, start);
        out.push_back(Trim(s.substr(start, at == std::string::npos ? std::string::npos : at - start)));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return out;
}

bool IsMd5(const std::string& s) {
    return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A list of strings under `key`: a member of another type is logged and gives none; items that
// are not strings are skipped; more than kMaxEntries are cut.
std::vector<std::string> StringList(const nlohmann::json& obj, const char* key) {
    std::vector<std::string> out;
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return out;
    if (!it->is_array()) {
        KzLog::Warning(SelfAd::TAG, std::string("SelfAd FromJson: \"") + key + "\" is not a list");
        return out;
    }
    for (const auto& v : *it) {
        // The limit counts the strings kept, so skipped items of other types do not use it up.
        if (out.size() == JsonSelfAd::kMaxEntries) {
            KzLog::Warning(SelfAd::TAG, std::string("SelfAd FromJson: \"") + key + "\" cut at " +
                                            std::to_string(JsonSelfAd::kMaxEntries) + " entries");
            break;
        }
        if (v.is_string()) out.push_back(v.get<std::string>());
    }
    return out;
}

std::string String(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return "";
    if (it->is_string()) return it->get<std::string>();
    KzLog::Warning(SelfAd::TAG, std::string("SelfAd FromJson: \"") + key + "\" is not a string");
    return "";
}

// A missing or null member gives 0 silently. A value such as 5.0, which the library holds as a
// float, or 3000000000, which is beyond 32 bits, gives 0 with a warning.
std::int32_t Int(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return 0;
    if (it->is_number_integer()) {
        const auto v = it->get<std::int64_t>();
        if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<std::int32_t>(v);
    }
    KzLog::Warning(SelfAd::TAG, std::string("SelfAd FromJson: \"") + key + "\" is not a 32-bit integer");
    return 0;
}

}  // namespace

// ---- the document ----

std::optional<JsonSelfAd> JsonSelfAd::FromJson(const std::string& text, std::string& error) {
    // The last argument turns exceptions off, so bad text comes back as a discarded value to be
    // tested for.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    JsonSelfAd doc;
    doc.show = String(j, "show");
    doc.icon = StringList(j, "icon");
    auto apps = j.find("app");
    if (apps != j.end() && !apps->is_null()) {
        if (!apps->is_array()) {
            KzLog::Warning(SelfAd::TAG, "SelfAd FromJson: \"app\" is not a list");
        } else {
            for (const auto& a : *apps) {
                // Tested before the item is looked at, so a list of exactly kMaxEntries apps
                // passes without a warning. Items that are not objects are skipped and do not
                // count.
                if (doc.app.size() == kMaxEntries) {
                    KzLog::Warning(SelfAd::TAG, "SelfAd FromJson: \"app\" cut at " + std::to_string(kMaxEntries) + " entries");
                    break;
                }
                if (!a.is_object()) continue;
                JsonSelfAdJsonApp r;
                r.portrait_pic = StringList(a, "portrait_pic");
                r.lanscape_pic = StringList(a, "lanscape_pic");
                r.url = String(a, "url");
                r.priority = Int(a, "priority");
                r.id = String(a, "id");
                r.title = String(a, "title");
                r.desc = String(a, "desc");
                r.reward = Int(a, "reward");
                doc.app.push_back(std::move(r));
            }
        }
    }
    return doc;
}

// Parts are read by position, and an empty optional part counts as missing: "a.png,,com.x" keeps
// priority 1. `why` is written only when the entry is rejected.
std::optional<SelfAdEntry> SelfAdEntry::Parse(const std::string& entry, bool isIcon, std::string& why) {
    const std::vector<std::string> parts = Split(entry, ',');
    SelfAdEntry e;
    e.file = parts[0];
    if (e.file.empty()) {
        why = "no file name";
        return std::nullopt;
    }
    if (parts.size() > 1 && !parts[1].empty()) {
        const std::string& p = parts[1];
        std::int32_t v = 0;
        auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), v);
        // Both tests are needed. The error code catches text with no leading number and values
        // beyond 32 bits, while the end pointer catches leftovers: "5x" parses as 5 but stops
        // before the x. Negative numbers pass.
        if (ec != std::errc() || end != p.data() + p.size()) {
            why = "priority \"" + p + "\" is not a number";
            return std::nullopt;
        }
        e.priority = v;
    }
    // Index of the optional MD5: 2 for a picture, 3 for an icon, whose app id sits before it. So
    // "a.png,5,com.x" is accepted as an icon, but as a picture it fails because "com.x" is taken
    // for the MD5.
    std::size_t next = 2;
    if (isIcon) {
        if (parts.size() > 2) e.appId = parts[2];
        next = 3;
    }
    if (parts.size() > next && !parts[next].empty()) {
        if (!IsMd5(parts[next])) {
            why = "\"" + parts[next] + "\" is not an MD5";
            return std::nullopt;
        }
        // Kept in lower case, so the same digest written either way is stored alike.
        e.md5 = Lower(parts[next]);
    }
    if (parts.size() > next + 1) {
        why = "too many parts";
        return std::nullopt;
    }
    return e;
}

// ---- assets ----

SelfAdAsset::SelfAdAsset(std::string url, std::int32_t priority, std::string id, std::string md5)
    : id_(std::move(id)), remoteUrl_(url), assetUrl_(std::move(url)), md5_(std::move(md5)), priority_(priority) {}

std::string SelfAdAsset::ToString() const {
    return "id:" + id_ + ", assetUrl:" + assetUrl_ + ", priority:" + std::to_string(priority_) + ", isLoaded:" + Flag(isLoaded_);
}

// The asset must already be owned by a shared_ptr, otherwise weak_from_this is empty and the
// download answer would be lost. That is why callers create the asset first and then call this,
// not the constructor. A valid cached file finishes the load at once and without a broadcast, so
// code waiting for the event must also check isLoaded.
void SelfAdAsset::Fetch() {
    AssetDownloader& dl = AssetDownloader::Instance();
    const std::string cached = dl.GetCachedAssetFilePath(remoteUrl_);
    if (!cached.empty()) {
        if (dl.CachedFileValid(cached, md5_, true)) {
            assetUrl_ = cached;
            isLoaded_ = true;
            return;
        }
        KzLog::Warning(SelfAd::TAG, "SelfAd cached file is damaged, fetching again: " + remoteUrl_);
        // With an error code, remove does not throw. A failed delete is ignored and the download
        // is queued regardless.
        std::error_code ec;
        std::filesystem::remove(cached, ec);
    }
    DownloadTask t;
    t.url = remoteUrl_;
    t.retry = SelfAd::kFileRetry;
    t.expectedMd5 = md5_;
    t.picture = true;
    // A weak handle keeps a queued download from holding a dropped asset alive. The lock in the
    // callback then keeps the asset alive while OnLoaded runs.
    std::weak_ptr<SelfAdAsset> weak = weak_from_this();
    t.callback = [weak](const std::string& path) {
        if (auto a = weak.lock()) a->OnLoaded(path);
    };
    dl.Download(std::move(t));
}

void SelfAdAsset::OnLoaded(const std::string& path) {
    assetUrl_ = path;
    isLoaded_ = true;
    // Sent after both fields are set, so listeners already see the local path. They get a raw
    // pointer that carries no ownership, so it should not be kept beyond the call.
    Broadcaster::Broadcast<SelfAdAsset*>(AD_ASSET_DOWNLOAD_COMPLETED, this);
}

// ---- campaigns ----

SelfAdCampaign::SelfAdCampaign(const std::string& picUrl, const JsonSelfAdJsonApp& r, std::vector<SelfAdAssetPtr> icons)
    : assetsIcon(std::move(icons)),
      id_(r.id),
      title_(r.title),
      desc_(r.desc),
      url_(r.url),
      priority_(r.priority),
      reward_(r.reward),
      rng_(static_cast<std::uint32_t>(std::hash<std::string>{}(r.id))) {
    // Asked once, at construction: an app installed later does not change this campaign. An
    // installed app keeps empty picture lists, so nothing is downloaded for it.
    packageInstalled_ = PackageInstalledUtils::IsInstalled(id_);
    if (packageInstalled_) return;
    auto add = [&](const std::vector<std::string>& entries, std::vector<SelfAdAssetPtr>& into) {
        for (const std::string& s : entries) {
            std::string why;
            auto e = SelfAdEntry::Parse(s, false, why);
            if (!e) {
                KzLog::Warning(SelfAd::TAG, "SelfAd picture entry \"" + s + "\" skipped: " + why);
                continue;
            }
            // The address is plain concatenation, so picUrl has to end with its own slash, as
            // kPicPath does.
            auto asset = std::make_shared<SelfAdAsset>(picUrl + e->file, e->priority, id_, e->md5);
            into.push_back(asset);
            asset->Fetch();
        }
    };
    add(r.portrait_pic, assetsPortrait);
    add(r.lanscape_pic, assetsLandscape);
}

bool SelfAdCampaign::AnyLoaded(const std::vector<SelfAdAssetPtr>& list) {
    return std::any_of(list.begin(), list.end(), [](const SelfAdAssetPtr& a) { return a->isLoaded(); });
}

// The flag is a latch: once true, the list is not scanned again. For an installed app it is never
// set, so the early return gives false. The landscape and icon versions work the same way.
bool SelfAdCampaign::IsPortraitLoaded() {
    if (packageInstalled_ || portraitLoaded_) return portraitLoaded_;
    return portraitLoaded_ = AnyLoaded(assetsPortrait);
}

bool SelfAdCampaign::IsLandscapeLoaded() {
    if (packageInstalled_ || landscapeLoaded_) return landscapeLoaded_;
    return landscapeLoaded_ = AnyLoaded(assetsLandscape);
}

bool SelfAdCampaign::IsIconLoaded() {
    if (packageInstalled_ || iconLoaded_) return iconLoaded_;
    return iconLoaded_ = AnyLoaded(assetsIcon);
}

// Rotates through the loaded icons. With A still loading and B and C loaded, the first call
// returns B and leaves A, C, B; the next returns C.
std::string SelfAdCampaign::GetIconUnit() {
    auto it = std::find_if(assetsIcon.begin(), assetsIcon.end(), [](const SelfAdAssetPtr& a) { return a->isLoaded(); });
    if (it == assetsIcon.end()) return "";
    // Copied before the erase, which invalidates the iterator and drops the list's own reference.
    SelfAdAssetPtr icon = *it;
    assetsIcon.erase(it);
    assetsIcon.push_back(icon);
    Log("GetIconUnit " + icon->ToString());
    return icon->assetUrl();
}

// Leaves the list order alone, so the same picture may come up twice in a row.
std::string SelfAdCampaign::GetInterstitial(bool isPortrait) {
    std::vector<const SelfAdAsset*> loaded;
    for (const auto& a : isPortrait ? assetsPortrait : assetsLandscape)
        if (a->isLoaded()) loaded.push_back(a.get());
    if (loaded.empty()) return "";
    // Both bounds are inclusive, hence the minus one. With an empty list it would wrap round to a
    // huge index, which the return above prevents.
    std::uniform_int_distribution<std::size_t> pick(0, loaded.size() - 1);
    return loaded[pick(rng_)]->assetUrl();
}

std::string SelfAdCampaign::ToString() const {
    return "id:" + id_ + ", title:" + title_ + ", url:" + url_ + ", installed:" + Flag(packageInstalled_) +
           ", portrait:" + std::to_string(assetsPortrait.size()) + ", landscape:" + std::to_string(assetsLandscape.size()) +
           ", icons:" + std::to_string(assetsIcon.size());
}

// ---- the store ----

SelfAd::SelfAd() : runner_(std::make_unique<Eng::TaskRunner>()), self_(std::make_shared<SelfAd*>(this)) {}

// A callback that has already locked the handle then reads null and returns instead of using a
// destroyed store.
SelfAd::~SelfAd() { *self_ = nullptr; }

SelfAd& SelfAd::Instance() { return Eng::Single<SelfAd>(); }

// Later calls are ignored even with other addresses, and even if the first fetch failed. Each
// empty address falls back separately, so given and default ones can be mixed.
void SelfAd::Init(const std::string& confUrl, const std::string& iconUrl, const std::string& picUrl) {
    if (isInit) return;
    isInit = true;
    mConfUrl = confUrl.empty() ? host + kConfPath : confUrl;
    mIconUrl = iconUrl.empty() ? host + kIconPath : iconUrl;
    mPicUrl = picUrl.empty() ? host + kPicPath : picUrl;
    fetching_ = true;
    // Busy looks the download up in the downloader's table under this key, so it must be made from
    // the same address that is downloaded.
    confKey_ = AssetDownloader::Md5Hex(mConfUrl);
    std::weak_ptr<SelfAd*> weak = self_;
    AssetDownloader& dl = AssetDownloader::Instance();
    dl.DownloadContent(mConfUrl, 0, kDocumentRetry, [weak](const std::string& text) {
        auto s = weak.lock();
        if (!s || !*s) return;
        (*s)->fetching_ = false;
        Log("AdSdk selfad DownloadContent content: " + text);
        (*s)->OnFetchConfig(text);
    });
}

// Callers see no gap between the two stages, because OnFetchConfig sets parsing_ before the
// download callback returns. A rejected document leaves both false.
bool SelfAd::Busy() const {
    // A document given up after its retries has left the downloader's table.
    const bool fetching = fetching_ && AssetDownloader::Instance().taskDict.count(confKey_) != 0;
    return fetching || parsing_;
}

// Empty or unreadable content leaves the current campaigns as they are. New ones are appended, so
// call Clear first to replace the old.
void SelfAd::OnFetchConfig(const std::string& content) {
    fetching_ = false;
    if (content.empty()) return;
    std::string error;
    std::optional<JsonSelfAd> doc = JsonSelfAd::FromJson(content, error);
    if (!doc) {
        KzLog::Warning(TAG, "SelfAd FromJson ex : " + error + " ,content : " + content);
        return;
    }
    // Set before the start, so that the reset at the end of Parse comes after it.
    parsing_ = true;
    runner_->Start(Parse(std::move(*doc)));
}

// Takes the document by value because the coroutine must own it across its suspensions. Icons go
// first, since each campaign is handed its icons when built; those whose app id matches no
// campaign are released at the end. Campaigns become visible to queries one by one, while the rest
// is still being parsed.
Eng::Task SelfAd::Parse(JsonSelfAd doc) {
    const std::string own = Version::PackageName();
    std::vector<std::pair<std::string, std::vector<SelfAdAssetPtr>>> icons;  // by app id, in order
    for (const std::string& s : doc.icon) {
        std::string why;
        auto e = SelfAdEntry::Parse(s, true, why);
        if (!e) {
            KzLog::Warning(TAG, "SelfAd icon entry \"" + s + "\" skipped: " + why);
        } else if (e->appId != own) {
            auto asset = std::make_shared<SelfAdAsset>(mIconUrl + e->file, e->priority, e->appId, e->md5);
            Log("SelfAd OnFetchConfig " + asset->ToString());
            asset->Fetch();
            auto it = std::find_if(icons.begin(), icons.end(), [&](const auto& p) { return p.first == e->appId; });
            if (it == icons.end()) icons.emplace_back(e->appId, std::vector<SelfAdAssetPtr>{asset});
            else it->second.push_back(asset);
        }
        // Waits after skipped entries too: three icons and two apps take five fixed steps.
        co_await Eng::NextFixedStep();
    }
    for (const JsonSelfAdJsonApp& app : doc.app) {
        if (app.id != own && !app.id.empty()) {
            std::vector<SelfAdAssetPtr> mine;
            auto it = std::find_if(icons.begin(), icons.end(), [&](const auto& p) { return p.first == app.id; });
            if (it != icons.end()) mine = std::move(it->second);
            selfAdUnitList.push_back(std::make_shared<SelfAdCampaign>(mPicUrl, app, std::move(mine)));
        }
        co_await Eng::NextFixedStep();
    }
    parsing_ = false;
}

// The task is stopped first, so a suspended Parse cannot add campaigns to the emptied list. It
// then never reaches its own reset of parsing_, so that is done here. The ready flags are latches
// and would otherwise outlive their campaigns. isInit stays set, so a new document comes in
// through OnFetchConfig, not Init.
void SelfAd::Clear() {
    runner_->StopAll();
    parsing_ = false;
    selfAdUnitList.clear();
    isPortraitReady = isLandscapeReady = false;
}

// Needs both a loaded icon and a loaded picture of the orientation. A match that is not ready does
// not end the search, `campaign` is untouched on false, and the list is not rotated.
bool SelfAd::TryGetAdCampaign(const std::string& id, bool isPortrait, SelfAdCampaignPtr& campaign) {
    for (const auto& c : selfAdUnitList) {
        if (c->id() != id || c->packageInstalled()) continue;
        if (!c->IsIconLoaded() || !c->IsInterstitialLoaded(isPortrait)) continue;
        campaign = c;
        Log("TryGetAdCampaign id: " + id + ", IsIconLoaded: " + Flag(c->IsIconLoaded()) + ", IsInterstitialLoaded: " +
            Flag(c->IsInterstitialLoaded(isPortrait)) + ", isPortrait: " + Flag(isPortrait));
        return true;
    }
    Log("TryGetAdCampaign id: " + id + " not found!");
    return false;
}

// Goes by list order alone and does not look at priority. With A not ready and B and C ready, it
// returns B and leaves A, C, B, so the next call returns C.
SelfAdCampaignPtr SelfAd::GetInterstitial(bool isPortrait) {
    for (auto it = selfAdUnitList.begin(); it != selfAdUnitList.end(); ++it) {
        Log("Campaign debug: " + (*it)->ToString());
        if (!(*it)->IsInterstitialLoaded(isPortrait)) continue;
        SelfAdCampaignPtr c = *it;
        selfAdUnitList.erase(it);
        selfAdUnitList.push_back(c);
        return c;
    }
    return nullptr;
}

bool SelfAd::InterstitialReady(bool isPortrait) {
    // A reference, so the assignment in the loop updates the member itself. Later calls skip the
    // scan until Clear resets it.
    bool& cached = isPortrait ? isPortraitReady : isLandscapeReady;
    if (cached) return true;
    for (const auto& c : selfAdUnitList)
        if (c->IsInterstitialLoaded(isPortrait)) return cached = true;
    return false;
}

// ---- installed apps ----

namespace {
struct InstalledState {
    std::vector<std::string> installed;
    std::shared_ptr<PlatformUtilsAbstract> platform;
};
InstalledState& Installed() { return Eng::Single<InstalledState>(); }
}  // namespace

bool KzAndroidPlatformUtils::IsPackageInstalled(const std::string& packageName) {
    return Svc::AndroidUtils::IsPackageInstalled(packageName);
}

void PackageInstalledUtils::Init(std::shared_ptr<PlatformUtilsAbstract> platform) { Installed().platform = std::move(platform); }

// Returns a copy holding only the packages the platform hook reported; this app's own name is not
// added.
std::vector<std::string> PackageInstalledUtils::allInstalledPackages() { return Installed().installed; }

std::shared_ptr<PlatformUtilsAbstract> PackageInstalledUtils::platformUtils() { return Installed().platform; }

// Positive answers from the hook are remembered, so a later uninstall goes unnoticed. Negative
// ones are not, so the hook is asked again on each call. Without a hook, only this app's own
// package and those already remembered count as installed.
bool PackageInstalledUtils::IsInstalled(const std::string& packageName) {
    InstalledState& s = Installed();
    bool yes = packageName == Version::PackageName() ||
               std::find(s.installed.begin(), s.installed.end(), packageName) != s.installed.end();
    if (!yes && s.platform && s.platform->IsPackageInstalled(packageName)) {
        s.installed.push_back(packageName);
        yes = true;
    }
    if (yes) Log("Is Installed : " + packageName);
    else Log("Not Installed : " + packageName);
    return yes;
}

// ---- links ----

bool KzSelfAdUtils::OpenAd(const SelfAdCampaign& campaign) {
    // The link comes from the fetched document, so its scheme is checked before it reaches the
    // system. True means the link was handed over, not that anything opened.
    if (!AdLogicManager::IsOpenableUrl(campaign.url())) {
        KzLog::Warning(SelfAd::TAG, "SelfAd link refused (not an http, https or market link): " + campaign.url());
        return false;
    }
    Svc::AndroidUtils::OpenURL(campaign.url());
    return true;
}

}  // namespace Kz
