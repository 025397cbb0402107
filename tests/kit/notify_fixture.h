#pragma once
// A context in a fixed time zone with the stand-ins' folders, a ready configuration whose
// "notification" option a test chooses, and analytics going to a recording backend.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ads/AdConfig.h"
#include "kit/analytics/AnalyticsManager.h"
#include "services/Notifications.h"
#include "services/WallClock.h"
#include "tests/kit/analytics_fixture.h"
#include "tests/services/ScopedTz.h"
#include "tests/services/ServicesFixture.h"

namespace NotifyTest {

class NotifyEnv {
public:
    // Headless clock: 2025-01-01 08:00 local unless `servicesJson` moves "clock.start".
    explicit NotifyEnv(std::optional<std::string> notification = std::nullopt,
                       const std::string& servicesJson = R"({"notifications": {"permissionDelay": 0.2}})",
                       const SvcTest::fs::path& root = SvcTest::FreshDir("notify"))
        : tz(SvcTest::kBerlinTz), env(root, servicesJson) {
        remote = std::make_shared<Kz::DefaultConfig>();
        remote->ready = true;
        if (notification) remote->defaultParams["notification"] = *notification;
        Kz::AdConfig& c = Kz::AdConfig::Instance();
        c.remoteConfig = remote;
        c.ready = true;
        backend = std::make_shared<AnalyticsTest::RecordingBackend>();
        Kz::AnalyticsManager::Instance().Init(Kz::AnalyticsManager::Backends{backend});
        backend->Clear();
    }

    Svc::LocalNotifications& Service() { return Eng::Single<Svc::LocalNotifications>(); }

    // Each scheduled reminder as "yyyy-MM-ddTHH:mm+hh:mm once|daily".
    std::vector<std::string> Schedule() {
        std::vector<std::string> out;
        for (const auto& r : Service().Scheduled()) {
            const std::string iso = Svc::WallClock::LocalIsoOf(r.notification.fireTimeMs);
            out.push_back(iso.substr(0, 16) + iso.substr(23) + (r.notification.repeatDaily ? " daily" : " once"));
        }
        return out;
    }

    // The "Notification" events the backend got, by their value.
    std::vector<std::string> NotificationEvents() const {
        std::vector<std::string> out;
        const std::string prefix = "dict Notification Notification=";
        for (const auto& c : backend->Calls())
            if (c.rfind(prefix, 0) == 0) out.push_back(c.substr(prefix.size(), c.size() - prefix.size() - 1));
        return out;
    }

    SvcTest::ScopedTz tz;
    SvcTest::Env env;
    std::shared_ptr<Kz::DefaultConfig> remote;
    std::shared_ptr<AnalyticsTest::RecordingBackend> backend;
    PrefsTest::LogRecorder log;  // after the engine, so it hears the kit's lines
};

}  // namespace NotifyTest
