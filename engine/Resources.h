#pragma once
// Eng::Resources loads the game's files by resource path under the assets folder.
//
// A resource path has no extension ("Texture/Card/card_num_s1_1", "Theme/theme"); the loader tries
// the extensions that fit the kind (.png for pictures; .txt, .json, .csv for text; .wav for sounds).
// A path that already names an existing file is used as it is. A picture set is a folder of
// pictures; its members are found by file name without extension.
//
// Pictures are loaded through the platform once and kept until ReleaseAll(); the instance never
// frees them on its own destruction, since the platform (which owns them) may already be gone. A missing file yields none and one logged error per path, however often it is asked.
// One instance per context (Eng::Single<Resources>()); the app sets the root and the platform.
// Main thread only.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Image.h"
#include "engine/Platform.h"

namespace Eng {

class Resources {
public:
    Resources() = default;
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    void SetRoot(const std::string& folder);
    const std::string& Root() const { return root_; }
    // The platform pictures go through; when none is set, the current engine's.
    void SetPlatform(Platform* platform) { platform_ = platform; }

    // The file behind a resource path, trying `extensions` (".png" ...) in order; none when absent.
    std::optional<std::string> Resolve(const std::string& path,
                                       const std::vector<std::string>& extensions) const;
    bool Exists(const std::string& path) const;
    // File names (without extension) of the regular files in a folder whose extension is `ext`
    // (any when empty), sorted. Empty for a missing folder.
    std::vector<std::string> List(const std::string& folder, const std::string& ext = "") const;

    // 0 when the picture is missing or does not load.
    TextureId LoadTexture(const std::string& path);
    // A whole picture as a sprite named after its file (no borders).
    Sprite LoadSprite(const std::string& path);
    // The picture `name` of the set (folder) `set`. The set's listing is read once and kept.
    Sprite LoadSprite(const std::string& set, const std::string& name);
    const std::vector<std::string>& SpriteNames(const std::string& set);
    std::vector<Sprite> LoadSpriteSet(const std::string& set);

    std::optional<std::string> LoadText(const std::string& path);
    // None for a missing file or text that is not JSON (logged once per path).
    std::optional<nlohmann::json> LoadJson(const std::string& path);

    // The path of a sound file (.wav, .ogg, .mp3), or none (logged once).
    std::optional<std::string> SoundFile(const std::string& path);

    // Frees every cached picture and forgets the set listings.
    void ReleaseAll();

    static const std::vector<std::string>& PictureExtensions();
    static const std::vector<std::string>& TextExtensions();

private:
    Platform* PlatformOrNull() const;
    // Logs `message` the first time `path` fails.
    void LogMissing(const std::string& path, const std::string& message);

    std::string root_ = "assets";
    Platform* platform_ = nullptr;
    Platform* texturesOwner_ = nullptr;  // the platform the cached ids belong to
    std::map<std::string, TextureId> textures_;  // 0 cached for failures
    std::map<std::string, std::vector<std::string>> sets_;
    std::set<std::string> missLogged_;
};

}  // namespace Eng
