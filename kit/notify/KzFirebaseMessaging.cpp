/*
 * Starts push messaging and carries its notices from the library's thread to the main loop. Init
 * makes the requests and hands the library two sinks; a sink appends a Notice to the shared queue,
 * and Pump, run by the frame hook, takes the batch out, broadcasting tokens and logging messages.
 * The queue's mutex guards both the items and the closed flag, while Token and inited_ have no
 * lock and belong to the main thread.
 */
#include "kit/notify/KzFirebaseMessaging.h"

#include "engine/Context.h"
#include "engine/Engine.h"
#include "kit/ads/AdLogicManager.h"
#include "kit/ads/MsgDefine.h"
#include "kit/core/Broadcaster.h"
#include "kit/core/KzLog.h"
#include "services/Messaging.h"

namespace Kz {

namespace {
void Debug(const std::string& text) { KzLog::Debug(KzFirebaseMessaging::TAG, text); }
}  // namespace

KzFirebaseMessaging::KzFirebaseMessaging() : queue_(std::make_shared<Queue>()) {
    engine_ = Eng::CurrentEngine();
    // The hook captures this, so the destructor has to remove it. With no current engine there is
    // no hook, and notices wait until Pump is called directly.
    if (engine_) hookId_ = engine_->AddFrameHook([this](float) { Pump(); });
}

KzFirebaseMessaging::~KzFirebaseMessaging() {
    {
        // Closing takes the same lock as the sinks, so a notice is either queued before the clear
        // and discarded, or sees closed and is not added.
        std::lock_guard lock(queue_->mu);
        queue_->closed = true;
        queue_->items.clear();
    }
    if (engine_) engine_->RemoveFrameHook(hookId_);
}

KzFirebaseMessaging& KzFirebaseMessaging::Instance() { return Eng::Single<KzFirebaseMessaging>(); }

void KzFirebaseMessaging::InitFirebaseMessage(const std::string& pushTopic) { Instance().Init(pushTopic); }

void KzFirebaseMessaging::Init(const std::string& pushTopic) {
    // A call made before Firebase is ready leaves inited_ false, so a later call can still start
    // messaging.
    if (!AdLogicManager::Instance().FirebaseReady || inited_) return;
    inited_ = true;
    Svc::Messaging& messaging = Eng::Single<Svc::Messaging>();
    // The completions come on the library's thread; they only log (KzLog takes any thread).
    messaging.RequestPermissionAsync([] { Debug("KzFirebaseMessaging SetNotification RequestPermissionAsync"); });
    if (!pushTopic.empty())
        messaging.SubscribeAsync(pushTopic, [pushTopic] {
            Debug("KzFirebaseMessaging SetNotification SubscribeAsync topic: " + pushTopic);
        });
    messaging.GetTokenAsync([](const std::string&) { Debug("KzFirebaseMessaging token:"); });
    messaging.SetTokenReceived(TokenNotices());
    messaging.SetMessageReceived(MessageNotices());
}

KzFirebaseMessaging::TokenSink KzFirebaseMessaging::TokenNotices() const {
    return [queue = queue_](const std::string& token) {
        std::lock_guard lock(queue->mu);
        if (!queue->closed) queue->items.push_back(Notice{true, token, nullptr});
    };
}

KzFirebaseMessaging::MessageSink KzFirebaseMessaging::MessageNotices() const {
    return [queue = queue_](const Svc::PushMessage& m) {
        // The message is copied because it is handled after this call has returned, and copied
        // before locking to keep the lock short.
        auto message = std::make_shared<const Svc::PushMessage>(m);
        std::lock_guard lock(queue->mu);
        if (!queue->closed) queue->items.push_back(Notice{false, {}, std::move(message)});
    };
}

void KzFirebaseMessaging::Pump() {
    std::vector<Notice> items;
    {
        std::lock_guard lock(queue_->mu);
        if (queue_->items.empty()) return;
        // Swapping the batch out lets the handlers run without the lock; a notice that arrives
        // meanwhile waits for the next Pump.
        items.swap(queue_->items);
    }
    for (const Notice& n : items) {
        if (n.isToken) OnTokenReceived(n.token);
        else if (n.message) OnMessageReceived(*n.message);
    }
}

void KzFirebaseMessaging::OnTokenReceived(const std::string& token) {
    Debug("KzFirebaseMessaging Received Registration Token: ");
    // Stored before the broadcast, so a listener that reads Token already sees the new value.
    Token = token;
    Broadcaster::Broadcast<std::string>(MsgDefine::MESSAGE_FCM_TOKEN_RECEIVED, token);
}

void KzFirebaseMessaging::OnMessageReceived(const Svc::PushMessage& message) {
    Debug("KzFirebaseMessaging Received a new message from: " + message.from);
    for (const auto& [key, value] : message.data)
        Debug("KzFirebaseMessaging Received key: " + key + " ,value:" + value);
    if (IsAdjustUninstallDetectionPayload(message.data)) {
        Debug("KzFirebaseMessaging IsUninstallDetectionPayload!");
        return;
    }
}

bool KzFirebaseMessaging::IsAdjustUninstallDetectionPayload(const Data& data) {
    // The size test also keeps begin() from being dereferenced on an empty map.
    if (data.size() != 1) return false;
    const auto& [key, value] = *data.begin();
    return key == "adjust_purpose" && value == "uninstall detection";
}

}  // namespace Kz
