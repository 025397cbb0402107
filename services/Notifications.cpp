/*
 * Keeps a schedule of local notifications in memory and in a JSON file, and delivers each one when
 * the wall clock reaches its time. Construction loads the file, delivers what fell due meanwhile
 * as if in the background, then hooks the engine's frames and pause signal. From then on the frame
 * hook compares the clock with the cached nextDueMs_, calls DeliverDue when it is reached, and
 * writes the file if something set dirty_. A change to scheduled_ has to be followed by
 * UpdateNextDue and Changed, or it is delivered late or not saved.
 */
#include "services/Notifications.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <set>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/JsonText.h"
#include "kit/core/KzLog.h"
#include "services/JsonFile.h"
#include "services/LocalTime.h"
#include "services/MainLoop.h"
#include "services/ServiceConfig.h"
#include "services/WallClock.h"

namespace Svc {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = "[Svc.Notifications]";
// Written into each file and compared on load: a file with another number is refused as a whole
// and set aside by Load.
constexpr int kFormat = 1;

// The inverse of RecordFrom, so a key added here needs its check there. A missing badge number is
// written as null rather than left out, because the reader demands the key. deliveredMs is written
// for delivered records alone.
nlohmann::json RecordJson(const NotificationRecord& r, bool delivered) {
    const LocalNotification& n = r.notification;
    nlohmann::json j = {{"id", r.id},          {"channel", r.channel},       {"title", n.title},
                        {"text", n.text},      {"fireMs", n.fireTimeMs},     {"repeatDaily", n.repeatDaily},
                        {"number", n.number ? nlohmann::json(*n.number) : nlohmann::json(nullptr)}};
    if (delivered) j["deliveredMs"] = r.deliveredMs;
    return j;
}

bool IsInt(const nlohmann::json& j, const char* key) { return j.contains(key) && j[key].is_number_integer(); }
bool IsStr(const nlohmann::json& j, const char* key) { return j.contains(key) && j[key].is_string(); }

// Checks that each key is present and of the right type before reading it, so the get calls below
// cannot throw on a damaged file. One bad field rejects the record, and FromJson then rejects the
// file.
std::optional<NotificationRecord> RecordFrom(const nlohmann::json& j, bool delivered) {
    if (!j.is_object() || !IsInt(j, "id") || !IsStr(j, "channel") || !IsStr(j, "title") || !IsStr(j, "text") ||
        !IsInt(j, "fireMs") || !j.contains("repeatDaily") || !j["repeatDaily"].is_boolean() || !j.contains("number") ||
        !(j["number"].is_null() || j["number"].is_number_integer()) || (delivered && !IsInt(j, "deliveredMs")))
        return std::nullopt;
    // The id is read in 64 bits and range-checked before it is narrowed: 4294967297 would
    // otherwise turn into 1 and pass for another notification's id.
    const std::int64_t id = j["id"].get<std::int64_t>();
    if (id <= 0 || id >= INT_MAX) return std::nullopt;
    NotificationRecord r;
    r.id = static_cast<int>(id);
    r.channel = j["channel"].get<std::string>();
    r.notification.title = j["title"].get<std::string>();
    r.notification.text = j["text"].get<std::string>();
    r.notification.fireTimeMs = j["fireMs"].get<std::int64_t>();
    r.notification.repeatDaily = j["repeatDaily"].get<bool>();
    if (j["number"].is_number_integer()) {
        const std::int64_t n = j["number"].get<std::int64_t>();
        // The same guard for the badge number, which may be zero or negative but has to fit an
        // int. A null skips this block and leaves the number unset.
        if (n < INT_MIN || n > INT_MAX) return std::nullopt;
        r.notification.number = static_cast<int>(n);
    }
    if (delivered) r.deliveredMs = j["deliveredMs"].get<std::int64_t>();
    return r;
}

// Whole or not at all: a temporary file written and synced, renamed over the old one, and the
// folder synced so the rename itself survives a power cut.
bool WriteAtomically(const std::string& path, const std::string& text, std::string& why) {
    // The temporary file sits beside the target so that the rename stays within one file system.
    // One left by an interrupted write is truncated and reused.
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    // write may take only part of the text, so the loop goes on from what was accepted: with 100
    // bytes and a first result of 60, the next call offers the last 40. A signal before any byte
    // was written just repeats the call.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The reason is taken before close, which may overwrite errno.
            why = std::strerror(errno);
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // The contents have to reach the disk before the rename, or a power cut could leave the final
    // name on an incomplete file.
    if (::fsync(fd) != 0) {
        why = std::strerror(errno);
        ::close(fd);
        return false;
    }
    ::close(fd);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        return false;
    }
    const std::string dir = fs::path(path).parent_path().string();
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open or sync the folder is not reported as an error: the new file is already
    // whole and in place.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace

const char* PermissionName(NotificationPermission p) {
    switch (p) {
        case NotificationPermission::Pending: return "pending";
        case NotificationPermission::Granted: return "granted";
        case NotificationPermission::Denied: return "denied";
    }
    // Reached only by a value outside the enum.
    return "";
}

LocalNotifications::LocalNotifications()
    : config_(Config()), clock_(Clock()), self_(std::make_shared<LocalNotifications*>(this)) {
    const std::string& dir = config_.DataDir();
    // Without a data folder path_ stays empty, which makes Load and Save return early and the
    // schedule live in memory alone.
    if (!dir.empty()) path_ = (fs::path(dir) / kFileName).string();
    Load();
    // What fell due while the app was not running waits in the tray.
    foreground_ = false;
    // Runs while engine_ is still null, so a delivery here is written to the file at once instead
    // of waiting for a first frame.
    DeliverDue();
    foreground_ = true;
    if (Eng::Engine* engine = Eng::CurrentEngine()) {
        engine_ = engine;
        hookId_ = engine->AddFrameHook([this](float) {
            // Delivery comes before the flush so that what it changes is written in the same
            // frame. While nothing is due a frame costs one comparison.
            if (clock_.NowMs() >= nextDueMs_) DeliverDue();
            if (dirty_) Flush();
        });
        pauseId_ = engine->GetScreen().onPause.Add([this](bool paused) { OnPause(paused); });
    }
}

// Nulls the shared pointer first, so a permission timer that fires later finds no service. Then
// the last changes are written, and the hooks are removed because they captured this.
LocalNotifications::~LocalNotifications() {
    *self_ = nullptr;
    Flush();
    if (engine_) {
        engine_->RemoveFrameHook(hookId_);
        engine_->GetScreen().onPause.Remove(pauseId_);
    }
}

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    if (channel.id.empty()) {
        Kz::KzLog::Error(kTag, "RegisterChannel: a channel needs an id");
        return;
    }
    auto it = std::find_if(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channel.id; });
    if (it != channels_.end()) {
        // Registering an identical channel at every start is common, and returning here saves a
        // file write each time.
        if (it->name == channel.name && it->description == channel.description) return;
        *it = channel;
    } else {
        channels_.push_back(channel);
    }
    Changed();
}

// The timer holds the request weakly: a caller may drop it, and the answer still lands in
// permission_. The delay is read now but the answer when the timer fires, so a setting changed in
// between counts. Any value other than "denied" grants.
std::shared_ptr<const PermissionRequest> LocalNotifications::RequestPermission() {
    auto request = std::make_shared<PermissionRequest>();
    const double delay = config_.Get("notifications.permissionDelay", 0.5);
    std::weak_ptr<PermissionRequest> weak = request;
    std::weak_ptr<LocalNotifications*> self = self_;
    // On the engine's game time, so a scripted run answers at the same frame every time.
    Loop().After(delay, [weak, self] {
        auto s = self.lock();
        if (!s || !*s) return;
        LocalNotifications& me = **s;
        const bool granted = me.config_.Get("notifications.permission", "granted") != std::string("denied");
        me.permission_ = granted ? NotificationPermission::Granted : NotificationPermission::Denied;
        if (auto r = weak.lock()) r->status_ = me.permission_;
    });
    return request;
}

// Neither the permission nor the fire time is checked here. A time already past makes nextDueMs_
// lie behind the clock, so the notification is delivered at the next check.
int LocalNotifications::Send(const LocalNotification& notification, const std::string& channelId) {
    if (std::none_of(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channelId; })) {
        Kz::KzLog::Error(kTag, "Send: no channel \"" + channelId + "\" is registered; nothing is scheduled");
        return -1;
    }
    // Ids run from 1 to INT_MAX - 1 and start over at 1, which keeps the increment below from
    // overflowing and -1 free to mean failure.
    if (nextId_ >= INT_MAX) nextId_ = 1;
    NotificationRecord r;
    r.id = nextId_++;
    r.channel = channelId;
    r.notification = notification;
    scheduled_.push_back(std::move(r));
    UpdateNextDue();
    Changed();
    return scheduled_.back().id;
}

void LocalNotifications::CancelScheduled(int id) {
    // An unknown id erases nothing and returns before the file is marked for writing.
    const auto n = std::erase_if(scheduled_, [id](const auto& r) { return r.id == id; });
    if (n == 0) return;
    UpdateNextDue();
    Changed();
}

void LocalNotifications::CancelAllScheduled() {
    if (scheduled_.empty()) return;
    scheduled_.clear();
    UpdateNextDue();
    Changed();
}

void LocalNotifications::CancelDelivered(int id) {
    // Only the tray entry goes; a daily notification with this id stays scheduled. Delivered
    // records have no part in nextDueMs_, so it needs no update.
    if (std::erase_if(delivered_, [id](const auto& r) { return r.id == id; }) > 0) Changed();
}

void LocalNotifications::CancelAllDelivered() {
    if (delivered_.empty()) return;
    delivered_.clear();
    Changed();
}

// Recomputes the earliest fire time from scratch. With fire times 500, 200 and 900 it becomes 200;
// with an empty schedule it is INT64_MAX, which the clock does not reach.
void LocalNotifications::UpdateNextDue() {
    nextDueMs_ = INT64_MAX;
    for (const auto& r : scheduled_) nextDueMs_ = std::min(nextDueMs_, r.notification.fireTimeMs);
}

// Works in three steps: collect what is due while updating the schedule, record the result, then
// notify. The clock is read once, so the whole pass judges by the same moment.
void LocalNotifications::DeliverDue() {
    const std::int64_t now = clock_.NowMs();
    if (now < nextDueMs_) return;
    std::vector<NotificationRecord> due;
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
        LocalNotification& n = it->notification;
        if (n.fireTimeMs > now) {
            ++it;
            continue;
        }
        // The copy is made before a daily entry moves on, so it keeps the time it was due.
        // deliveredMs takes that time too: one due at 09:00 and handled at 11:00 is recorded as
        // 09:00.
        NotificationRecord shown = *it;
        shown.deliveredMs = n.fireTimeMs;
        due.push_back(std::move(shown));
        if (n.repeatDaily) {
            // Days the phone lay untouched show the reminder once; the next one is still ahead.
            int days = 1;
            // Days are counted from the original time, not from the previous result. Due Monday
            // 09:00 and handled Thursday 10:00, the loop passes Tuesday, Wednesday and Thursday
            // 09:00 and stops at Friday, days = 4. The cap on days bounds the loop for a very old
            // time.
            std::int64_t next = AddLocalDays(n.fireTimeMs, days);
            while (next <= now && days < 100000) next = AddLocalDays(n.fireTimeMs, ++days);
            n.fireTimeMs = next;
            ++it;
        } else {
            it = scheduled_.erase(it);
        }
    }
    UpdateNextDue();
    if (!foreground_)
        for (const auto& r : due) {
            // Removing the old entry before appending keeps ids unique in the list, which FromJson
            // demands, and makes the repeat the newest for Tap.
            std::erase_if(delivered_, [&](const auto& d) { return d.id == r.id; });
            delivered_.push_back(r);
        }
    // Listeners run after the lists are settled and walk the local due vector, so one that calls
    // Send or a cancel method does not disturb this pass.
    Changed();
    if (foreground_)
        for (const auto& r : due)
            if (onReceived) onReceived(r);
}

bool LocalNotifications::Tap(std::optional<int> id, std::string& error) {
    // Catches up first, so a notification that fell due since the last frame can be tapped while
    // in the background. In the foreground it goes to onReceived and not into the list.
    DeliverDue();
    if (delivered_.empty()) {
        error = "no notification has been delivered";
        return false;
    }
    auto it = delivered_.end() - 1;
    if (id) {
        it = std::find_if(delivered_.begin(), delivered_.end(), [&](const auto& r) { return r.id == *id; });
        if (it == delivered_.end()) {
            error = "no delivered notification has the id " + std::to_string(*id);
            return false;
        }
    }
    // A copy, so cancelling the delivered entry later does not take the response away. The flag
    // makes ToJson include it, and Save writes at once because the app may not get another frame.
    response_ = *it;
    responseForNextStart_ = true;
    Save();
    return true;
}

void LocalNotifications::OnPause(bool paused) {
    foreground_ = !paused;
    if (paused) Flush();  // a paused app may be killed without a word
    // The running app took the tap's intent as it came back: no later start sees it.
    if (!paused && responseForNextStart_) {
        // Clears only the flag: response_ still answers LastResponded for this run, while the file
        // rewritten here holds null.
        responseForNextStart_ = false;
        Save();
    }
}

nlohmann::json LocalNotifications::ToJson() const {
    nlohmann::json channels = nlohmann::json::array();
    for (const auto& c : channels_) channels.push_back({{"id", c.id}, {"name", c.name}, {"description", c.description}});
    nlohmann::json scheduled = nlohmann::json::array();
    for (const auto& r : scheduled_) scheduled.push_back(RecordJson(r, false));
    nlohmann::json delivered = nlohmann::json::array();
    for (const auto& r : delivered_) delivered.push_back(RecordJson(r, true));
    return {{"format", kFormat},
            {"nextId", nextId_},
            {"channels", std::move(channels)},
            {"scheduled", std::move(scheduled)},
            {"delivered", std::move(delivered)},
            {"response", response_ && responseForNextStart_ ? RecordJson(*response_, true) : nlohmann::json(nullptr)}};
}

// Everything is parsed into locals and assigned at the very end, so a file refused halfway leaves
// the service's state as it was.
bool LocalNotifications::FromJson(const nlohmann::json& j) {
    if (!j.is_object() || !j.contains("format") || j["format"] != kFormat || !IsInt(j, "nextId")) return false;
    for (const char* key : {"channels", "scheduled", "delivered"})
        if (!j.contains(key) || !j[key].is_array()) return false;
    if (!j.contains("response")) return false;
    std::vector<NotificationChannel> channels;
    for (const auto& c : j["channels"]) {
        if (!c.is_object() || !IsStr(c, "id") || !IsStr(c, "name") || !IsStr(c, "description")) return false;
        channels.push_back({c["id"].get<std::string>(), c["name"].get<std::string>(), c["description"].get<std::string>()});
    }
    std::vector<NotificationRecord> scheduled, delivered;
    std::set<int> ids;
    int maxId = 0;
    for (const auto& [key, into] : {std::pair{"scheduled", &scheduled}, std::pair{"delivered", &delivered}}) {
        const bool isDelivered = into == &delivered;
        std::set<int> seen;
        for (const auto& e : j[key]) {
            auto r = RecordFrom(e, isDelivered);
            // An id may appear once in each list but in both lists: a daily notification with id 7
            // can be in the tray from yesterday and scheduled for tomorrow.
            if (!r || !seen.insert(r->id).second) return false;
            maxId = std::max(maxId, r->id);
            into->push_back(std::move(*r));
        }
    }
    std::optional<NotificationRecord> response;
    if (!j["response"].is_null()) {
        response = RecordFrom(j["response"], true);
        if (!response) return false;
        maxId = std::max(maxId, response->id);
    }
    const std::int64_t next = j["nextId"].get<std::int64_t>();
    // The next id has to lie above each id in the file, the response's included, or a new
    // notification could share one. With ids 3 and 8 stored, nextId has to be at least 9.
    if (next <= maxId || next >= INT_MAX) return false;
    channels_ = std::move(channels);
    scheduled_ = std::move(scheduled);
    delivered_ = std::move(delivered);
    nextId_ = static_cast<int>(next);
    // A tap that started no run yet belongs to this start; later starts do not see it again.
    response_ = std::move(response);
    responseForNextStart_ = false;
    return true;
}

void LocalNotifications::Load() {
    if (path_.empty()) return;
    std::optional<nlohmann::json> file = ReadJsonFile(path_);
    if (!file) return;
    if (!file->is_discarded() && FromJson(*file)) {
        // FromJson leaves nextDueMs_ alone. Without this it would stay at INT64_MAX and DeliverDue
        // would return early for the loaded schedule.
        UpdateNextDue();
        if (response_) Save();  // the start took the tap
        return;
    }
    std::error_code ec;
    fs::rename(path_, path_ + ".bad", ec);
    Kz::KzLog::Error(kTag, std::string(kFileName) + " is not a notification schedule; kept as " + kFileName +
                               ".bad, starting with none");
}

void LocalNotifications::Changed() {
    dirty_ = true;
    // With an engine the frame hook writes later, so many changes in one frame share one write.
    // Without one no hook exists, so the write happens here.
    if (!engine_) Flush();
}

void LocalNotifications::Flush() {
    if (dirty_) Save();
}

void LocalNotifications::Save() {
    // Cleared before the write, so after a failure the next attempt comes with the next change and
    // not on every frame.
    dirty_ = false;
    if (path_.empty()) return;
    std::error_code ec;
    fs::create_directories(fs::path(path_).parent_path(), ec);
    std::string why;
    if (!WriteAtomically(path_, Eng::JsonText(ToJson()) + "\n", why)) {
        // One log line per run of failures: a successful write resets the flag, and a later
        // failure is logged again.
        if (!saveFailed_) Kz::KzLog::Error(kTag, "cannot write " + path_ + ": " + why + "; the schedule is not kept");
        saveFailed_ = true;
        return;
    }
    saveFailed_ = false;
}

}  // namespace Svc
