#pragma once
// Stand-in for Firebase Cloud Messaging: the permission request, topic subscriptions, the
// registration token, token refreshes and incoming messages.
//
// The token is made once per install and kept in messaging.json in the data folder (with the
// topics subscribed), and announced to the token listener at every start, as the real service
// does; RefreshToken (the script's `pushtoken`) makes a new one and announces it. Deliver (the
// script's `push`) hands a message to the message listener. The set-up completions and both
// notices run on the stand-in's worker thread, as the library's may: a listener must hand its
// work to the main loop itself. The token is never logged.
//
// services.json:
//   messaging.permissionDelay  seconds of game time before the permission request completes, 0.2
//   messaging.subscribeDelay   seconds before a topic subscription completes, 0.3
//   messaging.tokenDelay       seconds before the token is given or announced, 0.5
//   messaging.messageDelay     seconds before a message reaches the listener, 0.1
//   messaging.sender           the sender a message comes from, "1000000000000"
//
// One per context (Eng::Single). Calls from the main thread; the listeners are called on the
// worker. Destroying it (its worker is its last member) joins the worker first, so no notice comes
// after it.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "services/Worker.h"

namespace Svc {

class ServiceConfig;

struct PushMessage {
    std::string from;
    std::string messageId;
    std::map<std::string, std::string> data;
};

class Messaging {
public:
    static constexpr const char* kFileName = "messaging.json";
    using Done = std::function<void()>;
    using TokenListener = std::function<void(const std::string& token)>;
    using MessageListener = std::function<void(const PushMessage& message)>;

    Messaging();
    ~Messaging();
    Messaging(const Messaging&) = delete;
    Messaging& operator=(const Messaging&) = delete;

    void RequestPermissionAsync(Done done);
    void SubscribeAsync(const std::string& topic, Done done);
    void GetTokenAsync(std::function<void(const std::string& token)> done);
    // Setting a token listener announces the current token to it.
    void SetTokenReceived(TokenListener listener);
    void SetMessageReceived(MessageListener listener);

    void RefreshToken();
    void Deliver(std::map<std::string, std::string> data);

    bool PermissionRequested() const;
    std::vector<std::string> Topics() const;
    bool HasToken() const;

private:
    std::string NewToken();
    void SaveLocked() const;
    double Delay(const char* key, double fallback) const;

    ServiceConfig& config_;
    std::string path_;
    mutable std::mutex mu_;
    std::string token_;
    std::vector<std::string> topics_;
    bool permissionRequested_ = false;
    int messages_ = 0;
    TokenListener tokenListener_;
    MessageListener messageListener_;
    Worker worker_{"messaging"};  // last: joined before anything else goes
};

}  // namespace Svc
