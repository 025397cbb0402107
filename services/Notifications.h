#pragma once
// Stand-in for the device's local notification service: channels, the permission request, one-time
// and daily schedules, cancelling scheduled and delivered notifications, the notification the user
// last responded to, and a notice for one delivered while the app runs.
//
// The schedule lives in notifications.json in the data folder and survives restarts as the
// device's does. The whole file is written atomically (a temporary file, fsync, rename, fsync of
// the folder), so a kill leaves the old or the new file whole: once at the end of a frame that
// changed anything (so a schedule of several reminders costs one write), at once for a tap, and
// when the app pauses. A file that does not parse
// or holds anything but well-formed records is kept aside as notifications.json.bad, logged, and
// the service starts empty. Ids stay unique across runs.
//
// Delivery follows the kit's wall clock (WallClock): once per frame, and whenever DeliverDue is
// called, every notification whose time has come is delivered. In the foreground it raises the
// received notice; in the background (paused) it goes into the delivered list, as into the
// device's tray; what fell due while the app was not running is in that list at the next start. A
// daily one moves on to the same local clock time of its next day, one not yet due; a one-time one
// leaves the schedule. A delivered one with an id already in the list replaces it.
//
// The response: a tap (the script's `notification tap`) makes that delivered notification the one
// the user last responded to. It stays that for the rest of the run, as the intent of the activity
// does. When the app was not running the tap starts it: a tap not followed by a resume in the same
// run is the response of the next start (and only of that one).
//
// services.json:
//   notifications.permission       "granted" (default) or "denied": the answer to the request
//   notifications.permissionDelay  seconds of game time before it answers, default 0.5
//
// One per context (Eng::Single). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Eng { class Engine; }

namespace Svc {

class ServiceConfig;
class WallClock;

struct NotificationChannel {
    std::string id, name, description;
};

struct LocalNotification {
    std::string title, text;
    std::int64_t fireTimeMs = 0;   // wall clock, Unix ms
    bool repeatDaily = false;
    std::optional<int> number;     // the badge; none leaves the launcher's badge alone
};

struct NotificationRecord {
    int id = 0;
    std::string channel;
    LocalNotification notification;
    std::int64_t deliveredMs = 0;  // delivered ones: when it was shown
};

enum class NotificationPermission { Pending, Granted, Denied };
const char* PermissionName(NotificationPermission p);

// A permission request; its status leaves Pending once the service answers.
class PermissionRequest {
public:
    NotificationPermission Status() const { return status_; }

private:
    friend class LocalNotifications;
    NotificationPermission status_ = NotificationPermission::Pending;
};

class LocalNotifications {
public:
    static constexpr const char* kFileName = "notifications.json";

    // Reads the schedule of the context's data folder (none: memory only) and follows the
    // context's engine (frames, pause).
    LocalNotifications();
    ~LocalNotifications();
    LocalNotifications(const LocalNotifications&) = delete;
    LocalNotifications& operator=(const LocalNotifications&) = delete;

    void Initialize(const NotificationChannel& defaultChannel) { RegisterChannel(defaultChannel); }
    // A channel of an id already known is updated.
    void RegisterChannel(const NotificationChannel& channel);
    const std::vector<NotificationChannel>& Channels() const { return channels_; }

    std::shared_ptr<const PermissionRequest> RequestPermission();
    // The last answer given this run (Pending before any).
    NotificationPermission Permission() const { return permission_; }

    // Schedules on a registered channel; the new id, or -1 (logged) for an unknown channel.
    int Send(const LocalNotification& notification, const std::string& channelId);
    void CancelScheduled(int id);
    void CancelAllScheduled();
    void CancelDelivered(int id);
    void CancelAllDelivered();

    // The notification the user last responded to, for this run.
    std::optional<NotificationRecord> LastResponded() const { return response_; }
    // Called for each notification delivered while the app is in the foreground.
    std::function<void(const NotificationRecord&)> onReceived;

    const std::vector<NotificationRecord>& Scheduled() const { return scheduled_; }
    const std::vector<NotificationRecord>& Delivered() const { return delivered_; }
    bool InForeground() const { return foreground_; }

    // Delivers what is due by the wall clock now.
    void DeliverDue();
    // The user taps a delivered notification (the newest when no id is given); false with a
    // reason when there is none such.
    bool Tap(std::optional<int> id, std::string& error);

    // The schedule as the file holds it.
    nlohmann::json ToJson() const;
    // Writes the changes not yet written (the end of each frame does).
    void Flush();

private:
    void Load();
    bool FromJson(const nlohmann::json& j);
    void Save();
    void Changed();
    void OnPause(bool paused);
    void UpdateNextDue();

    ServiceConfig& config_;
    WallClock& clock_;
    std::string path_;
    std::vector<NotificationChannel> channels_;
    std::vector<NotificationRecord> scheduled_;
    std::vector<NotificationRecord> delivered_;
    std::optional<NotificationRecord> response_;
    bool responseForNextStart_ = false;
    int nextId_ = 1;
    std::int64_t nextDueMs_ = INT64_MAX;
    bool foreground_ = true;
    NotificationPermission permission_ = NotificationPermission::Pending;
    bool saveFailed_ = false;  // logged once
    bool dirty_ = false;
    Eng::Engine* engine_ = nullptr;
    int hookId_ = 0;
    int pauseId_ = 0;
    std::shared_ptr<LocalNotifications*> self_;  // reset on destruction; a late timer checks it
};

}  // namespace Svc
