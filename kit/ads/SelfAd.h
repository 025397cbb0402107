#pragma once
// Self-promotion of the maker's other apps. SelfAd fetches one JSON document per run listing the
// campaigns (one per promoted app) with their icons and full-screen pictures, downloads every
// picture into the cache (AssetDownloader) and answers which campaign is ready to show.
//
// Entries: an icon is "file,priority,appId" and a picture "file,priority"; a missing priority is 1,
// a missing app id "". Either may carry one more part, the file's MD5 (32 hex digits): a download
// or a cached file that does not match is rejected. An entry without a file, with a priority that
// is not a number or with a malformed MD5 is skipped (logged). This app's own package is never
// made a campaign and its icons are skipped. Lists longer than kMaxEntries are cut (logged).
//
// Readiness only grows during a run: a campaign is ready for an orientation (or its icon) once
// any asset of that list has loaded, and an installed app's campaign is never ready. The
// interstitial choice rotates: the campaign returned goes to the end of the list.
//
// Assets are held by their campaign; a download that answers after its campaign was dropped
// (Clear) leaves the file in the cache and reaches nothing. One per context (Instance()), kept
// for the whole run. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace Eng { class Task; class TaskRunner; }

namespace Kz {

// ---- the document ----

struct JsonSelfAdJsonApp {
    std::vector<std::string> portrait_pic;
    std::vector<std::string> lanscape_pic;
    std::string url;
    std::int32_t priority = 0;
    std::string id;
    std::string title;
    std::string desc;
    std::int32_t reward = 0;
};

struct JsonSelfAd {
    std::string show;
    std::vector<std::string> icon;
    std::vector<JsonSelfAdJsonApp> app;

    static constexpr std::size_t kMaxEntries = 200;
    // None with `error` set for text that is not a JSON object. A member of the wrong type is
    // logged and left empty; list items of the wrong type are skipped.
    static std::optional<JsonSelfAd> FromJson(const std::string& text, std::string& error);
};

// One icon or picture entry, split.
struct SelfAdEntry {
    std::string file;
    std::int32_t priority = 1;
    std::string appId;  // icons only
    std::string md5;    // "" when the entry names none
    // None (with `why`) for an entry that is skipped.
    static std::optional<SelfAdEntry> Parse(const std::string& entry, bool isIcon, std::string& why);
};

// ---- assets and campaigns ----

class SelfAdAsset : public std::enable_shared_from_this<SelfAdAsset> {
public:
    static constexpr const char* AD_ASSET_DOWNLOAD_COMPLETED = "AD_ASSET_DOWNLOAD_COMPLETED";

    SelfAdAsset(std::string url, std::int32_t priority, std::string id, std::string md5 = "");

    const std::string& id() const { return id_; }
    // The remote address until loaded, then the local file.
    const std::string& assetUrl() const { return assetUrl_; }
    const std::string& remoteUrl() const { return remoteUrl_; }
    std::int32_t priority() const { return priority_; }
    bool isLoaded() const { return isLoaded_; }
    const std::string& md5() const { return md5_; }

    // Takes the cached file when it is there and sound (a corrupt one is deleted), else queues its
    // download (one retry). A success broadcasts AD_ASSET_DOWNLOAD_COMPLETED with the asset.
    void Fetch();
    std::string ToString() const;

private:
    void OnLoaded(const std::string& path);
    std::string id_, remoteUrl_, assetUrl_, md5_;
    std::int32_t priority_ = 1;
    bool isLoaded_ = false;
};

using SelfAdAssetPtr = std::shared_ptr<SelfAdAsset>;

class SelfAdCampaign {
public:
    // Copies the record, takes over the icons and, unless the app is installed, fetches its pictures.
    SelfAdCampaign(const std::string& picUrl, const JsonSelfAdJsonApp& record, std::vector<SelfAdAssetPtr> icons);

    std::vector<SelfAdAssetPtr> assetsPortrait, assetsLandscape, assetsIcon;
    const std::string& id() const { return id_; }
    const std::string& title() const { return title_; }
    const std::string& desc() const { return desc_; }
    const std::string& url() const { return url_; }
    std::int32_t priority() const { return priority_; }
    std::int32_t reward() const { return reward_; }
    bool packageInstalled() const { return packageInstalled_; }

    bool IsPortraitLoaded();
    bool IsLandscapeLoaded();
    bool IsIconLoaded();
    bool IsInterstitialLoaded(bool isPortrait) { return isPortrait ? IsPortraitLoaded() : IsLandscapeLoaded(); }
    // The first loaded icon's path (that icon moves to the end of the list), or "".
    std::string GetIconUnit();
    // A uniformly random loaded picture of that orientation, or "".
    std::string GetInterstitial(bool isPortrait);
    std::string ToString() const;

private:
    static bool AnyLoaded(const std::vector<SelfAdAssetPtr>& list);
    std::string id_, title_, desc_, url_;
    std::int32_t priority_ = 0, reward_ = 0;
    bool packageInstalled_ = false;
    bool portraitLoaded_ = false, landscapeLoaded_ = false, iconLoaded_ = false;
    std::mt19937 rng_;
};

using SelfAdCampaignPtr = std::shared_ptr<SelfAdCampaign>;

class SelfAd {
public:
    static constexpr const char* TAG = "[Kz.Ads]";
    static constexpr const char* kConfPath = "/remote_config/conf/normal.conf";
    static constexpr const char* kIconPath = "/remote_config/icon/";
    static constexpr const char* kPicPath = "/remote_config/pic/";
    static constexpr std::int32_t kDocumentRetry = 3;
    static constexpr std::int32_t kFileRetry = 1;

    SelfAd();
    ~SelfAd();
    SelfAd(const SelfAd&) = delete;
    SelfAd& operator=(const SelfAd&) = delete;

    static SelfAd& Instance();

    // Once per run. An empty address is the default one on `host` (the self-promotion server).
    void Init(const std::string& confUrl, const std::string& iconUrl, const std::string& picUrl);
    // The stepwise parse of a fetched document (one fixed step after each icon and campaign).
    void OnFetchConfig(const std::string& content);

    std::vector<SelfAdCampaignPtr> GetAllAds() const { return selfAdUnitList; }
    bool TryGetAdCampaign(const std::string& id, bool isPortrait, SelfAdCampaignPtr& campaign);
    // The first campaign ready for the orientation, moved to the end of the list; null when none.
    SelfAdCampaignPtr GetInterstitial(bool isPortrait);
    bool InterstitialReady(bool isPortrait);
    // The document is being fetched or parsed.
    bool Busy() const;
    // Drops every campaign (a new document replaces them); late downloads then reach nothing.
    void Clear();

    // ---- fields ----
    std::vector<SelfAdCampaignPtr> selfAdUnitList;
    bool isInit = false;
    bool isPortraitReady = false, isLandscapeReady = false;
    std::string mConfUrl, mIconUrl, mPicUrl;
    // The self-promotion server ("https://host"), from "own_opts" "host"; "" leaves empty
    // addresses unusable.
    std::string host;

private:
    Eng::Task Parse(JsonSelfAd doc);
    bool fetching_ = false;
    std::string confKey_;
    bool parsing_ = false;
    std::unique_ptr<Eng::TaskRunner> runner_;
    std::shared_ptr<SelfAd*> self_;
};

// ---- installed apps ----

class PlatformUtilsAbstract {
public:
    virtual ~PlatformUtilsAbstract() = default;
    virtual bool IsPackageInstalled(const std::string& packageName) = 0;
};

// Asks the app's Android helper class "kz.sdk.tools.Utils", method "isPackageInstalled".
class KzAndroidPlatformUtils : public PlatformUtilsAbstract {
public:
    static constexpr const char* kHelperClass = "kz.sdk.tools.Utils";
    static constexpr const char* kMethod = "isPackageInstalled";
    bool IsPackageInstalled(const std::string& packageName) override;
};

// Which packages are installed: this app's own, those found before, and what the platform hook
// says (none is registered by this app). State per context.
class PackageInstalledUtils {
public:
    static void Init(std::shared_ptr<PlatformUtilsAbstract> platform);
    static bool IsInstalled(const std::string& packageName);
    static std::vector<std::string> allInstalledPackages();
    static std::shared_ptr<PlatformUtilsAbstract> platformUtils();
};

// Opens a campaign's link (http, https or market only) through the Android helper.
class KzSelfAdUtils {
public:
    static bool OpenAd(const SelfAdCampaign& campaign);
};

}  // namespace Kz
