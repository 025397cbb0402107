// The start-up driver: the orchestrator starts once whichever consent callback comes first, the
// quit prompt, and the redirect links it may open.
#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Screen.h"
#include "kit/ads/AdLogicManager.h"
#include "kit/ads/AdSdk.h"
#include "kit/ads/KzDialog.h"
#include "kit/notify/NotificationManager.h"
#include "services/AndroidUtils.h"
#include "tests/kit/ads_fixture.h"

namespace {

using Kz::AdLogicManager;

TEST(AdLogicManager, TheOrchestratorStartsOnceWhicheverConsentCallbackComesFirst) {
    // A choice is required: the start callback comes as the update begins, the result after the
    // player answered; both ask for the orchestrator.
    AdsTest::AdsEnv ads(R"({"consent": {"required": true, "answer": "consent", "answerDelay": 0.2}})");
    AdLogicManager& m = AdLogicManager::Instance();
    m.canvasGo = Svc::AdCanvas();
    m.checkCmpRemoteConfig = false;  // the local defaults carry no "show_cmp"
    m.OnAdConfigReady();
    EXPECT_TRUE(m.adsInited);  // from the start callback, before the service answered
    ads.env.Seconds(3);
    EXPECT_TRUE(ads.log.Has("Init...CheckConsentInformation result:3"));
    EXPECT_FALSE(ads.log.Has("AdSdk Already init ads!"));
    EXPECT_EQ(m.notificationInits, 1);
    EXPECT_TRUE(Kz::NotificationManager::Instance().Inited());
    EXPECT_TRUE(Kz::AdSdk::Instance().isInited);
}

TEST(AdLogicManager, TheQuitPromptOpensClosesAndExitsToTheBackground) {
    AdsTest::AdsEnv ads("{}");
    AdLogicManager& m = AdLogicManager::Instance();
    m.ShowQuit();  // no canvas yet: nothing
    EXPECT_FALSE(m.IsQuitOpen());

    m.canvasGo = Svc::AdCanvas();
    m.ShowQuit();
    ASSERT_TRUE(m.IsQuitOpen());
    Eng::Node* quit = m.canvasGo->Find(AdLogicManager::kQuitWindow);
    ASSERT_NE(quit, nullptr);
    EXPECT_NE(quit->Find(Kz::KzDialog::kOkButton), nullptr);
    m.ShowQuit();  // a second back key dismisses it
    EXPECT_FALSE(m.IsQuitOpen());

    int pauses = 0;
    ads.env.engine->GetScreen().onPause.Add([&](bool paused) { pauses += paused; });
    m.ShowQuit();
    quit->GetComponent<Kz::KzDialog>()->Press(false);  // Cancel
    ads.env.Frames(2);
    EXPECT_FALSE(m.IsQuitOpen());
    EXPECT_EQ(pauses, 0);

    m.ShowQuit();
    EXPECT_EQ(m.canvasGo->Find(AdLogicManager::kQuitWindow), quit);  // made once, reused
    quit->Find(Kz::KzDialog::kOkButton)->GetComponent<Eng::Button>()->onClick.Invoke();  // Exit
    ads.env.Frames(2);
    EXPECT_FALSE(m.IsQuitOpen());
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(Svc::AndroidUtils::MoveTaskToBackCount(), 1);
}

TEST(AdLogicManager, RedirectsOpenOnlyWebAndStoreLinks) {
    AdsTest::AdsEnv ads("{}");
    const struct { const char* url; const char* id; bool opens; } cases[] = {
        {"https://play.google.com/store/apps/details?id=com.kz.new&hl=en", "com.kz.new", true},
        {"market://details?id=a&id=b", "b", true},
        {"http%3A%2F%2Fexample.com%2Fx%3Fid%3Dz", "", true},  // escaped whole: opened unescaped
        {"HTTPS://example.com/?id=a=b", "", true},             // an item of three parts is no id
        {"javascript:alert(1)", "", false},
        {"file:///etc/passwd?id=x", "x", false},
        {"intent://x#Intent;end", "", false},
        {"https://", "", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AdLogicManager::QueryId(c.url), c.id) << c.url;
        EXPECT_EQ(AdLogicManager::OpenRedirect(c.url), c.opens) << c.url;
    }
    const auto opened = Svc::AndroidUtils::OpenedUrls();
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened[2], "http://example.com/x?id=z");
}

TEST(AdLogicManager, AForcedRedirectSkipsAnInstalledPackage) {
    for (bool installed : {false, true}) {
        AdsTest::AdsEnv ads(installed ? R"({"android": {"installedPackages": ["com.kz.new"]}})" : "{}");
        Kz::AdConfig& cfg = Kz::AdConfig::Instance();
        cfg.force_redirect = 1;
        cfg.redirect_url = "https://play.google.com/store/apps/details?id=com.kz.new";
        Kz::AdSdk::Instance().Init(nullptr, [](const std::string&) { return nullptr; });
        EXPECT_EQ(Svc::AndroidUtils::OpenedUrls().size(), installed ? 0u : 1u);
    }
}

}  // namespace
