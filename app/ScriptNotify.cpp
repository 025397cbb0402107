/*
 * Lets a script act as the user and the messaging service, and dump the notification and push
 * state that results. Commands reach the services through Eng::Single, while the dump functions
 * use Find and accept null, so a dump can report on a service that is absent. Each command checks
 * its arguments before it touches a service, and puts any complaint in `err`, which the driver
 * turns into a failed line.
 */
#include "app/ScriptNotify.h"

#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/ScriptDriver.h"
#include "engine/Context.h"
#include "kit/notify/KzFirebaseMessaging.h"
#include "services/Messaging.h"
#include "services/Notifications.h"
#include "services/WallClock.h"

namespace App {

namespace {

// Shared by both lists; `deliveredTime` is added only for delivered records. A missing badge
// number becomes null, which keeps it apart from a badge of 0.
nlohmann::json Record(const Svc::NotificationRecord& r, bool delivered) {
    const Svc::LocalNotification& n = r.notification;
    nlohmann::json j = {{"id", r.id},
                        {"channel", r.channel},
                        {"title", n.title},
                        {"body", n.text},
                        {"time", Svc::WallClock::LocalIsoOf(n.fireTimeMs)},
                        {"repeat", n.repeatDaily},
                        {"badge", n.number ? nlohmann::json(*n.number) : nlohmann::json(nullptr)}};
    if (delivered) j["deliveredTime"] = Svc::WallClock::LocalIsoOf(r.deliveredMs);
    return j;
}

nlohmann::json NotificationsDump() {
    const Svc::LocalNotifications* found = Eng::Context::Current().Find<Svc::LocalNotifications>();
    // The whole field is null without the service, unlike an object with empty lists when the
    // service exists but has nothing to show.
    if (!found) return nlohmann::json(nullptr);
    const Svc::LocalNotifications& s = *found;
    nlohmann::json channels = nlohmann::json::array();
    for (const auto& c : s.Channels()) channels.push_back({{"id", c.id}, {"name", c.name}, {"description", c.description}});
    nlohmann::json scheduled = nlohmann::json::array();
    for (const auto& r : s.Scheduled()) scheduled.push_back(Record(r, false));
    nlohmann::json delivered = nlohmann::json::array();
    for (const auto& r : s.Delivered()) delivered.push_back(Record(r, true));
    return {{"permission", Svc::PermissionName(s.Permission())},
            {"channels", std::move(channels)},
            {"scheduled", std::move(scheduled)},
            {"delivered", std::move(delivered)}};
}

nlohmann::json PushDump() {
    // Looked up, not made: a run without Firebase never starts the messaging service.
    const Svc::Messaging* m = Eng::Context::Current().Find<Svc::Messaging>();
    const Kz::KzFirebaseMessaging* kit = Eng::Context::Current().Find<Kz::KzFirebaseMessaging>();
    // The order of the tests matters: each one guards the next, down to dereferencing the optional
    // token. Only the yes or no goes into the dump.
    return {{"token", kit && kit->Token.has_value() && !kit->Token->empty()},
            {"topics", m ? m->Topics() : std::vector<std::string>{}},
            {"permissionRequested", m && m->PermissionRequested()}};
}

}  // namespace

void AddNotifyCommands(ScriptDriver& d) {
    using Args = ScriptDriver::Args;
    d.AddCommand("notification", [](const Args& a, std::string& err) -> Eng::Task {
        // The empty test comes first, as a[0] may not be read without arguments.
        if (a.empty() || a[0] != "tap" || a.size() > 2) {
            err = "notification needs tap [ID]";
            co_return;
        }
        // Stays empty for a bare `tap`, so 0 can still be passed as an id of its own.
        std::optional<int> id;
        if (a.size() == 2) {
            int v = 0;
            if (!ParseIntArg(a[1], v)) {
                err = "notification tap needs a numeric id";
                co_return;
            }
            id = v;
        }
        if (!Eng::Single<Svc::LocalNotifications>().Tap(id, err)) err = "notification tap: " + err;
        co_return;
    });
    d.AddCommand("push", [](const Args& a, std::string& err) -> Eng::Task {
        std::map<std::string, std::string> data;
        // Points at the value being built inside `data`. Inserting into a std::map does not move
        // its elements, so the pointer stays good as keys are added. For `push a=1 2 b=3` the word
        // 2 extends a to "1 2", and b=3 then starts a new value.
        std::string* last = nullptr;
        for (const std::string& item : a) {
            const std::size_t eq = item.find('=');
            if (eq == std::string::npos && last) {
                *last += " " + item;  // a value with blanks: "adjust_purpose=uninstall detection"
                continue;
            }
            // Reached without '=' only when there is no value yet to continue; an item such as
            // "=x" has an empty key.
            if (eq == std::string::npos || eq == 0) {
                err = "push needs KEY=VALUE items (" + item + ")";
                co_return;
            }
            // Cut at the first '=', so "u=a=b" gives key u and value "a=b". A repeated key starts
            // over with the later value.
            last = &data[item.substr(0, eq)];
            *last = item.substr(eq + 1);
        }
        // With no items the loop does nothing and a message with empty data is delivered.
        Eng::Single<Svc::Messaging>().Deliver(std::move(data));
        co_return;
    });
    d.AddCommand("pushtoken", [](const Args& a, std::string& err) -> Eng::Task {
        if (!a.empty()) {
            err = "pushtoken takes no arguments";
            co_return;
        }
        Eng::Single<Svc::Messaging>().RefreshToken();
        co_return;
    });
    d.AddDumpField("notifications", [] { return NotificationsDump(); });
    d.AddDumpField("push", [] { return PushDump(); });
}

}  // namespace App
