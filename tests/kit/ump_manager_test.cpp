// UmpManager's consent flow against the consent stand-in: the result callback, the start callback
// and the analytics events for every outcome of the update and the form, the reset of a stored
// refusal, and the form reopened from the options.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "kit/ads/AdConfig.h"
#include "kit/ads/UmpManager.h"
#include "kit/analytics/AnalyticsManager.h"
#include "services/Consent.h"
#include "services/ConsentView.h"
#include "services/DefaultPreferences.h"
#include "tests/kit/analytics_fixture.h"
#include "tests/services/ServicesFixture.h"

namespace {

using Kz::UmpManager;
using SvcTest::Env;
using SvcTest::FreshDir;

// Remote configuration answering the boolean reads from a table.
class Remote : public Kz::RemoteConfigProvider {
public:
    explicit Remote(std::map<std::string, bool> values) : values_(std::move(values)) {}
    bool Ready() override { return true; }
    // A key missing from the table reads as false, so the empty table of the "show_cmp off" case
    // switches the flow off without naming the flag.
    bool BoolValue(const std::string& key) override {
        auto it = values_.find(key);
        return it != values_.end() && it->second;
    }
    bool HasKey(const std::string& key) override { return values_.count(key) > 0; }

private:
    std::map<std::string, bool> values_;
};

// One start of the app: a context on `root`, the remote values, analytics ready with a recording
// backend, and everything the flow reports written down in order.
struct AppStart {
    Env env;
    // Shared with AnalyticsManager, which gets a copy of the pointer in Init; the test keeps its
    // own to read the recorded calls.
    std::shared_ptr<AnalyticsTest::RecordingBackend> backend = std::make_shared<AnalyticsTest::RecordingBackend>();
    std::vector<std::string> log;  // "start", "result N", "event NAME k=v"

    // `env` is built before the body runs, so the singletons are set up inside the new context.
    // The callbacks capture `this`: an AppStart must stay where it was built, and alive, for as
    // long as they can fire.
    AppStart(const SvcTest::fs::path& root, const std::string& services, std::map<std::string, bool> remote)
        : env(root, services) {
        Kz::AdConfig::Instance().remoteConfig = std::make_shared<Remote>(std::move(remote));
        Kz::AnalyticsManager::Instance().Init(Kz::AnalyticsManager::Backends{backend});
        // Drops anything recorded during Init, so that index 0 in Calls() is the flow's first
        // event.
        backend->Clear();
        UmpManager& ump = UmpManager::Instance();
        ump.SetConsentInfoStartCallback([this] { log.push_back("start"); });
        ump.SetConsentInfoEventCallback([this](const std::string& key, const std::map<std::string, std::string>& values) {
            std::string line = "event " + key;
            // The map iterates in key order, so an event with several values gives the same line
            // on every run.
            for (const auto& [k, v] : values) line += " " + k + "=" + v;
            log.push_back(line);
        });
    }

    // Runs the check and then lets `seconds` pass, since the answers arrive as time advances;
    // anything later than that is missing from the log.
    void Start(double seconds = 3) {
        UmpManager::Instance().CheckConsentInformationByRemoteConfig(
            [this](std::int32_t status) { log.push_back("result " + std::to_string(status)); });
        env.Seconds(seconds);
    }
};

// Reads an absent key as "", the same as a stored empty string.
std::string Purposes() { return Svc::DefaultPrefs().GetString(UmpManager::PurposeConsentsKey, ""); }

}  // namespace

// The whole log is compared, so order counts: "result 3" falls between the show event and the
// status event. Consent and refusal expect identical logs, because status 3 says that a choice was
// made and not which one. With status 0 the result callback is not called at all.
TEST(UmpManager, EveryOutcomeEndsAsThePartSays) {
    const std::map<std::string, bool> on = {{"show_cmp", true}};
    struct Case {
        const char* name;
        const char* services;
        std::map<std::string, bool> remote;
        std::vector<std::string> log;
        // Update requests expected at the service: 0 when the remote flag is off, since the flow
        // then ends before asking.
        int requests;
    } cases[] = {
        {"show_cmp off", R"({"consent": {"required": true}})", {}, {"result 0"}, 0},
        {"not required", R"({})", on,
         {"start", "event cmp_pop_show result=not_request", "event cmp_pop_status action=not_request", "result 1"}, 1},
        {"update error", R"({"consent": {"required": true, "updateError": true}})", on,
         {"start", "event cmp_pop_show result=update_fail", "result 0"}, 1},
        {"no form", R"({"consent": {"required": true, "formAvailable": false}})", on, {"start", "result 2"}, 1},
        {"form load error", R"({"consent": {"required": true, "formLoadError": true}})", on,
         {"start", "event cmp_pop_show result=update_fail", "result 2"}, 1},
        {"consent", R"({"consent": {"required": true, "answer": "consent"}})", on,
         {"start", "event cmp_pop_show result=show_success", "result 3", "event cmp_pop_status action=obtained"}, 1},
        {"refusal", R"({"consent": {"required": true, "answer": "deny"}})", on,
         {"start", "event cmp_pop_show result=show_success", "result 3", "event cmp_pop_status action=obtained"}, 1},
        {"show error", R"({"consent": {"required": true, "answer": "error"}})", on,
         {"start", "event cmp_pop_show result=show_fail", "result 2"}, 1},
        {"unknown status", R"({"consent": {"status": 0}})", on, {"start"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory per case, so a choice stored by one case cannot suppress the form in the
        // next.
        AppStart run(FreshDir("ump-flow"), c.services, c.remote);
        run.Start();
        EXPECT_EQ(run.log, c.log);
        EXPECT_EQ(Svc::ConsentInformation::Instance().UpdateRequests(), c.requests);
        // The same events reached the analytics backends.
        std::vector<std::string> sent;
        for (const std::string& l : c.log)
            if (l.rfind("event ", 0) == 0) sent.push_back(l);
        // Must be an ASSERT: the loop below indexes Calls() by the positions in `sent`.
        ASSERT_EQ(run.backend->Calls().size(), sent.size());
        for (std::size_t i = 0; i < sent.size(); ++i) {
            // Cuts out the name after the 6 characters of "event ". In "event cmp_pop_show
            // result=show_fail" the next space is at 18, so 18 - 6 = 12 characters remain:
            // "cmp_pop_show".
            const std::string name = sent[i].substr(6, sent[i].find(' ', 6) - 6);
            // Compares the name alone; the space after it keeps a longer name with the same
            // beginning from matching.
            EXPECT_EQ(run.backend->Calls()[i].rfind("dict " + name + " ", 0), 0u) << run.backend->Calls()[i];
        }
    }
}

TEST(UmpManager, TheStartCallbackComesBeforeTheServiceAnswers) {
    AppStart run(FreshDir("ump-early"), R"({"consent": {"updateDelay": 2.0}})", {{"show_cmp", true}});
    // Called directly and not through Start(), which would let 3 seconds pass and hide what
    // happens before the 2-second delay is over.
    UmpManager::Instance().CheckConsentInformationByRemoteConfig(
        [&](std::int32_t status) { run.log.push_back("result " + std::to_string(status)); });
    EXPECT_EQ(run.log, std::vector<std::string>{"start"});
    run.env.Seconds(1.9);
    EXPECT_EQ(run.log.size(), 1u);
    // 1.9 + 0.2 = 2.1 seconds, just past the delay.
    run.env.Seconds(0.2);
    EXPECT_EQ(run.log.back(), "result 1");
}

// The first character stands for purpose one: "0111" counts as a refusal, "1011" does not although
// purpose two is refused, and an empty value counts as a refusal too.
TEST(UmpManager, AStoredRefusalOfPurposeOneIsResetWhenAllowed) {
    struct Case {
        const char* purposes;
        bool canReset;
        bool resets;
    } cases[] = {
        {"0111", true, true},
        {"", true, true},
        {"1011", true, false},
        {"0111", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.purposes) + (c.canReset ? " reset allowed" : " reset off"));
        // Both starts of a case share this directory, so the second sees what the first left
        // stored.
        const auto root = FreshDir("ump-reset");
        SvcTest::WriteFile(root / "data" / Svc::ConsentInformation::kStateFile, R"({"status": 3, "choice": "deny"})");
        // For the empty case no preferences file is written, so the key is absent.
        if (*c.purposes)
            SvcTest::WriteFile(root / "data" / Svc::DefaultPreferences::kFileName,
                               std::string(R"({"format": 1, "values": {"IABTCF_PurposeConsents": ")") + c.purposes + "\"}}");
        const char* services = R"({"consent": {"required": true, "answer": "consent"}})";
        const std::map<std::string, bool> remote = {{"show_cmp", true}, {"cmp_reset", c.canReset}};
        {
            // The inner scope ends this start before the next one is built on the same directory.
            AppStart run(root, services, remote);
            run.Start();
            std::vector<std::string> want = {"start"};
            if (c.resets) want.push_back("event cmp_reset");
            want.push_back("result 3");  // this start goes on with "obtained"
            EXPECT_EQ(run.log, want);
        }
        // The next start asks again only after a reset.
        AppStart next(root, services, remote);
        next.Start();
        // The size check guards the index; the combined bool must equal `resets`, so a form shown
        // without a reset fails as well.
        EXPECT_EQ(next.log.size() > 1 && next.log[1] == "event cmp_pop_show result=show_success", c.resets);
        EXPECT_EQ(Purposes(), c.resets ? "11111111111" : c.purposes);
    }
}

TEST(UmpManager, TheOptionsReopenTheFormToChangeTheChoice) {
    AppStart run(FreshDir("ump-reopen"), R"({"consent": {"required": true}})", {{"show_cmp", true}});
    UmpManager& ump = UmpManager::Instance();
    run.Start();
    ASSERT_NE(Svc::ConsentView::Find(), nullptr);  // the start's form waits for the player
    EXPECT_EQ(run.log, std::vector<std::string>{"start"});
    Svc::ConsentView::Find()->Choose(true);
    run.env.Frames(1);
    EXPECT_EQ(run.log.back(), "event cmp_pop_status action=obtained");
    EXPECT_TRUE(ump.IsPrivacyOptionsRequired());
    EXPECT_EQ(Purposes(), "11111111111");

    // Leaves just the events of the reopened form for the comparison below.
    run.log.clear();
    std::vector<int> changed;
    // The status goes to `changed`, not to the log, which is why no "result 3" is expected there.
    ump.ShowGDPRDialog([&](std::int32_t status) { changed.push_back(status); });
    run.env.Seconds(1);
    ASSERT_NE(Svc::ConsentView::Find(), nullptr);
    ump.ShowGDPRDialog();  // a second tap while the form is up opens nothing more
    run.env.Seconds(1);
    // A refusal still reports status 3 and "obtained"; the purposes string is what shows the
    // change.
    Svc::ConsentView::Find()->Choose(false);
    run.env.Frames(1);
    EXPECT_EQ(changed, std::vector<int>{3});
    EXPECT_EQ(run.log, (std::vector<std::string>{"event cmp_pop_show result=show_success", "event cmp_pop_status action=obtained"}));
    EXPECT_EQ(Purposes(), "00000000000");
    EXPECT_EQ(Svc::ConsentView::Find(), nullptr);
}

TEST(UmpManager, NoPrivacyChoiceWhereNoneIsRequired) {
    AppStart run(FreshDir("ump-noprivacy"), R"({})", {{"show_cmp", true}});
    EXPECT_FALSE(UmpManager::Instance().IsPrivacyOptionsRequired());  // before the update too
    run.Start();
    EXPECT_FALSE(UmpManager::Instance().IsPrivacyOptionsRequired());
}

TEST(UmpManager, AnAnswerAfterTheEndReachesNothing) {
    // Declared outside the scope because the callback holds a reference to it.
    int results = 0;
    {
        AppStart run(FreshDir("ump-end"), R"({"consent": {"updateDelay": 5.0}})", {{"show_cmp", true}});
        UmpManager::Instance().CheckConsentInformationByRemoteConfig([&](std::int32_t) { ++results; });
        // One second of a five-second delay: the request is still pending when `run` is destroyed.
        run.env.Seconds(1);
    }
    EXPECT_EQ(results, 0);
}
