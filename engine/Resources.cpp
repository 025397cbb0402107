/*
 * Turns resource paths into files under a root folder and loads them as textures, sprites, text,
 * JSON or sound file paths. File lookups go through Resolve, which tries a list of extensions in
 * order, and LogMissing reports a failing path once. Texture ids and folder listings are cached,
 * while text and JSON are read from disk on every call. The cached ids belong to one platform, so
 * a change of platform drops them.
 */
#include "engine/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace Eng {

namespace {

bool IsRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

}  // namespace

const std::vector<std::string>& Resources::PictureExtensions() {
    static const std::vector<std::string> exts{".png"};
    return exts;
}

const std::vector<std::string>& Resources::TextExtensions() {
    static const std::vector<std::string> exts{".txt", ".json", ".csv"};
    return exts;
}

// Listings and reported misses describe the old folder, so both start afresh: a path already
// logged as missing is logged again if it is missing here too.
void Resources::SetRoot(const std::string& folder) {
    root_ = folder;
    sets_.clear();
    missLogged_.clear();
}

// An explicitly set platform wins, then the current engine's, then one found in the context.
// Without a current context the answer is null.
Platform* Resources::PlatformOrNull() const {
    if (platform_) return platform_;
    if (!Context::HasCurrent()) return nullptr;
    if (Engine* e = CurrentEngine()) return &e->GetPlatform();
    return Context::Current().Find<Platform>();
}

void Resources::LogMissing(const std::string& path, const std::string& message) {
    if (missLogged_.insert(path).second) Log::Error("Resources: " + message);
}

std::optional<std::string> Resources::Resolve(const std::string& path,
                                              const std::vector<std::string>& extensions) const {
    if (path.empty()) return std::nullopt;
    // Joining an absolute path replaces the root, so such a file is looked up outside the assets
    // folder.
    fs::path base = fs::path(root_) / path;
    // A file named in full is used as it is; an absolute one may lack an extension (a download cache).
    if ((base.has_extension() || base.is_absolute()) && IsRegularFile(base)) return base.string();
    for (const auto& ext : extensions) {
        // The extension is appended, not replaced: "a.b" with ".png" becomes "a.b.png".
        fs::path candidate = base;
        candidate += ext;
        if (IsRegularFile(candidate)) return candidate.string();
    }
    return std::nullopt;
}

bool Resources::Exists(const std::string& path) const {
    static const std::vector<std::string> all{".png", ".json", ".txt", ".csv", ".wav"};
    return Resolve(path, all).has_value();
}

std::vector<std::string> Resources::List(const std::string& folder, const std::string& ext) const {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(fs::path(root_) / folder, ec), end;
    // An error in opening the folder or in stepping ends the loop without throwing, so a failure
    // midway still returns the names read so far.
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (!IsRegularFile(p)) continue;
        if (!ext.empty() && p.extension().string() != ext) continue;
        names.push_back(p.stem().string());
    }
    std::sort(names.begin(), names.end());
    // With no extension filter, a.txt and a.json both give the stem "a", so equal names are
    // merged; unique() needs the sort above.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

TextureId Resources::LoadTexture(const std::string& path) {
    Platform* platform = PlatformOrNull();
    if (platform != texturesOwner_) {
        // Ids from another platform mean nothing here.
        textures_.clear();
        texturesOwner_ = platform;
    }
    auto cached = textures_.find(path);
    if (cached != textures_.end()) return cached->second;

    TextureId id = 0;
    auto file = Resolve(path, PictureExtensions());
    if (!file) {
        LogMissing(path, "no picture \"" + path + "\"");
    } else if (!platform) {
        LogMissing(path, "no platform to load \"" + path + "\"");
        return 0;  // not cached: a platform may be set later
    } else {
        id = platform->LoadTexture(*file);
        if (id == 0) LogMissing(path, "picture \"" + path + "\" does not load");
    }
    // A missing or unloadable picture is stored as 0, so later calls skip the disk until
    // ReleaseAll() or a platform change empties the cache.
    textures_[path] = id;
    return id;
}

Sprite Resources::LoadSprite(const std::string& path) {
    Sprite s;
    s.texture = LoadTexture(path);
    s.name = fs::path(path).stem().string();
    if (s.texture) {
        if (Platform* p = PlatformOrNull()) p->TextureSize(s.texture, s.width, s.height);
    }
    return s;
}

// Keeps the sorted listing, an empty one included, so files added later are not seen until
// SetRoot() or ReleaseAll(). The returned reference stays valid until one of those clears the map,
// as adding other sets does not move map entries.
const std::vector<std::string>& Resources::SpriteNames(const std::string& set) {
    auto it = sets_.find(set);
    if (it == sets_.end()) {
        std::vector<std::string> names;
        for (const auto& ext : PictureExtensions()) {
            auto found = List(set, ext);
            names.insert(names.end(), found.begin(), found.end());
        }
        std::sort(names.begin(), names.end());
        if (names.empty()) LogMissing(set + "/", "picture set \"" + set + "\" is empty or missing");
        it = sets_.emplace(set, std::move(names)).first;
    }
    return it->second;
}

Sprite Resources::LoadSprite(const std::string& set, const std::string& name) {
    const auto& names = SpriteNames(set);
    // The search relies on the listing being sorted. An unknown name is rejected without a file
    // lookup, and the empty sprite still carries the name asked for.
    if (!std::binary_search(names.begin(), names.end(), name)) {
        LogMissing(set + "/" + name, "no picture \"" + name + "\" in the set \"" + set + "\"");
        Sprite none;
        none.name = name;
        return none;
    }
    return LoadSprite(set + "/" + name);
}

std::vector<Sprite> Resources::LoadSpriteSet(const std::string& set) {
    std::vector<Sprite> out;
    for (const auto& name : SpriteNames(set)) {
        Sprite s = LoadSprite(set + "/" + name);
        if (s.Valid()) out.push_back(std::move(s));
    }
    return out;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    auto file = Resolve(path, TextExtensions());
    if (!file) {
        LogMissing(path, "no text \"" + path + "\"");
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        LogMissing(path, "text \"" + path + "\" cannot be read");
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<nlohmann::json> Resources::LoadJson(const std::string& path) {
    auto text = LoadText(path);
    if (!text) return std::nullopt;
    // With exceptions off, malformed text gives a discarded value instead of a throw; an empty
    // file ends up there too.
    auto j = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        LogMissing(path, "\"" + path + "\" is not valid JSON");
        return std::nullopt;
    }
    return j;
}

std::optional<std::string> Resources::SoundFile(const std::string& path) {
    static const std::vector<std::string> exts{".wav", ".ogg", ".mp3"};
    auto file = Resolve(path, exts);
    if (!file) LogMissing(path, "no sound \"" + path + "\"");
    return file;
}

void Resources::ReleaseAll() {
    // Ids are freed only through the platform that made them; when another one or none is current,
    // they are just forgotten.
    if (Platform* p = PlatformOrNull(); p && p == texturesOwner_) {
        for (auto& [path, id] : textures_) {
            if (id) p->FreeTexture(id);
        }
    }
    textures_.clear();
    sets_.clear();
}

}  // namespace Eng
