// The self-promotion adapter and views: readiness for the screen's orientation, a show that can
// show nothing reporting a failed show, the full-screen view's tap and close, the quit dialog with
// a campaign, the back key closing them, and the recommendation rotation.
#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Screen.h"
#include "kit/ads/AdLogicManager.h"
#include "kit/ads/AdSdk.h"
#include "kit/ads/SelfAdViews.h"
#include "kit/ads/SelfAdWrapper.h"
#include "kit/analytics/AnalyticsManager.h"
#include "services/AndroidUtils.h"
#include "tests/kit/analytics_fixture.h"
#include "tests/kit/selfad_fixture.h"

namespace {

using Kz::AdSdk;
using Kz::SelfAdWrapper;
using SelfAdTest::kFreecell;
using SelfAdTest::kSpider;

// Promo serves the campaigns, lets SelfAdWrapper build itself on the ad canvas and runs frames
// until everything is downloaded, so a test starts with loaded pictures and an empty event list.
// Tests then drive the wrapper, AdLogicManager or AdSdk, which share the campaign store and the
// canvas. Results are read from four places: the active views on the canvas, the adapter's events,
// the recommend calls at the analytics backend and the opened links. Showing a campaign also
// rotates the store, so the order of shows within a test matters.
struct Promo {
    explicit Promo(bool onlyFreecell = false) {
        SelfAdTest::ServeCampaigns(server);
        if (onlyFreecell) {
            nlohmann::json doc = {{"icon", {"i_freecell.png,1," + kFreecell}},
                                  {"app", {{{"id", kFreecell}, {"url", "market://details?id=" + kFreecell},
                                            {"portrait_pic", {"p_freecell.png"}}}}}};
            // Replaces the three-campaign document served just before, which leaves one campaign
            // without a landscape picture.
            server.Serve("/conf", doc.dump());
        }
        backend = std::make_shared<AnalyticsTest::RecordingBackend>();
        Kz::AnalyticsManager::Instance().Init(Kz::AnalyticsManager::Backends{backend});
        AdSdk::Instance().showSelfAd = true;
        wrapper = std::make_shared<SelfAdWrapper>();
        wrapper->Init(Svc::AdCanvas(), ads.Recorder());
        // EXPECT and not ASSERT, because a constructor cannot return the way a failed ASSERT does.
        EXPECT_TRUE(SelfAdTest::RunUntil(ads.env, SelfAdTest::Settled));
        ads.events.clear();
    }
    void Landscape() { ads.env.engine->GetScreen().SetSize(1280, 720); }
    // Finds a view by name among the canvas's direct children and only while it is active, so a
    // closed view that still hangs there counts as absent. The pointer belongs to the canvas.
    Eng::Node* View(const char* name) {
        for (const auto& c : Svc::AdCanvas()->Children())
            if (c->Name() == name && c->ActiveInHierarchy()) return c.get();
        return nullptr;
    }
    // False when the view is not showing, the part is missing, it has no button, or the button
    // refuses the press.
    bool Press(const char* view, const char* part) {
        Eng::Node* v = View(view);
        Eng::Node* n = v ? v->FindDeep(part) : nullptr;
        auto* b = n ? n->GetComponent<Eng::Button>() : nullptr;
        return b && b->Press();
    }
    std::vector<std::string> Recommended() const {
        std::vector<std::string> out;
        for (const auto& c : backend->Calls())
            if (c.rfind("recommend ", 0) == 0) out.push_back(c);
        return out;
    }

    TestSupport::TestHttpServer server;
    // Declared after the server, because members are initialised in this order and the options
    // need the server's address.
    AdsTest::AdsEnv ads{SvcTest::FreshDir("selfad-views"), "{}", SelfAdTest::OwnOpts(server)};
    std::shared_ptr<AnalyticsTest::RecordingBackend> backend;
    std::shared_ptr<SelfAdWrapper> wrapper;
};

// Portrait pictures only: ready in portrait, not in landscape, where a show reports its failure.
TEST(SelfAdWrapper, ReadyOnlyForTheScreensOrientationAndAnEmptyShowFails) {
    Promo p(/*onlyFreecell=*/true);
    EXPECT_EQ(p.wrapper->ToString(), "own");
    EXPECT_FALSE(p.wrapper->IsBannerLoaded());
    EXPECT_TRUE(p.wrapper->IsInterstitalLoaded());
    p.Landscape();
    EXPECT_FALSE(p.wrapper->IsInterstitalLoaded());
    // Showing although nothing is ready must still answer, so whoever waits for the ad's end is
    // not left hanging.
    p.wrapper->ShowInterstitial();
    EXPECT_EQ(p.ads.Names(), std::vector<std::string>{"interstitial_show_failed"});
    EXPECT_EQ(p.View("KzAdsWindow"), nullptr);

    // Not allowed: nothing shown, the failure reported, the flag logged.
    p.ads.env.engine->GetScreen().SetSize(720, 1280);
    p.ads.events.clear();
    // The screen is back in portrait, where the picture is ready, so the failure below comes from
    // this flag alone.
    AdSdk::Instance().showSelfAd = false;
    p.wrapper->ShowInterstitial();
    EXPECT_EQ(p.ads.Names(), std::vector<std::string>{"interstitial_show_failed"});
    EXPECT_TRUE(p.ads.log.Has("AdSdk.Instance.IsShowSelfAd() : False"));
}

TEST(SelfAdWrapper, TheFullScreenViewOpensTheLinkOnATapAndReportsItsClose) {
    Promo p;
    p.wrapper->ShowInterstitial();
    ASSERT_NE(p.View("KzAdsWindow"), nullptr);
    EXPECT_EQ(p.ads.Names(), (std::vector<std::string>{"interstitial_opened", "interstitial_show_success"}));
    EXPECT_TRUE(p.ads.log.Has("uiInterstitial == null create one!"));
    // One tap does four things: it closes the view, reports the close, opens the campaign's link
    // and records a recommendation.
    ASSERT_TRUE(p.Press("KzAdsWindow", "PictureButton"));
    EXPECT_EQ(p.View("KzAdsWindow"), nullptr);
    EXPECT_EQ(p.ads.Names().back(), "interstitial_closed");
    EXPECT_EQ(Svc::AndroidUtils::OpenedUrls(), std::vector<std::string>{"market://details?id=" + kSpider});
    // The id goes to analytics without its dots: com.kzgames.spider becomes comkzgamesspider.
    EXPECT_EQ(p.Recommended(), std::vector<std::string>{"recommend AD_RECOMMEND_INTERSTITIAL comkzgamesspider"});

    // The next show is the following campaign; the back key closes it without opening anything.
    p.ads.events.clear();
    p.wrapper->ShowInterstitial();
    ASSERT_NE(p.View("KzAdsWindow"), nullptr);
    EXPECT_EQ(p.View("KzAdsWindow")->GetComponent<Kz::SelfAdInterstitial>()->Campaign()->id(), kFreecell);
    // The logic manager looks for open views under this node, so it is set before the back key is
    // tried.
    Kz::AdLogicManager::Instance().canvasGo = Svc::AdCanvas();
    EXPECT_TRUE(Kz::AdLogicManager::Instance().CloseSelfAdDialog());
    EXPECT_EQ(p.View("KzAdsWindow"), nullptr);
    EXPECT_EQ(p.ads.Names().back(), "interstitial_closed");
    // With no view left to close the call returns false, which tells the caller that the back key
    // was not used up.
    EXPECT_FALSE(Kz::AdLogicManager::Instance().CloseSelfAdDialog());
    EXPECT_EQ(Svc::AndroidUtils::OpenedUrls().size(), 1u);
}

TEST(SelfAdQuit, TheQuitPromptShowsACampaignAndItsButtonsWork) {
    Promo p;
    Kz::AdLogicManager& logic = Kz::AdLogicManager::Instance();
    logic.canvasGo = Svc::AdCanvas();
    // ShowQuit() works as a switch: it opens the dialog when none is open and closes the open one.
    logic.ShowQuit();
    ASSERT_NE(p.View("KzAdQuit"), nullptr);
    EXPECT_EQ(p.View("KzQuitWindow"), nullptr);
    logic.ShowQuit();  // a second back key
    EXPECT_EQ(p.View("KzAdQuit"), nullptr);

    logic.ShowQuit();
    ASSERT_TRUE(p.Press("KzAdQuit", "PictureButton"));
    EXPECT_EQ(p.View("KzAdQuit"), nullptr);
    EXPECT_EQ(p.Recommended().size(), 1u);
    // Only the start is compared, as the campaign shown depends on how far the earlier dialogs
    // have rotated the list.
    EXPECT_EQ(p.Recommended()[0].rfind("recommend AD_RECOMMEND_QUIT ", 0), 0u);
    EXPECT_EQ(Svc::AndroidUtils::OpenedUrls().size(), 1u);

    logic.ShowQuit();
    ASSERT_TRUE(logic.CloseSelfAdDialog());
    EXPECT_EQ(p.View("KzAdQuit"), nullptr);
    logic.ShowQuit();
    ASSERT_TRUE(p.Press("KzAdQuit", "ExitButton"));
    EXPECT_EQ(p.View("KzAdQuit"), nullptr);
    // The exit button sends the app to the background and does not end it.
    EXPECT_EQ(Svc::AndroidUtils::MoveTaskToBackCount(), 1);

    // Self-promotion not allowed: the plain prompt.
    AdSdk::Instance().showSelfAd = false;
    logic.ShowQuit();
    EXPECT_EQ(p.View("KzAdQuit"), nullptr);
    EXPECT_NE(p.View("KzQuitWindow"), nullptr);
}

// The gift icon's source: the first ready "recommend_ads" id, rotated; ids without a campaign ready
// for the orientation are passed over.
TEST(SelfAdRecommend, TheRecommendationRotatesOverReadyCampaigns) {
    Promo p;
    AdSdk& sdk = AdSdk::Instance();
    // The first id has no campaign and is always passed over. In portrait freecell is returned and
    // moved last, then spider, then freecell again. In landscape freecell has no picture, so
    // spider comes both times.
    sdk.recommendAds = {"com.unknown", kFreecell, kSpider};
    std::vector<std::string> portrait, landscape;
    for (int i = 0; i < 3; ++i) portrait.push_back(sdk.GetRecommendCampaign()->id());
    p.Landscape();
    for (int i = 0; i < 2; ++i) landscape.push_back(sdk.GetRecommendCampaign()->id());
    EXPECT_EQ(portrait, (std::vector<std::string>{kFreecell, kSpider, kFreecell}));
    EXPECT_EQ(landscape, (std::vector<std::string>{kSpider, kSpider}));
    sdk.recommendAds = {"com.unknown"};
    // With no ready campaign among the ids the result is null, so callers must check it before
    // use.
    EXPECT_EQ(sdk.GetRecommendCampaign(), nullptr);
}

}  // namespace
