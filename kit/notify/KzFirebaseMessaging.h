#pragma once
// KzFirebaseMessaging connects the app to push messaging: the permission, an optional topic, the
// registration token (kept in Token and broadcast as "MESSAGE_FCM_TOKEN_RECEIVED", which the
// attribution component hands on) and incoming messages, which are only logged. Messages sent only
// to detect uninstalls are recognised and ignored. Nothing happens unless the start-up driver found
// Firebase ready. The token is never written to the log.
//
// Threads: the set-up completions run on the messaging library's thread and only log. Token and
// message notices come from that thread too, but the kit's broadcaster and its listeners live on
// the main loop: a notice is queued under a lock and handled at the next frame, in the order it
// came. Once this object ends (with its context) the queue is closed: a notice arriving after that
// is dropped, and none is handled.
//
// One per context (Instance()), behind the static calls.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Eng { class Engine; }
namespace Svc { struct PushMessage; }

namespace Kz {

class KzFirebaseMessaging {
public:
    static constexpr const char* TAG = "[Kz.Messaging]";
    using Data = std::map<std::string, std::string>;

    KzFirebaseMessaging();
    ~KzFirebaseMessaging();
    KzFirebaseMessaging(const KzFirebaseMessaging&) = delete;
    KzFirebaseMessaging& operator=(const KzFirebaseMessaging&) = delete;

    static KzFirebaseMessaging& Instance();

    // Starts push messaging once; nothing unless Firebase is ready. Main thread.
    static void InitFirebaseMessage(const std::string& pushTopic);
    // True exactly for the one entry "adjust_purpose" = "uninstall detection".
    static bool IsAdjustUninstallDetectionPayload(const Data& data);

    // Where the library's notices go, from any thread: queued for the main loop. The sinks hold
    // the queue, not this object, so they stay safe to call after it ended (the notice is dropped).
    using TokenSink = std::function<void(const std::string& token)>;
    using MessageSink = std::function<void(const Svc::PushMessage& message)>;
    TokenSink TokenNotices() const;
    MessageSink MessageNotices() const;
    // Handles the queued notices (each frame). Main thread.
    void Pump();

    bool Inited() const { return inited_; }
    // The last registration token received (main thread).
    std::optional<std::string> Token;

private:
    void Init(const std::string& pushTopic);
    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const Svc::PushMessage& message);

    struct Notice {
        bool isToken = false;
        std::string token;
        std::shared_ptr<const Svc::PushMessage> message;
    };
    struct Queue {
        std::mutex mu;
        std::vector<Notice> items;
        bool closed = false;
    };
    std::shared_ptr<Queue> queue_;
    bool inited_ = false;
    Eng::Engine* engine_ = nullptr;
    int hookId_ = 0;
};

}  // namespace Kz
