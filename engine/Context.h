#pragma once
// Eng::Context holds the process's single instances (engine services and game managers).
// The composition root creates one; a test creates its own, so nothing leaks from one test into
// the next. Instances are created on first use and destroyed in reverse order of creation when the
// context ends. Main thread only.
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Eng {

class Context {
public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The innermost live context. Creating a context makes it current; destroying it restores
    // the one that was current before.
    static Context& Current();
    static bool HasCurrent();

    template <class T>
    T& Get() {
        auto it = items_.find(std::type_index(typeid(T)));
        if (it != items_.end()) return *static_cast<T*>(it->second.ptr);
        // Construct before registering: a constructor may itself ask for other instances.
        auto obj = std::make_unique<T>();
        T* raw = obj.get();
        Put<T>(std::move(obj));
        return *raw;
    }

    template <class T>
    T* Find() {
        auto it = items_.find(std::type_index(typeid(T)));
        return it == items_.end() ? nullptr : static_cast<T*>(it->second.ptr);
    }

    // Installs an instance made elsewhere (a platform backend, a test double).
    template <class T, class U = T>
    U& Put(std::unique_ptr<U> obj) {
        U* raw = obj.get();
        auto key = std::type_index(typeid(T));
        auto old = items_.find(key);
        if (old != items_.end()) {
            Entry e = std::move(old->second);
            items_.erase(old);
            e.destroy();
        }
        std::shared_ptr<U> holder(std::move(obj));
        items_[key] = Entry{static_cast<T*>(raw), [holder]() mutable { holder.reset(); }};
        order_.push_back(key);
        return *raw;
    }

private:
    struct Entry {
        void* ptr = nullptr;
        std::function<void()> destroy;
    };
    std::unordered_map<std::type_index, Entry> items_;
    std::vector<std::type_index> order_;
    Context* previous_ = nullptr;
};

// Shorthand for the single instance of T in the current context.
template <class T>
T& Single() { return Context::Current().Get<T>(); }

}  // namespace Eng
