// The consent flow in the running game, where the consent service says a choice is required: the
// form beside ads that already load, its events, a refusal repaired by "cmp_reset", the flow
// switched off, an update that fails, and the options' privacy row that opens the form again.
// The service keeps its state across runs in the data folder, as the device does.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/AdsScenario.h"

using Json = nlohmann::json;
using TestSupport::Contains;
using TestSupport::EventParams;
using TestSupport::RemoteConfig;
using TestSupport::RunAds;
using TestSupport::Services;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

fs::path ConsentDir(const std::string& name, const Json& consent = Json::object()) {
    const fs::path dir = TestSupport::FreshDir(name);
    Json c = {{"required", true}};
    c.merge_patch(consent);
    Services(dir, {{"consent", c}});
    RemoteConfig(dir, {{"show_cmp", true}});
    return dir;
}

// The consent events of every dump, in order, as "name:key=value".
Strings ConsentEvents(const std::vector<Json>& dumps) {
    Strings out;
    for (const Json& d : dumps)
        for (const char* name : {"cmp_pop_show", "cmp_pop_status", "cmp_reset"})
            for (const auto& p : EventParams(d, name)) out.push_back(std::string(name) + ":" + p);
    return out;
}

bool AdsLoaded(const Json& dump) {
    const Json& adapters = dump["ads"]["adapters"];
    return !adapters.empty() && !adapters[0]["loaded"].empty();
}

// The player's answer in the consent form decides what the partners are told.
TEST(ScenarioAdsConsent, ThePartnersFollowTheAnswerInTheForm) {
    const struct {
        const char* button;
        bool given;
    } cases[] = {{"ConsentForm.ConsentButton", true}, {"ConsentForm.DenyButton", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const fs::path dir = ConsentDir("ads-consent");
        const auto r = RunAds(dir, std::string("wait 4\ndump\npress ") + c.button + "\nwait 2\ndump\n");
        ASSERT_EQ(r.dumps.size(), 2u);
        EXPECT_TRUE(Contains(r.dumps[0]["views"], "ConsentForm")) << r.dumps[0]["views"].dump();
        // The kit started with the flow, not after it: ads load behind the form.
        EXPECT_TRUE(AdsLoaded(r.dumps[0])) << r.dumps[0]["ads"]["adapters"].dump();
        const Json& after = r.dumps[1];
        EXPECT_EQ(after["consent"]["statusName"], "Obtained");
        EXPECT_EQ(ConsentEvents(r.dumps), (Strings{"cmp_pop_show:result=show_success", "cmp_pop_status:action=obtained"}));
        const Json& p = after["ads"]["partnerConsent"];
        EXPECT_EQ(p["ironSource"], c.given) << p.dump();
        EXPECT_EQ(p["appLovin"], c.given);
        EXPECT_EQ(p["unityGdprConsent"], c.given ? "true" : "false");
        EXPECT_EQ(p["pangle"], c.given ? 1 : 0);
    }
}

// A stored refusal of purpose 1 is reset at a start with "cmp_reset"; that start goes on with the
// stored answer and the start after asks again.
TEST(ScenarioAdsConsent, ARefusalIsResetAndTheFormComesBackAtTheNextStart) {
    const fs::path dir = ConsentDir("ads-consent-reset");
    const auto denied = RunAds(dir, "wait 4\npress ConsentForm.DenyButton\nwait 2\ndump\nquit\n");
    ASSERT_EQ(denied.dumps.size(), 1u);
    EXPECT_EQ(denied.dumps[0]["consent"]["purposeConsents"].get<std::string>().substr(0, 1), "0");

    RemoteConfig(dir, {{"show_cmp", true}, {"cmp_reset", true}});
    const auto reset = RunAds(dir, "wait 4\ndump\nquit\n");
    ASSERT_EQ(reset.dumps.size(), 1u);
    EXPECT_FALSE(Contains(reset.dumps[0]["views"], "ConsentForm"));
    EXPECT_EQ(ConsentEvents(reset.dumps), Strings{"cmp_reset:"});

    const auto again = RunAds(dir, "wait 4\ndump\nquit\n");
    ASSERT_EQ(again.dumps.size(), 1u);
    EXPECT_TRUE(Contains(again.dumps[0]["views"], "ConsentForm")) << again.dumps[0]["views"].dump();
}

// "show_cmp" false asks the consent service nothing; an update that fails is reported. Either
// way the ads start.
TEST(ScenarioAdsConsent, NoFlowOrAFailedUpdateStillStartsTheAds) {
    const struct {
        const char* name;
        bool showCmp;
        Json consent;
        Strings events;
    } cases[] = {{"show_cmp off", false, Json::object(), {}},
                 {"update error", true, {{"updateError", true}}, {"cmp_pop_show:result=update_fail"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = ConsentDir("ads-consent-none", c.consent);
        RemoteConfig(dir, {{"show_cmp", c.showCmp}});
        TestSupport::KitDebugLog(dir);
        const auto r = RunAds(dir, "wait 5\ndump\n");
        ASSERT_EQ(r.dumps.size(), 1u);
        const Json& d = r.dumps[0];
        EXPECT_EQ(ConsentEvents(r.dumps), c.events);
        EXPECT_EQ(TestSupport::HasLogLine(d, "UmpManager ConsentInformationUpdate"), c.showCmp);
        EXPECT_FALSE(Contains(d["views"], "ConsentForm"));
        EXPECT_EQ(d["consent"]["status"], 0);
        EXPECT_TRUE(AdsLoaded(d)) << d["ads"].dump();
    }
}

// Once asked, the player can change the answer: the options show a privacy row that opens the
// form again, and the new answer reaches the partners.
TEST(ScenarioAdsConsent, TheOptionsPrivacyRowOpensTheFormAgain) {
    const fs::path dir = ConsentDir("ads-consent-privacy");
    const auto r = RunAds(dir,
                          "wait 4\npress ConsentForm.ConsentButton\nwait 2\nsettle\nshow UIOption\nsettle\ndump\n"
                          "press UIOption.privacyButton\nwait 2\ndump\npress ConsentForm.DenyButton\nwait 2\ndump\n");
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_TRUE(r.dumps[0]["rects"]["controls"].contains("UIOption.privacyButton")) << r.dumps[0]["rects"]["controls"].dump();
    EXPECT_EQ(r.dumps[0]["ads"]["partnerConsent"]["ironSource"], true);
    EXPECT_TRUE(Contains(r.dumps[1]["views"], "ConsentForm")) << r.dumps[1]["views"].dump();
    EXPECT_FALSE(Contains(r.dumps[2]["views"], "ConsentForm"));
    EXPECT_EQ(r.dumps[2]["consent"]["purposeConsents"].get<std::string>().substr(0, 1), "0");
    EXPECT_EQ(r.dumps[2]["ads"]["partnerConsent"]["ironSource"], false);
}

}  // namespace
