// services.json: the data folder's copy wins key by key, a broken copy is logged and left out,
// values of the wrong kind fall back, and Set changes a value for the rest of the run.
#include <gtest/gtest.h>

#include "services/ServiceConfig.h"
#include "tests/services/ServicesFixture.h"

using namespace SvcTest;

TEST(ServiceConfig, DataFolderCopyWinsKeyByKey) {
    auto root = FreshDir("config");
    WriteFile(root / "data/services.json", R"({"adjust": {"fail": true}, "extra": 3})");
    Env env(root, R"({"adjust": {"fail": false, "eventDelay": 0.2}, "firebase": {"available": true}})");
    auto& c = Svc::Config();
    EXPECT_TRUE(c.Get("adjust.fail", false));
    EXPECT_DOUBLE_EQ(c.Get("adjust.eventDelay", 9.0), 0.2);  // kept from the default
    EXPECT_TRUE(c.Get("firebase.available", false));
    EXPECT_EQ(c.Get("extra", 0), 3);
    EXPECT_EQ(c.DataDir(), env.data.string());
}

TEST(ServiceConfig, MissingWrongKindAndBrokenFallBack) {
    auto root = FreshDir("config-bad");
    WriteFile(root / "data/services.json", "{not json");
    Eng::Log::TakeCaptured();
    Env env(root, R"({"a": {"n": 2, "s": "x", "b": true}})");
    auto& c = Svc::Config();
    EXPECT_TRUE(Logged(Eng::Log::TakeCaptured(), "services.json is not a JSON object"));
    EXPECT_EQ(c.Get("a.n", 0), 2);  // the default still counts
    EXPECT_EQ(c.Get("a.s", 7), 7);
    EXPECT_EQ(c.Get("a.n", "fallback"), "fallback");
    EXPECT_TRUE(c.Get("a.n", true));
    EXPECT_EQ(c.Get("a.missing.deeper", 5), 5);
    EXPECT_EQ(c.Get("a.s.deeper", 5), 5);  // a path through a non-object
    EXPECT_DOUBLE_EQ(c.Get("a.n", 0.0), 2.0);
}

TEST(ServiceConfig, SetMakesThePathAndReplaces) {
    Svc::ServiceConfig c("", "");
    EXPECT_TRUE(c.Set("firebase.available", false));
    EXPECT_FALSE(c.Get("firebase.available", true));
    EXPECT_TRUE(c.Set("firebase", 3));  // an object replaced by a number
    EXPECT_EQ(c.Get("firebase", 0), 3);
    EXPECT_TRUE(c.Set("firebase.dependencyDelay", 1.5));  // and back into an object
    EXPECT_DOUBLE_EQ(c.Get("firebase.dependencyDelay", 0.0), 1.5);
    EXPECT_FALSE(c.Set("", 1));
    EXPECT_FALSE(c.Set("a..b", 1));
}
