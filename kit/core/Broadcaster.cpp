/*
 * Keeps the listeners for each message name in the order they were added and hands broadcasts a
 * copy of that list. Entries are shared between the map and those copies, so the removing methods
 * both mark an entry and drop it from the map: the mark reaches a broadcast already under way, the
 * drop affects later ones.
 */
#include "kit/core/Broadcaster.h"

#include <algorithm>

#include "engine/Context.h"
#include "kit/core/KzLog.h"

namespace Kz {

Broadcaster& Broadcaster::Instance() { return Eng::Single<Broadcaster>(); }

Broadcaster::ListenerId Broadcaster::Add(std::string_view name, std::type_index sig, std::string sigText,
                                         std::any fn) {
    auto entry = std::make_shared<Entry>(Entry{nextId_++, sig, std::move(sigText), std::move(fn)});
    ListenerId id = entry->id;
    listeners_[std::string(name)].push_back(std::move(entry));
    return id;
}

Broadcaster::List Broadcaster::Snapshot(std::string_view name) const {
    // The copy holds shared pointers, so a listener may add or remove others while the broadcast
    // walks it, and a removed entry stays alive until then.
    auto it = listeners_.find(std::string(name));
    return it == listeners_.end() ? List{} : it->second;
}

void Broadcaster::RemoveListener(std::string_view name, ListenerId id) {
    auto& self = Instance();
    auto it = self.listeners_.find(std::string(name));
    if (it == self.listeners_.end()) return;
    auto& list = it->second;
    auto pos = std::find_if(list.begin(), list.end(), [id](const auto& e) { return e->id == id; });
    if (pos == list.end()) return;
    (*pos)->removed = true;
    list.erase(pos);
    // Names without listeners are dropped from the map. This comes last because `list` refers into
    // the entry being erased.
    if (list.empty()) self.listeners_.erase(it);
}

void Broadcaster::RemoveListeners(std::string_view name) {
    auto& self = Instance();
    auto it = self.listeners_.find(std::string(name));
    if (it == self.listeners_.end()) return;
    for (auto& e : it->second) e->removed = true;
    self.listeners_.erase(it);
}

void Broadcaster::Cleanup() {
    auto& self = Instance();
    for (auto& [name, list] : self.listeners_)
        for (auto& e : list) e->removed = true;
    self.listeners_.clear();
}

std::size_t Broadcaster::ListenerCount(std::string_view name) {
    auto& self = Instance();
    auto it = self.listeners_.find(std::string(name));
    return it == self.listeners_.end() ? 0 : it->second.size();
}

void Broadcaster::ReportMismatch(std::string_view name, const std::string& want, const std::string& got) {
    KzLog::Error("[Kz.Broadcaster]", std::string("\"") + std::string(name) + "\": a listener takes " + want +
                                          " but the broadcast sends " + got + "; listener skipped");
}

}  // namespace Kz
