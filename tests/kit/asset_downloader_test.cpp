// The downloader against the tests' own server: the cache's file names, joined requests, and every
// way a transfer can go wrong leaving the cache without a partial or unchecked file.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/kit/selfad_fixture.h"

namespace {

namespace fs = std::filesystem;
using Kz::AssetDownloader;
using Kz::DownloadTask;
using SelfAdTest::Mode;

// Looks at the top level of dir only and returns bare file names. The order is whatever the file
// system gives, which doesn't matter to a caller that expects an empty list.
std::vector<std::string> PartFiles(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".part") out.push_back(e.path().filename().string());
    return out;
}

// One environment, server and downloader per test. Members are built in the order written, so the
// environment in ads stands before dl asks for the instance; moving dl up would ask too early.
struct Downloads {
    AdsTest::AdsEnv ads{"{}"};
    TestSupport::TestHttpServer server;
    AssetDownloader& dl = AssetDownloader::Instance();

    // Runs the main loop until the downloader has no work left and returns false if that doesn't
    // happen. Callback results are meaningful only after this has returned true.
    bool Run() { return SelfAdTest::RunUntil(ads.env, [&] { return dl.Idle(); }); }
};

TEST(AssetDownloader, TheCacheFileIsTheDataFolderAndTheUrlsMd5) {
    // The published MD5 values of "" and "abc", in lower-case hex. File names depend on this exact
    // form, so a change in letter case would orphan files already cached.
    EXPECT_EQ(AssetDownloader::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(AssetDownloader::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");

    Downloads d;
    const std::string png = TestSupport::MakePng(8, 8, {1, 2, 3}, {4, 5, 6});
    d.server.Serve("/a.png", png);
    const std::string url = d.server.Url("/a.png");
    EXPECT_FALSE(d.dl.IsAssetCached(url));
    EXPECT_EQ(d.dl.GetCachedAssetFilePath(url), "");

    std::vector<std::string> got;
    d.dl.DownloadFile(url, 0, 0, [&](const std::string& p) { got.push_back(p); });
    d.dl.DownloadFile(url, 0, 0, [&](const std::string& p) { got.push_back(p); });  // joins the first
    ASSERT_TRUE(d.Run());

    // The file name is the digest of the whole URL with no extension, so "/a.png" is stored
    // without ".png".
    const std::string want = d.ads.env.data.string() + "/" + AssetDownloader::Md5Hex(url);
    EXPECT_EQ(got, (std::vector<std::string>{want, want}));
    // Two calls for one URL cost a single request, yet both callbacks above ran with the same
    // path.
    EXPECT_EQ(d.server.Requests("/a.png"), 1);
    EXPECT_TRUE(d.dl.IsAssetCached(url));
    EXPECT_EQ(d.dl.GetCachedAssetFilePath(url), want);
    EXPECT_EQ(SvcTest::ReadFile(want), png);
    EXPECT_TRUE(d.ads.log.Has("AssetDownloader Task already existed, url: " + url));

    // Text is delivered as it came, and the switched-off handshake changes nothing for a GET.
    d.server.Serve("/doc", "{\"show\":\"1\"}");
    std::string text;
    d.dl.DownloadContent(d.server.Url("/doc"), 0, 0, [&](const std::string& t) { text = t; });
    std::string path;
    d.server.Serve("/b.png", png);
    // The callback still receives a path to a readable file here, unlike DownloadContent, which
    // hands over the body itself.
    d.dl.DownloadFileDisableCache(d.server.Url("/b.png"), 0, 0, [&](const std::string& p) { path = p; });
    ASSERT_TRUE(d.Run());
    EXPECT_EQ(text, "{\"show\":\"1\"}");
    EXPECT_EQ(SvcTest::ReadFile(path), png);
}

// Each fault: no callback, nothing in the cache, no temporary file left, the retries spent.
TEST(AssetDownloader, AFailedTransferLeavesNothingAndIsRetriedAsAsked) {
    const std::string png = TestSupport::MakePng(8, 8, {1, 2, 3}, {4, 5, 6});
    // requests is always 1 + retry: a retry of 1 gives 2 requests, whether the transfer failed or
    // the finished body was rejected. The damaged picture keeps the first 20 bytes of a real PNG,
    // so its signature is right and only a deeper check can refuse it. The oversized body has
    // picture off, which leaves its size as the reason.
    const struct Case {
        const char* name;
        Mode mode;
        std::string body;
        std::string md5;  // expected
        bool picture;
        int retry;
        int requests;
    } cases[] = {
        {"not found", Mode::NotFound, png, "", true, 1, 2},
        {"truncated", Mode::Truncated, png, "", true, 0, 1},
        {"wrong md5", Mode::Normal, png, std::string(32, 'a'), true, 1, 2},
        {"slow past the timeout", Mode::Slow, png, "", true, 0, 1},
        {"not a picture", Mode::Normal, "<html>gateway</html>", "", true, 0, 1},
        {"damaged picture", Mode::Normal, png.substr(0, 20) + std::string(200, 'x'), "", true, 0, 1},
        {"over the size cap", Mode::Normal, std::string(5000, 'x'), "", false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so "/f" starts with no requests counted and nothing cached
        // from the case before.
        Downloads d;
        // The limit must stay below the server's stall of 3 seconds, or the slow transfer would
        // finish and the case would succeed. The 4096-byte cap likewise sits under the 5000-byte
        // body.
        d.dl.limits.lowSpeedSeconds = 1;
        d.dl.limits.maxFileBytes = 4096;
        d.server.stallSeconds = 3;
        d.server.Serve("/f", c.body, c.mode);
        DownloadTask t;
        t.url = d.server.Url("/f");
        t.retry = c.retry;
        t.expectedMd5 = c.md5;
        t.picture = c.picture;
        int calls = 0;
        t.callback = [&](const std::string&) { ++calls; };
        d.dl.Download(t);
        ASSERT_TRUE(d.Run());
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(d.dl.IsAssetCached(t.url));
        EXPECT_EQ(PartFiles(d.ads.env.data), std::vector<std::string>{});
        EXPECT_EQ(d.server.Requests("/f"), c.requests);
        EXPECT_TRUE(d.ads.log.Has("AssetDownloader: "));
    }
}

TEST(AssetDownloader, OnlyHttpAndBoundedRedirectsAreFollowed) {
    Downloads d;
    d.server.Serve("/a.png", TestSupport::MakePng(8, 8, {1, 2, 3}, {4, 5, 6}));
    d.server.RedirectTo("/hop", d.server.Url("/a.png"));
    d.server.RedirectTo("/loop", d.server.Url("/loop"));
    d.server.RedirectTo("/tofile", "file:///etc/passwd");
    std::vector<std::string> ok;
    // p is captured by value because the callbacks run later, inside Run, when the loop variable
    // is gone.
    for (const char* p : {"/hop", "/loop", "/tofile"})
        d.dl.DownloadFile(d.server.Url(p), 0, 0, [&ok, p](const std::string&) { ok.push_back(p); });
    d.dl.DownloadFile("file:///etc/passwd", 0, 0, [&](const std::string&) { ok.push_back("file"); });
    d.dl.DownloadFile("ftp://127.0.0.1/x", 0, 0, [&](const std::string&) { ok.push_back("ftp"); });
    ASSERT_TRUE(d.Run());
    EXPECT_EQ(ok, std::vector<std::string>{"/hop"});
    // One original request plus one for each redirect followed; with no retries the loop ends
    // there. "/tofile" shows that the scheme is checked on redirect targets too, not just on the
    // URL asked for.
    EXPECT_EQ(d.server.Requests("/loop"), 1 + static_cast<int>(AssetDownloader::kMaxRedirects));
    EXPECT_TRUE(d.ads.log.Has("refused (not an http or https address): file:///etc/passwd"));
}

// A run killed during a download leaves only a temporary file, which the next run removes.
TEST(AssetDownloader, TemporaryFilesOfAKilledRunAreRemoved) {
    Downloads d;
    // A name the downloader itself would use, for a URL this test never requests, so no transfer
    // of its own can account for the file's removal.
    const fs::path part = d.ads.env.data / (AssetDownloader::Md5Hex("http://x/y") + ".part");
    SvcTest::WriteFile(part, "half a picture");
    // Has the same extension but no MD5 name, and must survive: cleaning up by ".part" alone would
    // delete other files in the data folder.
    SvcTest::WriteFile(d.ads.env.data / "notes.part", "not ours");
    d.server.Serve("/a.png", TestSupport::MakePng(8, 8, {1, 2, 3}, {4, 5, 6}));
    // The leftovers were written after the downloader was obtained, so it is this download that
    // leads to their removal. A null callback is allowed.
    d.dl.DownloadFile(d.server.Url("/a.png"), 0, 0, nullptr);
    ASSERT_TRUE(d.Run());
    EXPECT_FALSE(fs::exists(part));
    EXPECT_TRUE(fs::exists(d.ads.env.data / "notes.part"));
}

}  // namespace
