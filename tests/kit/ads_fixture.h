#pragma once
// A context with an engine, the stand-ins' folders, a configuration served from local-defaults
// text, and a recorder of the events an adapter reports (with the game time of each).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "kit/ads/AdBase.h"
#include "kit/ads/AdConfig.h"
#include "kit/core/KzLog.h"
#include "services/AdCanvas.h"
#include "tests/data/prefs_testutil.h"
#include "tests/services/ServicesFixture.h"

namespace AdsTest {

// Valid AdMob-form unit ids, one per format.
inline const std::string kIds =
    "admobm_b=ca-app-pub-1111111111111111/1111111111;admobm_f=ca-app-pub-2222222222222222/2222222222;"
    "admobm_v=ca-app-pub-3333333333333333/3333333333;admobm_rf=ca-app-pub-4444444444444444/4444444444;"
    "admobm_open=ca-app-pub-5555555555555555/5555555555;app_key=ca-app-pub-9999999999999999~1234567890";

struct Event {
    std::string name;
    double time;
};

class AdsEnv {
public:
    // `configLines` are "key,note,value" lines of the local defaults; every format is switched on
    // and the retries are 5 x 5 s unless a test changes the fields.
    explicit AdsEnv(const std::string& servicesJson, const std::string& configLines = "admobm_ids,ids," + kIds)
        : AdsEnv(SvcTest::FreshDir("ads"), servicesJson, configLines) {}
    // The same on a given folder: a second one on it is the next run of the app.
    AdsEnv(const std::filesystem::path& root, const std::string& servicesJson, const std::string& configLines)
        : env(root, servicesJson) {
        remote = std::make_shared<Kz::DefaultConfig>();
        remote->InitFromText("key,note,value\n" + configLines + "\n");
        Kz::AdConfig& c = Kz::AdConfig::Instance();
        c.remoteConfig = remote;
        c.ready = true;
        c.showBanner = c.showInterstitial = c.showRewardedVideo = c.showRewardedInti = c.showOpen = true;
        c.retry_times = 5;
        c.retry_interval = 5;
    }

    Kz::AdEventCallback Recorder() {
        return [this](Kz::AdBase*, Kz::AdEvent e) { events.push_back({Kz::AdEventName(e), env.engine->TimeExact()}); };
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e.name);
        return out;
    }
    std::size_t Count(const std::string& name) const {
        std::size_t n = 0;
        for (const auto& e : events) n += e.name == name;
        return n;
    }
    // The game times of each `name` event, less the first.
    std::vector<double> Gaps(const std::string& name) const {
        std::vector<double> times, gaps;
        for (const auto& e : events)
            if (e.name == name) times.push_back(e.time);
        for (std::size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
        return gaps;
    }

    SvcTest::Env env;
    std::shared_ptr<Kz::DefaultConfig> remote;
    std::vector<Event> events;
    PrefsTest::LogRecorder log;  // after the engine, so it hears the kit's lines
};

}  // namespace AdsTest
