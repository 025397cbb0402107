#pragma once
// NotificationManager schedules the reminders that bring the player back: local notifications at
// fixed hours of the following days, one-time or daily, titled with the app's product name. The
// start-up driver starts it (Init) once consent has begun; it asks for the permission, schedules
// by the remote "notification" option when the host's setting allows, reports taps and arrivals
// to analytics ("Notification"), and then starts push messaging. The options screen switches
// reminders with SetNotificationsEnabled.
//
// Reminder times are local wall-clock times: "h hours from the start of tomorrow" is tomorrow's
// date at h o'clock in the player's zone (hours past 23 running on into later days), so a
// daylight-saving change in between keeps the local hour. A one-time reminder whose time has
// already passed is skipped and logged.
//
// Every start and every switch rebuilds the schedule from nothing. Only one scheduling step waits
// for the configuration at a time: a new one replaces it, so quick switches never leave duplicates.
//
// Taps: the notification service keeps reporting the one the user last responded to (as the
// activity keeps its intent), so each is reported once: the one that started the app at Init,
// before the delivered list is cleared, later ones when the app returns from the background.
//
// One per context (Instance()), kept for the whole run; it follows the engine's pause notice and
// its scheduling steps end with it. Main thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/Task.h"
#include "kit/notify/KzNotificationSetting.h"

namespace Eng { class Engine; }
namespace Svc { class LocalNotifications; struct NotificationRecord; }

namespace Kz {

class NotificationManager {
public:
    using Clock = std::chrono::system_clock;
    using DateTime = Clock::time_point;

    static constexpr const char* TAG = "[Kz.Notification]";
    static constexpr const char* kChannelId = "default";
    static constexpr const char* kChannelName = "Notifications";
    static constexpr const char* kChannelDescription = "Main notifications";
    static constexpr const char* kEventName = "Notification";
    static constexpr const char* kClicked = "OnNotificationClicked";
    static constexpr const char* kReceived = "OnNotificationsReceived";
    // One-time hours beyond this (ten years) are skipped as nonsense.
    static constexpr std::int64_t kMaxHours = 24LL * 366 * 10;

    NotificationManager();
    ~NotificationManager();
    NotificationManager(const NotificationManager&) = delete;
    NotificationManager& operator=(const NotificationManager&) = delete;

    static NotificationManager& Instance();

    // Once, from the start-up driver, with the host's setting callback (may be empty).
    void Init(NotificationSettingCallback checkNtfSetting);
    bool Inited() const { return inited_; }
    // Cancels everything; when enabled, schedules again. Before Init only the cancel happens (Init
    // schedules by the host's setting).
    void SetNotificationsEnabled(bool enabled);
    void CancelScheduledNotifications(std::int32_t id);
    // Scheduled and already delivered ones.
    void CancelAllScheduledNotifications();
    // The service's id, or -1 when it refused.
    std::int32_t SendNotification(const std::string& title, const std::string& body, DateTime deliveryTime,
                                  bool reschedule, std::optional<std::int32_t> badgeNumber);

    bool IsNtfOn() const;
    // The setting's text when it has one, else one of the built-in texts at random.
    std::string GetNofictionText();
    void SetOneTimeNotification(const std::string& timeSpan);
    void SetRepeatNotification(const std::string& timeSpan);
    void TestSetOneTimeNotification(const std::string& timeSpan);

    void OnApplicationPause(bool paused);

    // Whether a scheduling step is waiting for the configuration.
    bool SchedulingPending() const;
    void Seed(std::uint32_t seed) { rng_.seed(seed); }
    // "Now" for the reminders' times: the kit's wall clock by default.
    std::function<DateTime()> now;

    // Fields.
    std::vector<std::string> nofictionText;
    std::string notificationStr = "24,72,120,360,480,600";
    NotificationSettingCallback ntfSetting;

private:
    Svc::LocalNotifications& Service();
    Eng::Task InitRoutine();
    Eng::Task SetNotification();
    void StartScheduling();
    void ScheduleFromConfig();
    // Tomorrow's date at `hour` o'clock local time (hours past 23 run on into later days).
    std::optional<DateTime> TomorrowAt(std::int64_t hour) const;
    void ScheduleOnce(DateTime at, const char* why);
    void ReportResponse();
    void OnReceived(const Svc::NotificationRecord& r);

    bool inited_ = false;
    std::optional<int> lastReportedId_;
    Eng::TaskId scheduling_ = 0;
    std::mt19937 rng_;
    std::unique_ptr<Eng::TaskRunner> runner_;
    Eng::Engine* engine_ = nullptr;
    int pauseSlot_ = 0;
    std::shared_ptr<NotificationManager*> self_;  // reset on destruction; service callbacks check it
};

}  // namespace Kz
