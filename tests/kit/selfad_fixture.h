#pragma once
// Self-promotion against the tests' own HTTP server: a context with the kit's configuration
// pointing "own_opts" at the server, a document of three campaigns (one is this app's own
// package) with real pictures, and a way to run frames until the transfers are done.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "kit/ads/AssetDownloader.h"
#include "kit/ads/SelfAd.h"
#include "kit/ads/Version.h"
#include "tests/kit/ads_fixture.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestPng.h"

namespace SelfAdTest {

using Mode = TestSupport::TestHttpServer::Mode;

inline const std::string kSpider = "com.kzgames.spider";      // portrait, landscape, icon
inline const std::string kFreecell = "com.kzgames.freecell";  // portrait and icon only

// Serves the three campaigns' files and the document at /conf; returns the document.
inline std::string ServeCampaigns(TestSupport::TestHttpServer& s) {
    s.Serve("/pic/p_spider.png", TestSupport::MakePng(36, 64, {20, 90, 60}, {10, 40, 30}));
    s.Serve("/pic/l_spider.png", TestSupport::MakePng(64, 36, {20, 90, 60}, {10, 40, 30}));
    s.Serve("/pic/p_freecell.png", TestSupport::MakePng(36, 64, {120, 30, 40}, {60, 10, 20}));
    s.Serve("/pic/p_own.png", TestSupport::MakePng(36, 64, {0, 0, 0}, {0, 0, 0}));
    s.Serve("/icon/i_spider.png", TestSupport::MakePng(16, 16, {20, 90, 60}, {20, 90, 60}));
    s.Serve("/icon/i_freecell.png", TestSupport::MakePng(16, 16, {120, 30, 40}, {120, 30, 40}));
    s.Serve("/icon/i_own.png", TestSupport::MakePng(16, 16, {0, 0, 0}, {0, 0, 0}));
    const std::string own = Kz::Version::PackageName();
    nlohmann::json doc = {
        {"show", "1"},
        {"icon", {"i_spider.png,1," + kSpider, "i_own.png,1," + own, "i_freecell.png,2," + kFreecell}},
        {"app",
         {{{"id", kSpider}, {"url", "market://details?id=" + kSpider}, {"priority", 1}, {"title", "Spider"},
           {"portrait_pic", {"p_spider.png,1"}}, {"lanscape_pic", {"l_spider.png,1"}}},
          {{"id", own}, {"url", "market://details?id=" + own}, {"portrait_pic", {"p_own.png"}}},
          {{"id", kFreecell}, {"url", "https://play.google.com/store/apps/details?id=" + kFreecell},
           {"portrait_pic", {"p_freecell.png"}}, {"lanscape_pic", nlohmann::json::array()}}}}};
    s.Serve("/conf", doc.dump());
    return doc.dump();
}

inline std::string OwnOpts(const TestSupport::TestHttpServer& s) {
    return "own_opts,addresses,conf=" + s.Url("/conf") + ";icon_url=" + s.Url("/icon/") + ";pic_url=" + s.Url("/pic/");
}

// Frames until `done` holds, with a real-time bound (transfers run in real time).
template <class F>
bool RunUntil(SvcTest::Env& env, F done, double seconds = 20) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        env.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline bool Settled() { return !Kz::SelfAd::Instance().Busy() && Kz::AssetDownloader::Instance().Idle(); }

}  // namespace SelfAdTest
