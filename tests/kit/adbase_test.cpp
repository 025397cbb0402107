// The adapter contract: the compounding retry wait and its ceiling, what Init reads from the
// configuration (ids, weights, retry numbers), and requests gated by the format switches.
#include <gtest/gtest.h>

#include <climits>

#include "tests/kit/ads_fixture.h"

namespace {

// Counts the load hooks the public requests reach.
class HookCounter : public Kz::AdBase {
public:
    // The name is what ToString returns, and Init builds its configuration keys from it: "admobm"
    // reads the row "admobm_ids" and weights such as "admobm_b".
    explicit HookCounter(std::string name = "admobm") : name_(std::move(name)) {}
    std::string ToString() const override { return name_; }
    void OnRequestBanner() override { hooks.push_back("banner"); }
    void OnRequestInterstitial() override { hooks.push_back("interstitial"); }
    void OnRequestVideo() override { hooks.push_back("video"); }
    void OnRequestRewardedInti() override { hooks.push_back("rinti"); }
    void OnRequestOpen() override { hooks.push_back("open"); }
    void OnInit() override { hooks.push_back("init"); }
    // Hooks in the order they were called. Tests compare the whole list, so a stray or repeated
    // call fails too.
    std::vector<std::string> hooks;

private:
    std::string name_;
};

}  // namespace

// The next wait is the current one times the number of failures, held between 0 and kMaxRetryWait;
// a count of 1 or less leaves it unchanged. So 10 at the third failure gives 30, and -5 gives 0
// instead of -15. The INT32_MAX pair would overflow a 32-bit product, yet must still give the
// ceiling.
TEST(AdBase, RetryIntervalCompoundsAndSaturates) {
    struct Case {
        std::int32_t reqTimes, cur, want;
    } cases[] = {
        {0, 5, 5}, {1, 5, 5}, {2, 5, 10}, {3, 10, 30}, {4, 30, 120},  // the contract's 5, 10, 30, 120
        {2, 3000, Kz::AdBase::kMaxRetryWait}, {INT32_MAX, INT32_MAX, Kz::AdBase::kMaxRetryWait},
        {3, -5, 0}, {-7, 5, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Kz::AdBase::GetRetryInterval(c.reqTimes, c.cur), c.want) << c.reqTimes << " x " << c.cur;

    // Failures in a row with retry_interval 5 and retry_times 5: four waits, the fifth failure stops.
    HookCounter ad;
    ad.retryTimes = 5;
    std::int32_t count = 0, interval = 5;
    std::vector<std::int32_t> waits;
    while (true) {
        ++count;
        // The result is fed back in, which is what makes the waits compound. On the fifth pass an
        // interval is still computed, but CanRetryReq refuses count 5 with retryTimes 5, so it is
        // never recorded.
        interval = Kz::AdBase::GetRetryInterval(count, interval);
        if (!ad.CanRetryReq(count)) break;
        waits.push_back(interval);
    }
    EXPECT_EQ(waits, (std::vector<std::int32_t>{5, 10, 30, 120}));
    ad.retryTimes = 0;
    EXPECT_FALSE(ad.CanRetryReq(1));
}

TEST(AdBase, InitReadsIdsWeightsAndRetryNumbers) {
    // Each row is a key, a note and a value. In banner_opts the entry other_b=9 belongs to another
    // adapter name and must not reach this one. The last weight, 2147483648, is one more than a
    // 32-bit integer holds.
    AdsTest::AdsEnv ads("{}", "admobm_ids,ids," + AdsTest::kIds +
                                  "\nbanner_opts,,admobm_b=3;other_b=9\nfull_opts,,admobm_f=0"
                                  "\nvideo_opts,,admobm_v=x\nopen_opts,,admobm_open=-4\nrfull_opts,,admobm_rf=2147483648");
    // These must be set before Init, which copies them into the adapter. The interval turns up
    // twice afterwards, as retryInterval and as openInterval.
    Kz::AdConfig::Instance().retry_times = 7;
    Kz::AdConfig::Instance().retry_interval = 12;
    HookCounter ad;
    // A leftover count, there to show that Init resets it to 0.
    ad.bannerRetry = 3;
    Eng::Node* canvas = Svc::AdCanvas();
    ad.Init(canvas, ads.Recorder());

    EXPECT_EQ(ad.goParent, canvas);
    EXPECT_EQ(ad.idBanner, "ca-app-pub-1111111111111111/1111111111");
    EXPECT_EQ(ad.idInterstitail, "ca-app-pub-2222222222222222/2222222222");
    EXPECT_EQ(ad.idVideo, "ca-app-pub-3333333333333333/3333333333");
    EXPECT_EQ(ad.idRewardedInti, "ca-app-pub-4444444444444444/4444444444");
    EXPECT_EQ(ad.idOpen, "ca-app-pub-5555555555555555/5555555555");
    EXPECT_EQ(ad.appKey, "ca-app-pub-9999999999999999~1234567890");
    EXPECT_TRUE(ads.log.Has("AdIds, idBanner:ca-app-pub-1111111111111111/1111111111,idInterstitail:"));
    // Weights: given, zero, non-numeric and out-of-range keep the current value, negative is none.
    EXPECT_EQ(ad.priorityBanner, 3);
    EXPECT_EQ(ad.priorityInterstitial, 0);
    EXPECT_EQ(ad.priorityVideo, 1);
    EXPECT_EQ(ad.priorityRewardedInti, 1);
    EXPECT_EQ(ad.priorityOpen, 0);
    EXPECT_EQ(ad.retryTimes, 7);
    EXPECT_EQ(ad.retryInterval, 12);
    EXPECT_EQ(ad.bannerRetry, 0);
    EXPECT_EQ(ad.openInterval, 12);
    EXPECT_EQ(ad.hooks, std::vector<std::string>{"init"});  // the network's start-up comes last

    // Another name reads its own key: none here, so its ids stay empty.
    HookCounter other("own");
    // Init also runs with no event callback; the failed id lookup is logged under the adapter's
    // own name.
    other.Init(canvas, nullptr);
    EXPECT_TRUE(other.idBanner.empty() && other.idInterstitail.empty() && other.appKey.empty());
    EXPECT_TRUE(ads.log.Has("own AdIds, get ad ids failed."));
}

TEST(AdBase, RequestsFollowTheFormatSwitches) {
    AdsTest::AdsEnv ads("{}");
    // Member pointers let one loop cover all five formats: the switch, the public request, the
    // event it reports and the hook it reaches.
    struct Case {
        bool Kz::AdConfig::*flag;
        void (Kz::AdBase::*request)();
        const char* event;
        const char* hook;
    } cases[] = {
        {&Kz::AdConfig::showBanner, &Kz::AdBase::RequestBanner, "banner_request", "banner"},
        {&Kz::AdConfig::showInterstitial, &Kz::AdBase::RequestInterstitial, "interstitial_request", "interstitial"},
        {&Kz::AdConfig::showRewardedVideo, &Kz::AdBase::RequestVideo, "rewardvideo_request", "video"},
        {&Kz::AdConfig::showRewardedInti, &Kz::AdBase::RequestRewardedInti, "reward_inti_request", "rinti"},
        {&Kz::AdConfig::showOpen, &Kz::AdBase::RequestOpen, "open_request", "open"},
    };
    for (const auto& c : cases) {
        for (bool on : {false, true}) {
            // The switch sits on the shared configuration and stays on after its case, so later
            // formats run with the earlier ones enabled. Expecting exactly one hook shows that a
            // request triggers its own format alone.
            Kz::AdConfig::Instance().*(c.flag) = on;
            HookCounter ad;
            ad.eventCallback = ads.Recorder();
            // The recorder is shared by all passes, unlike the adapter, so its events are emptied
            // before each request.
            ads.events.clear();
            (ad.*(c.request))();
            // With the switch off, the request neither reports an event nor reaches the hook.
            EXPECT_EQ(ads.Names(), on ? std::vector<std::string>{c.event} : std::vector<std::string>{}) << c.hook;
            EXPECT_EQ(ad.hooks, on ? std::vector<std::string>{c.hook} : std::vector<std::string>{}) << c.hook;
        }
    }
}
