/*
 * Simulates a push messaging service whose answers arrive later on a worker. The constructor
 * restores the token and topics from disk or makes and saves a new token. After that each request
 * changes the state under mu_ and queues a delayed job, which copies what it needs under the lock
 * and makes the callback with the lock released, so a callback may call back into the class.
 */
#include "services/Messaging.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/Context.h"
#include "engine/JsonText.h"
#include "kit/core/KzLog.h"
#include "services/JsonFile.h"
#include "services/ServiceConfig.h"

namespace Svc {

namespace fs = std::filesystem;

namespace {
constexpr const char* kTag = "[Svc.Messaging]";
constexpr std::size_t kTokenLength = 152;
}  // namespace

Messaging::Messaging() : config_(Config()) {
    const std::string& dir = config_.DataDir();
    if (!dir.empty()) path_ = (fs::path(dir) / kFileName).string();
    if (!path_.empty()) {
        std::optional<nlohmann::json> file = ReadJsonFile(path_);
        // Topics are taken only together with a usable token. Without one, the save below
        // overwrites the file with a new token and an empty topic list.
        if (file && !file->is_discarded() && file->is_object() && file->contains("token") && (*file)["token"].is_string() &&
            !(*file)["token"].get<std::string>().empty()) {
            token_ = (*file)["token"].get<std::string>();
            if (file->contains("topics") && (*file)["topics"].is_array())
                for (const auto& t : (*file)["topics"])
                    if (t.is_string()) topics_.push_back(t.get<std::string>());
        } else if (file) {
            Kz::KzLog::Warning(kTag, std::string(kFileName) + " is not readable; a new token is made");
        }
    }
    if (token_.empty()) {
        token_ = NewToken();
        std::lock_guard lock(mu_);
        SaveLocked();
    }
}

Messaging::~Messaging() { worker_.Stop(); }

std::string Messaging::NewToken() {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::random_device rd;
    std::mt19937_64 rng((static_cast<std::uint64_t>(rd()) << 32) ^ rd());
    // The array holds 64 characters and the closing NUL, so sizeof is 65 and the last valid index
    // is 63.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    std::string t;
    t.reserve(kTokenLength + 1);
    for (std::size_t i = 0; i < kTokenLength; ++i) {
        // The colon is extra: 22 characters, the colon, then the other 130, which makes 153 in
        // all.
        if (i == 22) t.push_back(':');
        t.push_back(kChars[pick(rng)]);
    }
    return t;
}

// The caller holds mu_. The text goes to a temporary file that then replaces the real one, so a
// failed write leaves the previous file whole. A failure is only logged; the state in memory stays
// changed.
void Messaging::SaveLocked() const {
    if (path_.empty()) return;
    std::error_code ec;
    fs::create_directories(fs::path(path_).parent_path(), ec);
    const std::string tmp = path_ + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << Eng::JsonText(nlohmann::json{{"format", 1}, {"token", token_}, {"topics", topics_}}) << '\n';
        if (!out.flush()) {
            Kz::KzLog::Warning(kTag, "cannot write " + tmp);
            return;
        }
    }
    // The inner block has closed the stream by now, so the complete file is what gets renamed.
    fs::rename(tmp, path_, ec);
    if (ec) Kz::KzLog::Warning(kTag, "cannot replace " + path_ + ": " + ec.message());
}

double Messaging::Delay(const char* key, double fallback) const { return config_.Get(key, fallback); }

void Messaging::RequestPermissionAsync(Done done) {
    {
        std::lock_guard lock(mu_);
        // Set when the request is made, not when it completes, so PermissionRequested is true
        // during the delay.
        permissionRequested_ = true;
    }
    worker_.Run(Delay("messaging.permissionDelay", 0.2), [done = std::move(done)] {
        if (done) done();
    });
}

void Messaging::SubscribeAsync(const std::string& topic, Done done) {
    {
        std::lock_guard lock(mu_);
        // An empty or already known topic changes nothing and saves nothing, but its completion
        // still runs.
        if (!topic.empty() && std::find(topics_.begin(), topics_.end(), topic) == topics_.end()) {
            topics_.push_back(topic);
            SaveLocked();
        }
    }
    worker_.Run(Delay("messaging.subscribeDelay", 0.3), [done = std::move(done)] {
        if (done) done();
    });
}

void Messaging::GetTokenAsync(std::function<void(const std::string&)> done) {
    worker_.Run(Delay("messaging.tokenDelay", 0.5), [this, done = std::move(done)] {
        std::string token;
        {
            std::lock_guard lock(mu_);
            // Read when the job runs, so a refresh during the delay gives the caller the new
            // token.
            token = token_;
        }
        if (done) done(token);
    });
}

void Messaging::SetTokenReceived(TokenListener listener) {
    {
        std::lock_guard lock(mu_);
        tokenListener_ = std::move(listener);
        // Clearing the listener announces nothing.
        if (!tokenListener_) return;
    }
    // Every start announces the install's token.
    worker_.Run(Delay("messaging.tokenDelay", 0.5), [this] {
        TokenListener fn;
        std::string token;
        {
            std::lock_guard lock(mu_);
            // Looked up at delivery, not captured: if a second listener is set within the delay,
            // both queued announcements go to it.
            fn = tokenListener_;
            token = token_;
        }
        if (fn) fn(token);
    });
}

void Messaging::SetMessageReceived(MessageListener listener) {
    std::lock_guard lock(mu_);
    messageListener_ = std::move(listener);
}

void Messaging::RefreshToken() {
    std::string token = NewToken();
    {
        std::lock_guard lock(mu_);
        token_ = token;
        SaveLocked();
    }
    // The token is captured here, so two quick refreshes announce two different tokens in turn,
    // not the latest one twice.
    worker_.Run(Delay("messaging.tokenDelay", 0.5), [this, token] {
        TokenListener fn;
        {
            std::lock_guard lock(mu_);
            fn = tokenListener_;
        }
        if (fn) fn(token);
    });
}

void Messaging::Deliver(std::map<std::string, std::string> data) {
    PushMessage m;
    m.from = config_.Get("messaging.sender", "1000000000000");
    m.data = std::move(data);
    {
        std::lock_guard lock(mu_);
        // Ids run "0:1", "0:2" and so on; the count is not saved and starts again with each
        // Messaging object.
        m.messageId = "0:" + std::to_string(++messages_);
    }
    worker_.Run(Delay("messaging.messageDelay", 0.1), [this, m = std::move(m)] {
        MessageListener fn;
        {
            // A listener set while the message is still on its way receives it.
            std::lock_guard lock(mu_);
            fn = messageListener_;
        }
        if (fn) fn(m);
        else Kz::KzLog::Info(kTag, "a message from " + m.from + " arrived with no listener; dropped");
    });
}

bool Messaging::PermissionRequested() const {
    std::lock_guard lock(mu_);
    return permissionRequested_;
}

std::vector<std::string> Messaging::Topics() const {
    std::lock_guard lock(mu_);
    return topics_;
}

bool Messaging::HasToken() const {
    std::lock_guard lock(mu_);
    return !token_.empty();
}

}  // namespace Svc
