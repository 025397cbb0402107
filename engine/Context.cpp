#include "engine/Context.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Eng {

namespace {
Context* g_current = nullptr;
}

Context::Context() : previous_(g_current) { g_current = this; }

Context::~Context() {
    // Reverse creation order: later instances may use earlier ones while they shut down.
    while (!order_.empty()) {
        auto key = order_.back();
        order_.pop_back();
        auto it = items_.find(key);
        if (it == items_.end()) continue;
        Entry e = std::move(it->second);
        items_.erase(it);
        if (e.destroy) e.destroy();
    }
    g_current = previous_;
}

Context& Context::Current() {
    if (!g_current) {
        // A programming error: every entry point makes a context first.
        std::fprintf(stderr, "Eng::Context: no current context\n");
        std::abort();
    }
    return *g_current;
}

bool Context::HasCurrent() { return g_current != nullptr; }

}  // namespace Eng
