#pragma once
// Kz::Broadcaster is the kit's string-keyed message broadcaster with typed arguments:
//
//   auto id = Kz::Broadcaster::AddListener<AdBase*, AdEvent>("MESSAGE_ADSDK_EVENT", fn);
//   Kz::Broadcaster::Broadcast<AdBase*, AdEvent>("MESSAGE_ADSDK_EVENT", ad, event);
//   Kz::Broadcaster::RemoveListener("MESSAGE_ADSDK_EVENT", id);
//
// Registration is immediate and delivery is synchronous, in the order the listeners were added.
// A listener added during a broadcast hears the next one; one removed during a broadcast is not
// called again. A listener whose argument types differ from the broadcast's is skipped and the
// mismatch logged (string literals count as std::string). It is separate from the game's
// EventManager; the two never forward to each other.
//
// One instance per context, behind the static calls. Main thread only: events from other threads
// are queued by their owner and broadcast from the main loop.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Kz {

class Broadcaster {
    template <class T>
    using Arg = std::conditional_t<std::is_same_v<std::decay_t<T>, const char*> ||
                                       std::is_same_v<std::decay_t<T>, char*>,
                                   std::string, std::decay_t<T>>;
    template <class... A>
    struct Signature {};

public:
    using ListenerId = std::uint64_t;

    Broadcaster() = default;
    Broadcaster(const Broadcaster&) = delete;
    Broadcaster& operator=(const Broadcaster&) = delete;

    static Broadcaster& Instance();

    // Returns the id that removes this listener; ids are never 0 and never reused.
    template <class... Args, class F>
    static ListenerId AddListener(std::string_view name, F&& fn) {
        std::function<void(Arg<Args>...)> f(std::forward<F>(fn));
        if (!f) return 0;
        return Instance().Add(name, typeid(Signature<Arg<Args>...>), SignatureText<Arg<Args>...>(),
                              std::any(std::move(f)));
    }

    static void RemoveListener(std::string_view name, ListenerId id);
    static void RemoveListeners(std::string_view name);
    static void Cleanup();
    static std::size_t ListenerCount(std::string_view name);

    template <class... Args>
    static void Broadcast(std::string_view name, Args... args) {
        using Fn = std::function<void(Arg<Args>...)>;
        auto snapshot = Instance().Snapshot(name);
        for (const auto& entry : snapshot) {
            if (entry->removed) continue;
            if (entry->signature != std::type_index(typeid(Signature<Arg<Args>...>))) {
                ReportMismatch(name, entry->signatureText, SignatureText<Arg<Args>...>());
                continue;
            }
            const Fn& fn = std::any_cast<const Fn&>(entry->fn);
            fn(Arg<Args>(args)...);
        }
    }

private:
    struct Entry {
        ListenerId id = 0;
        std::type_index signature;
        std::string signatureText;
        std::any fn;
        bool removed = false;
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    template <class... A>
    static std::string SignatureText() {
        std::string s = "(";
        ((s += typeid(A).name(), s += ","), ...);
        if (s.size() > 1) s.pop_back();
        return s + ")";
    }

    ListenerId Add(std::string_view name, std::type_index sig, std::string sigText, std::any fn);
    List Snapshot(std::string_view name) const;
    static void ReportMismatch(std::string_view name, const std::string& want, const std::string& got);

    std::unordered_map<std::string, List> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace Kz
