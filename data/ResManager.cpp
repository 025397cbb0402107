/*
 * Loads resources through the context's Resources object and keeps whole picture sets in a
 * per-context cache. LoadAtlasSprite looks in the cached set first, then loads the set from its
 * folder, and hands back a copy of the picture, so its callers hold no pointer into the cache.
 */
#include "data/ResManager.h"

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace Quen {

namespace {

struct AtlasCache {
    std::unordered_map<std::string, ResManager::Atlas> sets;
};

AtlasCache& Cache() { return Eng::Single<AtlasCache>(); }
Eng::Resources& Res() { return Eng::Single<Eng::Resources>(); }

}  // namespace

const Eng::Sprite* ResManager::Atlas::Find(const std::string& name) const {
    auto it = byName.find(name);
    // The pointer leads into `sprites` and lasts only while that vector is unchanged.
    return it == byName.end() ? nullptr : &sprites[it->second];
}

std::optional<Eng::Sprite> ResManager::LoadPicture(const std::string& path) {
    Eng::Sprite s = Res().LoadSprite(path);
    if (!s.Valid()) return std::nullopt;
    return s;
}

std::optional<std::string> ResManager::LoadText(const std::string& path) { return Res().LoadText(path); }

std::optional<nlohmann::json> ResManager::LoadJsonDoc(const std::string& path) { return Res().LoadJson(path); }

std::vector<Eng::Sprite> ResManager::LoadAll(const std::string& path) { return Res().LoadSpriteSet(path); }

std::optional<std::string> ResManager::ReadTextFile(const std::string& path) {
    auto text = Res().LoadText(path);
    if (!text) Eng::Log::Warning("ReadTextFile not find " + path);
    return text;
}

ResManager::Atlas ResManager::LoadAtlas(const std::string& setPath) {
    Atlas atlas;
    atlas.sprites = LoadAll(setPath);
    // emplace keeps the earlier entry, so of two pictures with one name the first listed wins.
    for (size_t i = 0; i < atlas.sprites.size(); ++i) atlas.byName.emplace(atlas.sprites[i].name, i);
    return atlas;
}

Eng::Sprite ResManager::LoadAtlasSprite(const std::string& setPath, const std::string& name) {
    auto& sets = Cache().sets;
    auto cached = sets.find(setPath);
    if (cached != sets.end()) {
        if (const Eng::Sprite* s = cached->second.Find(name)) return *s;
    }
    Atlas loaded = LoadAtlas(setPath);
    const Eng::Sprite* found = loaded.Find(name);
    // Copied before `loaded` is moved into the cache or dropped.
    Eng::Sprite result = found ? *found : Eng::Sprite{};
    // The set is cached even when it lacks `name`.
    if (cached == sets.end()) sets.emplace(setPath, std::move(loaded));
    if (!found) {
        Eng::Log::Warning("图片名:" + name + "; 在图集中找不到");
        // The invalid sprite still carries the requested name.
        result.name = name;
    }
    return result;
}

const std::unordered_map<std::string, ResManager::Atlas>& ResManager::atlasDict() { return Cache().sets; }

}  // namespace Quen
