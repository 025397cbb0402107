/*
 * Turns the remote "notification" option into local notifications and reports taps and arrivals to
 * analytics. Init prepares the service, reports the starting tap, clears old reminders and starts
 * InitRoutine, which waits for the permission answer, then for a scheduling step, and at last
 * starts push messaging. That step, SetNotification, waits for the configuration, and
 * ScheduleFromConfig picks the one-time, daily or test path; these paths end in SendNotification.
 * The id in scheduling_ links InitRoutine with SetNotificationsEnabled, which can stop or replace
 * the waiting step.
 */
#include "kit/notify/NotificationManager.h"

#include <sstream>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "kit/ads/AdConfig.h"
#include "kit/ads/Version.h"
#include "kit/analytics/AnalyticsManager.h"
#include "kit/core/KzLog.h"
#include "kit/notify/KzFirebaseMessaging.h"
#include "services/LocalTime.h"
#include "services/Notifications.h"
#include "services/WallClock.h"

namespace Kz {

namespace {

using Ms = std::chrono::milliseconds;

void Info(const std::string& text) { KzLog::Info(NotificationManager::TAG, text); }
void Debug(const std::string& text) { KzLog::Debug(NotificationManager::TAG, text); }
const char* Flag(bool b) { return b ? "True" : "False"; }

std::int64_t ToMs(NotificationManager::DateTime t) {
    return std::chrono::duration_cast<Ms>(t.time_since_epoch()).count();
}

std::string TimeText(NotificationManager::DateTime t) { return Svc::LocalText(ToMs(t)); }

// Empty input gives no items, while an empty item in the middle is kept: "2,,8" gives "2", "" and
// "8".
std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> items;
    std::string item;
    std::istringstream in(s);
    while (std::getline(in, item, ',')) items.push_back(item);
    if (!s.empty() && s.back() == ',') items.emplace_back();  // "9," is two items, as a split gives
    return items;
}

}  // namespace

NotificationManager::NotificationManager()
    : nofictionText{"There is new game mode unlocked, come to play!", "I miss you so much. Please come back.",
                    "Time to restart your daily challenge, good luck!", "Daily spin is ready! Good luck!",
                    "Got tired? Now is the time to relax!"},
      rng_(std::random_device{}()),
      runner_(std::make_unique<Eng::TaskRunner>()),
      self_(std::make_shared<NotificationManager*>(this)) {
    now = [] { return DateTime(Ms(Svc::Clock().NowMs())); };
    engine_ = Eng::CurrentEngine();
    if (engine_) pauseSlot_ = engine_->GetScreen().onPause.Add([this](bool paused) { OnApplicationPause(paused); });
}

// The service's onReceived callback can outlive this object, so it holds only a weak reference to
// the cell in self_. The pause slot captures this directly and therefore has to be removed here.
NotificationManager::~NotificationManager() {
    *self_ = nullptr;
    if (engine_) engine_->GetScreen().onPause.Remove(pauseSlot_);
}

NotificationManager& NotificationManager::Instance() { return Eng::Single<NotificationManager>(); }

Svc::LocalNotifications& NotificationManager::Service() { return Eng::Single<Svc::LocalNotifications>(); }

void NotificationManager::Init(NotificationSettingCallback checkNtfSetting) {
    if (inited_) return;
    inited_ = true;
    ntfSetting = std::move(checkNtfSetting);
    Svc::LocalNotifications& service = Service();
    service.Initialize(Svc::NotificationChannel{kChannelId, kChannelName, kChannelDescription});
    std::weak_ptr<NotificationManager*> weak = self_;
    service.onReceived = [weak](const Svc::NotificationRecord& r) {
        if (auto s = weak.lock(); s && *s) (*s)->OnReceived(r);
    };
    // The tap that started the app, before the delivered list goes.
    ReportResponse();
    CancelAllScheduledNotifications();
    Info("Init...NotificationManager Ready");
    // The rest runs over later frames, so Init returns before the permission is answered or
    // anything is scheduled.
    runner_->Start(InitRoutine());
}

Eng::Task NotificationManager::InitRoutine() {
    std::shared_ptr<const Svc::PermissionRequest> request = Service().RequestPermission();
    while (request->Status() == Svc::NotificationPermission::Pending) co_await Eng::NextFrame();
    // Denied still schedules: the service decides what is shown.
    Info(std::string("Permission result: ") + Svc::PermissionName(request->Status()));
    // The wait below looks at scheduling_ again each frame: if a switch replaces the step, it
    // waits for the new one, and if a switch stops it, the wait ends and messaging starts.
    if (IsNtfOn()) {
        StartScheduling();
        while (SchedulingPending()) co_await Eng::NextFrame();
    }
    // Reached with reminders off as well. The empty topic means that no topic is subscribed.
    KzFirebaseMessaging::InitFirebaseMessage("");
}

// The host's callback is asked again on each call, so a changed setting counts at once; without a
// callback reminders are on.
bool NotificationManager::IsNtfOn() const { return ntfSetting ? ntfSetting().on : true; }

// 0 means that no step was ever started. The id stays set after a step ends, so the runner has to
// be asked as well.
bool NotificationManager::SchedulingPending() const { return scheduling_ != 0 && runner_->IsRunning(scheduling_); }

void NotificationManager::StartScheduling() {
    if (SchedulingPending()) runner_->Stop(scheduling_);
    scheduling_ = runner_->Start(SetNotification());
}

Eng::Task NotificationManager::SetNotification() {
    // Yielding first keeps the step pending for the rest of the frame even when the configuration
    // is ready, so a second switch in that frame can still stop it before it schedules.
    co_await Eng::NextFrame();
    while (!AdConfig::Instance().ready) co_await Eng::Wait(0.1f);
    ScheduleFromConfig();
}

void NotificationManager::ScheduleFromConfig() {
    AdConfig& config = AdConfig::Instance();
    const AdConfig::OptDict opts = config.GetOpts("notification");
    const std::int32_t exe = AdConfig::GetOptAsInt(opts, "exe", 1);
    const std::string timespan = AdConfig::GetOptAsString(opts, "timespan", "");
    Info("SetNotification exe:" + std::to_string(exe) + ",timespan:" + timespan);
    // With no options set, exe is 1 and timespan is empty, which gives one-time reminders at the
    // hours in notificationStr. 0 and unknown values schedule nothing, and 9999 ignores timespan
    // and uses 2 and 8 minutes from now.
    switch (exe) {
        case 0: break;
        case 1: SetOneTimeNotification(timespan); break;
        case 2: SetRepeatNotification(timespan); break;
        case 9999: TestSetOneTimeNotification("2,8"); break;
        default: break;
    }
}

std::string NotificationManager::GetNofictionText() {
    std::string text;
    if (ntfSetting) text = ntfSetting().nofictionText;
    // The distribution includes both ends, hence size - 1; the emptiness test keeps that from
    // wrapping round. When the setting and the list are both empty, the result is an empty text.
    if (text.empty() && !nofictionText.empty()) {
        std::uniform_int_distribution<std::size_t> pick(0, nofictionText.size() - 1);
        text = nofictionText[pick(rng_)];
    }
    Debug("GetNofictionText:" + text);
    return text;
}

std::optional<NotificationManager::DateTime> NotificationManager::TomorrowAt(std::int64_t hour) const {
    const std::int64_t nowMs = ToMs(now());
    // Division rounds toward zero, so a negative remainder takes one second off to round down:
    // -1500 ms gives -1 - 1 = -2 s.
    const Svc::LocalDate today = Svc::WallClock::LocalDateOf(nowMs / 1000 - (nowMs % 1000 < 0));
    std::int64_t ms = 0;
    // Hours are counted from the start of today, hence the added 24. On 10 March, hour 24 becomes
    // 48, which is midnight at the start of 12 March; hour -5 becomes 19, which is 19:00 today.
    if (!Svc::LocalTimeMs(today, 24 + hour, 0, ms)) return std::nullopt;
    return DateTime(Ms(ms));
}

void NotificationManager::ScheduleOnce(DateTime at, const char* item) {
    // A time equal to now counts as past. This check also drops negative hours that land earlier
    // today or before.
    if (at <= now()) {
        Info(std::string("skipped a reminder already past (") + item + "): " + TimeText(at));
        return;
    }
    SendNotification(Version::ProductName(), GetNofictionText(), at, false, std::nullopt);
}

void NotificationManager::SetOneTimeNotification(const std::string& timeSpan) {
    Info("SetOneTimeNotification timeSpan:" + timeSpan);
    const std::string list = timeSpan.empty() ? notificationStr : timeSpan;
    for (const std::string& item : Split(list)) {
        const std::optional<std::int32_t> h = AdConfig::ParseInt32(item);
        if (!h) continue;
        // Negative hours within the limit pass here, since -5 may still lie ahead today;
        // ScheduleOnce makes the final decision.
        if (*h > kMaxHours || *h < -kMaxHours) {
            Info("skipped an hour out of range: " + item);
            continue;
        }
        const std::optional<DateTime> at = TomorrowAt(*h);
        if (at) ScheduleOnce(*at, item.c_str());
    }
}

void NotificationManager::SetRepeatNotification(const std::string& timeSpan) {
    Info("SetRepeatNotification timeSpan:" + timeSpan);
    if (timeSpan.empty()) {
        // Without a list there is one daily reminder, first delivered at the coming midnight.
        const std::optional<DateTime> at = TomorrowAt(0);
        if (!at) return;
        Info("SetOneTimeNotification dt:" + TimeText(*at));
        SendNotification(Version::ProductName(), GetNofictionText(), *at, true, std::nullopt);
        return;
    }
    std::int32_t previous = 0;
    for (const std::string& item : Split(timeSpan)) {
        // An item that is not a number counts as 18 here, whereas the one-time path drops it.
        // Hours from 24 up become 0, so "abc,30" gives 18 and 0.
        std::int32_t h = AdConfig::ParseInt32(item).value_or(18);
        if (h >= 24) h = 0;
        // Skipping leaves previous unchanged, so "9,-1,9" still sends a single reminder for 9.
        if (h < 0) {
            Info("skipped a negative hour of the day: " + item);
            continue;
        }
        // An hour equal to the one just before it is not sent again: "9,9,18" sends two reminders.
        if (h != previous) {
            if (const std::optional<DateTime> at = TomorrowAt(h))
                SendNotification(Version::ProductName(), GetNofictionText(), *at, true, std::nullopt);
        }
        previous = h;
    }
}

void NotificationManager::TestSetOneTimeNotification(const std::string& timeSpan) {
    Info("TestSetOneTimeNotification timeSpan:" + timeSpan);
    for (const std::string& item : Split(timeSpan)) {
        const std::optional<std::int32_t> m = AdConfig::ParseInt32(item);
        if (!m) continue;
        if (*m > kMaxHours * 60 || *m < -kMaxHours * 60) continue;
        // Items are minutes from now, not hours from tomorrow, so "2,8" gives reminders in 2 and 8
        // minutes. Zero and negative items are dropped by ScheduleOnce as already past.
        ScheduleOnce(now() + std::chrono::minutes(*m), item.c_str());
    }
}

// The delivery time is not checked here. ScheduleOnce filters past times for the one-time paths,
// and the daily path passes only hours from 0 to 23 of tomorrow.
std::int32_t NotificationManager::SendNotification(const std::string& title, const std::string& body,
                                                   DateTime deliveryTime, bool reschedule,
                                                   std::optional<std::int32_t> badgeNumber) {
    Svc::LocalNotification n;
    n.title = title;
    n.text = body;
    n.fireTimeMs = ToMs(deliveryTime);
    n.repeatDaily = reschedule;
    n.number = badgeNumber;
    const int id = Service().Send(n, kChannelId);
    Debug("SendNotification title:" + title + ",body:" + body + ",deliveryTime:" + TimeText(deliveryTime) +
          ",reschedule:" + Flag(reschedule));
    return id;
}

void NotificationManager::SetNotificationsEnabled(bool enabled) {
    Info(std::string("NotificationManager SetNotificationsEnabled : ") + Flag(enabled));
    CancelAllScheduledNotifications();
    // A step still waiting would schedule after the switch: the newest switch decides.
    if (SchedulingPending()) runner_->Stop(scheduling_);
    // The argument alone decides here; the host's setting is not asked. After an enable, the new
    // step reads the option again and builds the whole list anew.
    if (enabled && inited_) StartScheduling();
}

void NotificationManager::CancelScheduledNotifications(std::int32_t id) { Service().CancelScheduled(id); }

void NotificationManager::CancelAllScheduledNotifications() {
    Svc::LocalNotifications& service = Service();
    service.CancelAllScheduled();
    service.CancelAllDelivered();
}

void NotificationManager::OnApplicationPause(bool paused) {
    Info(std::string("Notification OnApplicationPause:") + Flag(paused));
    // Only the return from the background matters. Before Init it is ignored, because Init reports
    // the starting tap itself.
    if (!paused && inited_) ReportResponse();
}

void NotificationManager::ReportResponse() {
    const std::optional<Svc::NotificationRecord> r = Service().LastResponded();
    // Until a tap has been reported lastReportedId_ is empty and equals no id, so the first tap
    // always passes. Only the latest id is remembered.
    if (!r || lastReportedId_ == r->id) return;
    lastReportedId_ = r->id;
    Info("OnNotificationsClicked id:" + std::to_string(r->id) + " title:" + r->notification.title +
         ", text:" + r->notification.text);
    AnalyticsManager::Instance().OnEvent(kEventName, std::string(kClicked), AnalyticsManager::Mode::Undefine);
    // The tapped notification is taken off the delivered list; other delivered ones stay.
    Service().CancelDelivered(r->id);
}

void NotificationManager::OnReceived(const Svc::NotificationRecord& r) {
    Info("OnNotificationsReceived id:" + std::to_string(r.id) + " title:" + r.notification.title +
         ", text:" + r.notification.text);
    AnalyticsManager::Instance().OnEvent(kEventName, std::string(kReceived), AnalyticsManager::Mode::Undefine);
}

}  // namespace Kz
