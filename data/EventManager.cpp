#include "data/EventManager.h"

#include <algorithm>

#include "data/MsgType.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace Quen {

EventManager::EventManager() { EnsureHooked(); }

EventManager::~EventManager() {
    // The engine may already be gone when the context ends; only unhook a live one.
    if (hookedEngine_ && Eng::CurrentEngine() == hookedEngine_) hookedEngine_->RemoveFrameHook(frameHook_);
}

// The bus may be created before the context's engine (or the engine replaced), so every
// registration checks that the current engine will apply it.
void EventManager::EnsureHooked() {
    Eng::Engine* engine = Eng::CurrentEngine();
    if (!engine || engine == hookedEngine_) return;
    hookedEngine_ = engine;
    frameHook_ = engine->AddFrameHook([this](float) { Update(); });
}

EventManager& EventManager::Instance() { return Eng::Single<EventManager>(); }

EventManager::ListenerId EventManager::AddListener(std::string_view name, Handler handler) {
    if (!handler) {
        Eng::Log::Warning("EventManager: empty handler for \"" + std::string(name) + "\" ignored");
        return 0;
    }
    if (!MsgType::IsKnown(name)) {
        // Not an error (the bus carries any name), but almost always a misspelt message.
        Eng::Log::Warning("EventManager: \"" + std::string(name) + "\" is not a game message");
    }
    EnsureHooked();
    ListenerId id = nextId_++;
    pending_.push_back(Change{true, std::string(name), Registration{id, std::move(handler)}});
    return id;
}

void EventManager::RemoveListener(std::string_view name, ListenerId id) {
    if (id == 0) return;
    pending_.push_back(Change{false, std::string(name), Registration{id, {}}});
}

void EventManager::ClearListeners() {
    handlers_.clear();
    pending_.clear();
}

void EventManager::Update() {
    if (pending_.empty()) return;
    // Taken first: a handler registered while this runs belongs to the next update.
    std::vector<Change> changes;
    changes.swap(pending_);
    for (const Change& c : changes) {
        if (c.add) continue;
        auto it = handlers_.find(c.name);
        if (it == handlers_.end()) continue;
        auto& list = it->second;
        auto pos = std::find_if(list.begin(), list.end(), [&](const Registration& r) { return r.id == c.reg.id; });
        if (pos != list.end()) list.erase(pos);
        if (list.empty()) handlers_.erase(it);
    }
    for (Change& c : changes) {
        if (c.add) handlers_[c.name].push_back(std::move(c.reg));
    }
}

void EventManager::PostMessage(std::string_view name) { Deliver(Message{std::string(name), {}}); }

void EventManager::PostMessageData(std::string_view name, std::any data) {
    Deliver(Message{std::string(name), std::move(data)});
}

void EventManager::Deliver(const Message& msg) {
    // Looked up again for every handler: one may clear the bus while it runs.
    for (std::size_t i = 0;; ++i) {
        auto it = handlers_.find(msg.name);
        if (it == handlers_.end() || i >= it->second.size()) break;
        Handler handler = it->second[i].handler;  // a copy outlives a clear inside the call
        handler(msg);
    }
}

std::size_t EventManager::ListenerCount(std::string_view name) const {
    auto it = handlers_.find(std::string(name));
    return it == handlers_.end() ? 0 : it->second.size();
}

}  // namespace Quen
