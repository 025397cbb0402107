// The self-promotion store: entry and document parsing, the three-campaign document against the
// tests' server (readiness, rotation, this app's own package), the cache across runs, installed
// apps, and downloads that answer after the campaigns were dropped.
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/core/Broadcaster.h"
#include "services/AndroidUtils.h"
#include "tests/kit/selfad_fixture.h"

namespace {

namespace fs = std::filesystem;
using Kz::SelfAd;
using Kz::SelfAdEntry;
using SelfAdTest::kFreecell;
using SelfAdTest::kSpider;

// These tests follow self-promotion from the text of one entry, through the campaign document, to
// pictures in the cache. SelfAd::Init() starts the document's fetch, the store then creates
// campaigns over several frames, and each campaign's assets go through the AssetDownloader, which
// keeps files under a name derived from their address. Nothing moves unless frames run, so the
// server tests loop over frames until the store is not busy and the downloader is idle. The
// singletons are shared by the store, the downloader and the test, so a context must be alive
// before they are used.
TEST(SelfAdEntry, PartsPriorityAppIdAndMd5) {
    // Mixed case on purpose: the parsed value is expected in lower case.
    const std::string md5 = "0123456789ABCDEF0123456789abcdef";
    const struct {
        std::string text;
        // Chooses the layout. An icon reads file, priority, app id, MD5, while a picture has no
        // app id and reads file, priority, MD5. So "nothex" in a picture's third part is a bad
        // MD5, where an icon would take "com.x" there as an app id.
        bool icon;
        bool ok;
        std::string file;
        // A missing or empty priority gives 1, as in "a.png,,com.x". Text, trailing letters as in
        // "2x" and a number too large for an int reject the whole entry.
        int priority;
        std::string appId;
        std::string md5;
    } cases[] = {
        {"a.png", true, true, "a.png", 1, "", ""},
        {"a.png,3,com.x", true, true, "a.png", 3, "com.x", ""},
        {" a.png , 2 , com.x ", true, true, "a.png", 2, "com.x", ""},
        {"a.png,,com.x", true, true, "a.png", 1, "com.x", ""},
        {"p.jpg,2", false, true, "p.jpg", 2, "", ""},
        {"p.jpg,2," + md5, false, true, "p.jpg", 2, "", "0123456789abcdef0123456789abcdef"},
        {"i.png,1,com.x," + md5, true, true, "i.png", 1, "com.x", "0123456789abcdef0123456789abcdef"},
        {"a.png,high", false, false, "", 0, "", ""},
        {"a.png,2x", false, false, "", 0, "", ""},
        {",1", false, false, "", 0, "", ""},
        {"", true, false, "", 0, "", ""},
        {"p.jpg,1,nothex", false, false, "", 0, "", ""},
        {"p.jpg,1," + md5 + ",extra", false, false, "", 0, "", ""},
        {"a.png,99999999999", false, false, "", 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        auto e = SelfAdEntry::Parse(c.text, c.icon, why);
        ASSERT_EQ(e.has_value(), c.ok) << why;
        if (!e) {
            // A rejected entry must say why. The other expected values are not compared for it.
            EXPECT_FALSE(why.empty());
            continue;
        }
        EXPECT_EQ(e->file, c.file);
        EXPECT_EQ(e->priority, c.priority);
        EXPECT_EQ(e->appId, c.appId);
        EXPECT_EQ(e->md5, c.md5);
    }
}

// Broken documents are logged and give no campaign; nothing is fetched for what makes no sense.
TEST(SelfAdDocument, FuzzedDocumentsAreLoggedAndSkipped) {
    // Both lists hold 5000 entries, far over the limit. The icons also carry "x" as their
    // priority, so none of them parses, while each app has only an id.
    std::string huge = "{\"icon\":[";
    for (int i = 0; i < 5000; ++i) huge += std::string(i ? "," : "") + "\"i" + std::to_string(i) + ".png,x\"";
    huge += "],\"app\":[";
    for (int i = 0; i < 5000; ++i) huge += std::string(i ? "," : "") + "{\"id\":\"com.a" + std::to_string(i) + "\"}";
    huge += "]}";
    const struct {
        const char* name;
        std::string text;
        // Campaigns expected after parsing. An app with an id still counts when its other members
        // have wrong types, and the 5 and the null beside it are skipped, which leaves 1.
        std::size_t campaigns;
        // Text the log must contain; null means that no line is asked for.
        const char* logged;
    } cases[] = {
        {"empty", "", 0, nullptr},
        {"bad json", "{\"app\": [", 0, "SelfAd FromJson ex : "},
        {"array root", "[1,2]", 0, "SelfAd FromJson ex : "},
        {"wrong types", R"({"show":1,"icon":"x","app":{"id":"a"}})", 0, "\"app\" is not a list"},
        {"wrong member types",
         R"({"app":[{"id":"com.a","priority":"high","portrait_pic":"p.png","url":7}, 5, null]})", 1,
         "\"priority\" is not a 32-bit integer"},
        {"huge lists", huge, Kz::JsonSelfAd::kMaxEntries, "cut at 200 entries"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdsTest::AdsEnv ads("{}");
        SelfAd& store = SelfAd::Instance();
        // The text is handed over directly, without Init(), so the store has no picture or icon
        // address to build on.
        store.OnFetchConfig(c.text);
        ads.env.Frames(600);  // a fixed step after each entry
        EXPECT_FALSE(store.Busy());
        EXPECT_EQ(store.GetAllAds().size(), c.campaigns);
        if (c.logged) {
            EXPECT_TRUE(ads.log.Has(c.logged));
        }
        // A campaign without a loaded picture never makes an interstitial ready, however many
        // campaigns there are.
        EXPECT_FALSE(store.InterstitialReady(true));
        EXPECT_EQ(Kz::AssetDownloader::Instance().PendingTasks(), 0u) << "no address to fetch";
    }
}

// A context for the store tests, on a new folder or on one that an earlier run has used. The
// server is borrowed, not owned: the test sets the pointer before Start() and declares the server
// before the Store, so that it outlives the context.
struct Store {
    explicit Store(const fs::path& root = SvcTest::FreshDir("selfad"), const std::string& services = "{}")
        : ads(root, services, "") {}
    void Start() {
        SelfAd::Instance().Init(server->Url("/conf"), server->Url("/icon/"), server->Url("/pic/"));
        // A failed ASSERT in a helper returns from the helper only, so the calling test goes on to
        // its own checks.
        ASSERT_TRUE(SelfAdTest::RunUntil(ads.env, SelfAdTest::Settled));
    }
    AdsTest::AdsEnv ads;
    TestSupport::TestHttpServer* server = nullptr;
};

// Keeps the list's order, which the rotation checks depend on.
std::vector<std::string> Ids(const std::vector<Kz::SelfAdCampaignPtr>& list) {
    std::vector<std::string> out;
    for (const auto& c : list) out.push_back(c ? c->id() : "null");
    return out;
}

TEST(SelfAdStore, ThreeCampaignsTwoCreatedReadinessAndRotation) {
    TestSupport::TestHttpServer server;
    SelfAdTest::ServeCampaigns(server);
    Store s;
    s.server = &server;
    int completed = 0;
    // Registered before Start(), or pictures that finish early would be missed.
    Kz::Broadcaster::AddListener<Kz::SelfAdAsset*>(Kz::SelfAdAsset::AD_ASSET_DOWNLOAD_COMPLETED,
                                                   [&](Kz::SelfAdAsset*) { ++completed; });
    s.Start();
    SelfAd& store = SelfAd::Instance();

    // This app's own campaign is never created and its files are never asked for.
    EXPECT_EQ(Ids(store.GetAllAds()), (std::vector<std::string>{kSpider, kFreecell}));
    EXPECT_EQ(server.Requests("/pic/p_own.png") + server.Requests("/icon/i_own.png"), 0);
    // Three files for the first campaign (icon, portrait, landscape) and two for the second, which
    // has no landscape picture.
    EXPECT_EQ(completed, 5);

    const struct {
        const std::string& id;
        bool icon, portrait, landscape;
    } ready[] = {{kSpider, true, true, true}, {kFreecell, true, true, false}};
    for (const auto& r : ready) {
        SCOPED_TRACE(r.id);
        Kz::SelfAdCampaignPtr c;
        for (const auto& x : store.GetAllAds())
            if (x->id() == r.id) c = x;
        ASSERT_TRUE(c);
        EXPECT_EQ(c->IsIconLoaded(), r.icon);
        EXPECT_EQ(c->IsPortraitLoaded(), r.portrait);
        EXPECT_EQ(c->IsLandscapeLoaded(), r.landscape);
        EXPECT_EQ(c->GetInterstitial(false).empty(), !r.landscape);
        // The unit handed out is the path of the cached file, which lies directly in the data
        // folder.
        EXPECT_EQ(fs::path(c->GetIconUnit()).parent_path(), s.ads.env.data);
        Kz::SelfAdCampaignPtr found;
        // The lookup finds a campaign only when it is ready for the asked orientation. The second
        // campaign exists but has no landscape picture, so it is logged as not found.
        EXPECT_EQ(store.TryGetAdCampaign(r.id, false, found), r.landscape);
    }
    EXPECT_TRUE(s.ads.log.Has("TryGetAdCampaign id: " + kFreecell + " not found!"));

    // The campaign returned goes last; the next call returns the following ready one.
    std::vector<std::string> portrait, landscape;
    // Starting from spider, freecell: the first call returns spider and leaves freecell, spider;
    // the second returns freecell; the third returns spider again, leaving freecell, spider. The
    // landscape calls pass over freecell and move spider to the end, where it already is, so the
    // order stays.
    for (int i = 0; i < 3; ++i) portrait.push_back(store.GetInterstitial(true)->id());
    for (int i = 0; i < 2; ++i) landscape.push_back(store.GetInterstitial(false)->id());
    EXPECT_EQ(portrait, (std::vector<std::string>{kSpider, kFreecell, kSpider}));
    EXPECT_EQ(landscape, (std::vector<std::string>{kSpider, kSpider}));
    EXPECT_EQ(Ids(store.GetAllAds()), (std::vector<std::string>{kFreecell, kSpider}));
}

TEST(SelfAdStore, ANextRunTakesThePicturesFromTheCacheAndRefetchesADamagedOne) {
    TestSupport::TestHttpServer server;
    SelfAdTest::ServeCampaigns(server);
    const fs::path root = SvcTest::FreshDir("selfad-cache");
    {
        // This run fills the cache. Its context ends with the scope, so the next one starts with
        // nothing but the files on disk.
        Store first(root);
        first.server = &server;
        first.Start();
    }
    const int before = server.TotalRequests();
    // A cached file is named by the MD5 of its full address. As the server is the same in both
    // runs, the addresses and the names match.
    const fs::path damaged = root / "data" / Kz::AssetDownloader::Md5Hex(server.Url("/pic/p_freecell.png"));
    ASSERT_TRUE(fs::exists(damaged));
    // The PNG signature is kept and the rest is not an image, so a check of the first bytes alone
    // would accept this file.
    SvcTest::WriteFile(damaged, "\x89PNG\r\n\x1a\n then nothing that holds");

    Store next(root);
    next.server = &server;
    next.Start();
    EXPECT_EQ(server.TotalRequests() - before, 2) << "the document and the damaged picture";
    // One request from each run, while the intact picture below was asked for in the first run
    // only.
    EXPECT_EQ(server.Requests("/pic/p_freecell.png"), 2);
    EXPECT_EQ(server.Requests("/pic/p_spider.png"), 1);
    EXPECT_TRUE(SelfAd::Instance().InterstitialReady(true));
    EXPECT_TRUE(next.ads.log.Has("SelfAd cached file is damaged, fetching again"));
}

// The Android helper's answer counts only when its hook is registered, which this app does not do.
TEST(SelfAdStore, AnInstalledAppsCampaignIsNeverReadyAndFetchesNothing) {
    for (bool registered : {false, true}) {
        SCOPED_TRACE(registered ? "hook registered" : "no hook");
        TestSupport::TestHttpServer server;
        SelfAdTest::ServeCampaigns(server);
        Store s(SvcTest::FreshDir("selfad-installed"),
                R"({"android": {"installedPackages": [")" + kFreecell + R"("]}})");
        s.server = &server;
        // Registered before Start(), because the campaigns consult it when deciding whether to
        // fetch their pictures.
        if (registered) Kz::PackageInstalledUtils::Init(std::make_shared<Kz::KzAndroidPlatformUtils>());
        s.Start();
        Kz::SelfAdCampaignPtr freecell;
        for (const auto& c : SelfAd::Instance().GetAllAds())
            if (c->id() == kFreecell) freecell = c;
        ASSERT_TRUE(freecell);
        // Without the hook the configured package list has no effect: the campaign counts as not
        // installed and its portrait is fetched once. With the hook it counts as installed and its
        // portrait is never requested.
        EXPECT_EQ(freecell->packageInstalled(), registered);
        EXPECT_EQ(freecell->IsPortraitLoaded(), !registered);
        EXPECT_EQ(server.Requests("/pic/p_freecell.png"), registered ? 0 : 1);
        EXPECT_EQ(Kz::PackageInstalledUtils::allInstalledPackages(),
                  registered ? std::vector<std::string>{kFreecell} : std::vector<std::string>{});
        // This app's own package counts as installed in both cases, although it is not in the
        // configured list.
        EXPECT_TRUE(Kz::PackageInstalledUtils::IsInstalled(Kz::Version::PackageName()));
    }
}

TEST(SelfAdStore, AnUnreachableDocumentLeavesNoCampaignAfterItsRetries) {
    TestSupport::TestHttpServer server;
    Store s;
    s.server = &server;
    s.Start();
    // The server has nothing at this path, so the first try fails and each permitted retry adds
    // one request.
    EXPECT_EQ(server.Requests("/conf"), 1 + SelfAd::kDocumentRetry);
    EXPECT_TRUE(SelfAd::Instance().GetAllAds().empty());
    EXPECT_FALSE(SelfAd::Instance().InterstitialReady(true));
    EXPECT_FALSE(SelfAd::Instance().InterstitialReady(false));
}

// Campaigns replaced while a picture is on its way: the file still lands in the cache, and its
// answer reaches nothing.
TEST(SelfAdStore, ADownloadAnsweringAfterTheCampaignsWereDroppedIsOnlyCached) {
    TestSupport::TestHttpServer server;
    SelfAdTest::ServeCampaigns(server);
    server.stallSeconds = 1;
    // Only this picture is slowed, so the document and its campaigns are finished while it is
    // still on its way.
    server.SetMode("/pic/p_freecell.png", SelfAdTest::Mode::Slow);
    Store s;
    s.server = &server;
    SelfAd& store = SelfAd::Instance();
    store.Init(server.Url("/conf"), server.Url("/icon/"), server.Url("/pic/"));
    // Waits for the store alone and not for Settled(), which would also wait for the slow picture
    // and leave nothing to drop.
    ASSERT_TRUE(SelfAdTest::RunUntil(s.ads.env, [&] { return !store.Busy(); }));
    // Checks the premise: without a transfer still running, the rest of the test would prove
    // nothing.
    ASSERT_FALSE(Kz::AssetDownloader::Instance().Idle());
    int completed = 0;
    // Registered only now, so pictures completed earlier are not counted and a late answer would
    // show as 1.
    Kz::Broadcaster::AddListener<Kz::SelfAdAsset*>(Kz::SelfAdAsset::AD_ASSET_DOWNLOAD_COMPLETED,
                                                   [&](Kz::SelfAdAsset*) { ++completed; });
    // Drops the campaigns but not the transfer, which runs on until the downloader is idle.
    store.Clear();
    ASSERT_TRUE(SelfAdTest::RunUntil(s.ads.env, [] { return Kz::AssetDownloader::Instance().Idle(); }));
    EXPECT_TRUE(Kz::AssetDownloader::Instance().IsAssetCached(server.Url("/pic/p_freecell.png")));
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(store.InterstitialReady(true));
}

}  // namespace

namespace {

// A campaign's link opens only when it is a web or store link.
TEST(SelfAdLinks, OnlyHttpHttpsAndMarketLinksOpen) {
    const struct {
        const char* url;
        bool opens;
    } cases[] = {{"market://details?id=com.a", true}, {"https://play.google.com/store/apps/details?id=com.a", true},
                 {"HTTP://example.com/a", true},     {"intent://details#Intent;end", false},
                 {"javascript:alert(1)", false},     {"file:///sdcard/x.apk", false},
                 {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        AdsTest::AdsEnv ads("{}");
        Kz::JsonSelfAdJsonApp record;
        record.id = "com.a";
        record.url = c.url;
        Kz::SelfAdCampaign campaign("", record, {});
        EXPECT_EQ(Kz::KzSelfAdUtils::OpenAd(campaign), c.opens);
        // A refused link must also leave no trace among the opened addresses, not just return
        // false.
        EXPECT_EQ(Svc::AndroidUtils::OpenedUrls().size(), c.opens ? 1u : 0u);
    }
}

}  // namespace

namespace {

// Icons already in the cache load at once; the icon handed out goes to the end of the list.
TEST(SelfAdIcons, TheIconHandedOutGoesLast) {
    AdsTest::AdsEnv ads("{}");
    Kz::AssetDownloader& dl = Kz::AssetDownloader::Instance();
    std::vector<Kz::SelfAdAssetPtr> icons;
    for (const char* url : {"http://127.0.0.1:1/icon/a.png", "http://127.0.0.1:1/icon/b.png", "http://127.0.0.1:1/icon/c.png"}) {
        // a and b are put in the cache beforehand and c is not. The test runs no frames, so c
        // cannot finish loading while it lasts.
        if (std::string(url).find("c.png") == std::string::npos)
            SvcTest::WriteFile(dl.CachePath(url), TestSupport::MakePng(8, 8, {1, 2, 3}, {1, 2, 3}));
        icons.push_back(std::make_shared<Kz::SelfAdAsset>(url, 1, "com.a"));
        // A cached file is loaded within this call, which is why the icons can be used right
        // below.
        icons.back()->Fetch();
    }
    Kz::JsonSelfAdJsonApp record;
    record.id = "com.a";
    Kz::SelfAdCampaign campaign("", record, icons);
    const std::string a = dl.CachePath("http://127.0.0.1:1/icon/a.png"), b = dl.CachePath("http://127.0.0.1:1/icon/b.png");
    EXPECT_TRUE(campaign.IsIconLoaded());
    EXPECT_EQ(campaign.GetIconUnit(), a);
    EXPECT_EQ(campaign.GetIconUnit(), b);
    // The order goes from a, b, c to b, c, a and then c, a, b. The third call skips c and returns
    // a.
    EXPECT_EQ(campaign.GetIconUnit(), a) << "c is not loaded and is passed over";
    EXPECT_FALSE(campaign.IsPortraitLoaded());
    EXPECT_EQ(campaign.GetInterstitial(true), "");
}

}  // namespace
