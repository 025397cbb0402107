#pragma once
// EventManager is the game's message bus: components register handlers for a message name
// (MsgType), others post that name with or without a payload, and every handler registered for the
// name runs before the post returns, in the order the handlers were added.
//
// Registrations are deferred: AddListener and RemoveListener only queue the change, and Update()
// (run once a frame by the engine) applies the queue, removals first and then additions, each in
// the order queued. A handler added during a frame hears messages from the next frame on.
//
// One instance per context (Instance()). Main thread only.
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Eng {
class Engine;
}

namespace Quen {

struct Message {
    std::string name;
    std::any data;  // empty when posted without a payload

    bool HasData() const { return data.has_value(); }
    // The payload as a T, or null when there is none or it holds another type.
    template <class T>
    const T* Data() const {
        return std::any_cast<T>(&data);
    }
};

class EventManager {
public:
    using Handler = std::function<void(const Message&)>;
    // Names one registration for RemoveListener; never 0, never reused.
    using ListenerId = std::uint64_t;

    EventManager();
    ~EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    static EventManager& Instance();

    ListenerId AddListener(std::string_view name, Handler handler);
    void RemoveListener(std::string_view name, ListenerId id);
    // Removes every handler of every name at once, queued additions included.
    void ClearListeners();

    void PostMessage(std::string_view name);
    void PostMessageData(std::string_view name, std::any data);

    // Applies the queued registrations. Called by the engine once a frame.
    void Update();

    std::size_t ListenerCount(std::string_view name) const;
    bool HasPending() const { return !pending_.empty(); }

private:
    struct Registration {
        ListenerId id = 0;
        Handler handler;
    };
    struct Change {
        bool add = false;
        std::string name;
        Registration reg;
    };

    void Deliver(const Message& msg);

    void EnsureHooked();

    std::unordered_map<std::string, std::vector<Registration>> handlers_;
    std::vector<Change> pending_;
    ListenerId nextId_ = 1;
    Eng::Engine* hookedEngine_ = nullptr;
    int frameHook_ = 0;
};

}  // namespace Quen
