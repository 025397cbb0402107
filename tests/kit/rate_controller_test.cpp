// The rate prompt: when a rating request may show, what a rating does, its record, and the ads
// that "ad_after_rate" holds back until the player has rated.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/PrefStore.h"
#include "kit/ads/AdConfig.h"
#include "kit/ads/AdSdk.h"
#include "kit/ads/RateController.h"
#include "kit/core/KzPlayerPrefs.h"
#include "services/AndroidUtils.h"
#include "tests/kit/ads_fixture.h"

namespace {

using Kz::RateController;

// Each test builds a fresh context, takes the RateController singleton from it and compares its
// answers, its counter in saveData, the log and the opened pages. Options reach the controller as
// one text built by AppOpts(), and the rated state is stored under the "RateCtrlSaveDate"
// preference. The context has to exist before the singleton is taken, and a stored record has to
// be written before that too, or the controller would not start from it. The last test adds
// ReadyAd to the SDK's list to see which shows get through.
constexpr const char* kServices = R"({"android": {"packageName": "com.example.cards"}})";

// Appends the items to the same first option, so "rate_pop=3" becomes
// "app_opts,app,force_redirect=0;rate_pop=3". Further options would be joined with semicolons.
std::string AppOpts(const std::string& items) { return "app_opts,app,force_redirect=0;" + items; }

// An adapter with an interstitial and a banner always loaded, counting its shows.
class ReadyAd : public Kz::AdBase {
public:
    ReadyAd() { priorityInterstitial = priorityBanner = priorityOpen = 1; }
    std::string ToString() const override { return "ready"; }
    // The callback is kept but never called here, so a show reports no event and the two counters
    // are its only trace.
    void Init(Eng::Node*, Kz::AdEventCallback cb) override { eventCallback = std::move(cb); }
    bool IsInterstitalLoaded() const override { return true; }
    bool IsBannerLoaded() const override { return true; }
    bool IsOpenLoaded() const override { return true; }
    void ShowInterstitial() override { ++intiShows; }
    void ShowBanner() override { ++bannerShows; }
    int intiShows = 0, bannerShows = 0;
};

// With rate_pop=3 the questions 1 and 2 are refused and 3 is granted, then again 6 and 9. Zero, a
// negative number, text or a missing option never grant a request.
TEST(RatePrompt, EveryNthQuestionWhileUnratedAndEachQuestionCounts) {
    const struct {
        const char* opts;
        std::vector<bool> answers;
    } cases[] = {
        {"rate_pop=3", {false, false, true, false, false, true, false, false, true}},
        {"rate_pop=1", {true, true, true}},
        {"rate_pop=0", {false, false, false, false}},
        {"resume_ad=0", {false, false, false}},  // absent
        {"rate_pop=-2", {false, false, false}},
        {"rate_pop=x", {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opts);
        AdsTest::AdsEnv ads(kServices, AppOpts(c.opts));
        RateController& rate = RateController::Instance();
        std::vector<bool> got;
        // IsShowRate() changes state: every call adds one to askedRateTime while unrated, so it is
        // called exactly once per expected answer.
        for (std::size_t i = 0; i < c.answers.size(); ++i) got.push_back(rate.IsShowRate());
        EXPECT_EQ(got, c.answers);
        EXPECT_EQ(rate.saveData.askedRateTime, static_cast<int>(c.answers.size()));
    }
}

TEST(RatePrompt, BeforeTheConfigurationIsReadyNoRequestButTheQuestionCounts) {
    AdsTest::AdsEnv ads(kServices, AppOpts("rate_pop=1"));
    // With rate_pop=1 every question would be granted, so the two refusals below can only come
    // from this flag.
    Kz::AdConfig::Instance().ready = false;
    RateController& rate = RateController::Instance();
    EXPECT_FALSE(rate.IsShowRate());
    EXPECT_FALSE(rate.IsShowRate());
    EXPECT_EQ(rate.saveData.askedRateTime, 2);
    Kz::AdConfig::Instance().ready = true;
    EXPECT_TRUE(rate.IsShowRate());
}

TEST(RatePrompt, AnyRatingMarksRatedOnlyMoreThanFourStarsOpensTheStorePage) {
    const struct {
        int stars;
        // Four stars is the last value that opens nothing, five the first that opens the store
        // page.
        std::vector<std::string> opened;
    } cases[] = {{1, {}}, {3, {}}, {4, {}}, {5, {"market://details?id=com.example.cards"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stars);
        AdsTest::AdsEnv ads(kServices, AppOpts("rate_pop=1"));
        RateController& rate = RateController::Instance();
        rate.Rate(c.stars, "");
        EXPECT_TRUE(rate.rated());
        EXPECT_EQ(Svc::AndroidUtils::OpenedUrls(), c.opened);
        // Never asked again, and the question no longer counts.
        EXPECT_FALSE(rate.IsShowRate());
        // Still 0: no question came before the rating, and the one above was turned away before it
        // could be counted.
        EXPECT_EQ(rate.saveData.askedRateTime, 0);
        EXPECT_TRUE(ads.log.Has("already rated"));
    }
    EXPECT_FALSE(RateController::IsRatePass(4));
    EXPECT_TRUE(RateController::IsRatePass(5));
}

TEST(RatePrompt, AStorePageWithoutAPackageNameIsAnErrorAndOpensNothing) {
    AdsTest::AdsEnv ads(R"({"android": {"packageName": ""}})");
    // Five stars are needed to reach the store page at all. The rating is kept even though the
    // page cannot be opened.
    RateController::Instance().Rate(5, "123");
    EXPECT_TRUE(RateController::Instance().rated());
    EXPECT_TRUE(Svc::AndroidUtils::OpenedUrls().empty());
    EXPECT_TRUE(ads.log.Has(Eng::Log::Level::Error, "OpenGooglePlayAppDetail error! packageName IsNullOrEmpty!"));
    EXPECT_FALSE(Svc::AndroidUtils::OpenGooglePlayAppDetail(""));
}

TEST(RatePrompt, TheRecordSurvivesARestartAndABadOneStartsAgainLogged) {
    const std::filesystem::path root = SvcTest::FreshDir("rate-record");
    {
        // The inner scopes end one context before the next starts on the same folder, which stands
        // for a restart of the app.
        SvcTest::Env env(root, kServices);
        RateController::Instance().IsShowRate();
        RateController::Instance().SetRated(true);
        EXPECT_EQ(Kz::KzPlayerPrefs::GetString("RateCtrlSaveDate"), R"({"askedRateTime":1,"isRated":true})");
    }
    {
        SvcTest::Env env(root, kServices);
        EXPECT_TRUE(RateController::Instance().rated());
        EXPECT_EQ(RateController::Instance().saveData.askedRateTime, 1);
    }
    // In order: cut-off JSON, a list as root, a flag of the wrong type, a negative count, a
    // fractional count and a count beyond 32 bits.
    for (const char* bad : {"{", "[1]", R"({"isRated":"yes"})", R"({"askedRateTime":-4})", R"({"askedRateTime":2.5})",
                            R"({"askedRateTime":99999999999})"}) {
        SCOPED_TRACE(bad);
        SvcTest::Env env(SvcTest::FreshDir("rate-bad"), kServices);
        PrefsTest::LogRecorder log;
        Kz::KzPlayerPrefs::SaveString("RateCtrlSaveDate", bad);
        RateController& rate = RateController::Instance();
        EXPECT_FALSE(rate.rated());
        EXPECT_EQ(rate.saveData.askedRateTime, 0);
        EXPECT_TRUE(log.Has(Eng::Log::Level::Error, "RateController record unreadable"));
        // The next question writes a good record over the bad one, counting from zero again.
        rate.IsShowRate();
        EXPECT_EQ(Kz::KzPlayerPrefs::GetString("RateCtrlSaveDate"), R"({"askedRateTime":1,"isRated":false})");
    }
}

// "ad_after_rate" holds the interstitial, the app-open ad and the banner back until a rating,
// whether it comes now or was stored by an earlier run.
TEST(AdAfterRate, FullScreenAdsAndTheBannerWaitForTheRating) {
    for (bool storedEarlier : {false, true}) {
        SCOPED_TRACE(storedEarlier ? "rated in an earlier run" : "rated now");
        AdsTest::AdsEnv ads(kServices, AppOpts("ad_after_rate=1"));
        if (storedEarlier) Kz::KzPlayerPrefs::SaveString("RateCtrlSaveDate", R"({"askedRateTime":0,"isRated":true})");
        Kz::AdConfig::Instance().adAfterRate = true;
        Kz::AdSdk& sdk = Kz::AdSdk::Instance();
        auto ad = std::make_shared<ReadyAd>();
        sdk.adList.emplace_back("ready", ad);
        if (!storedEarlier) {
            EXPECT_FALSE(sdk.ShowInterstitial({}));
            EXPECT_FALSE(sdk.ShowOpenAd());
            // The refused banner request is remembered: the rating below brings the banner up
            // without a second call.
            sdk.ShowBanner();
            EXPECT_EQ(ad->bannerShows, 0);
            // Three stars open no store page but still release the ads, since the hold looks at
            // whether the player rated, not how well.
            RateController::Instance().Rate(3, "");
            EXPECT_EQ(ad->bannerShows, 1) << "the banner comes back at the rating";
        }
        EXPECT_TRUE(sdk.ShowInterstitial({}));
        ads.env.Frames(3);
        // Exactly one: the interstitial refused before the rating was not queued to appear later.
        EXPECT_EQ(ad->intiShows, 1);
    }
}

}  // namespace
