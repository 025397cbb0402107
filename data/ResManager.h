#pragma once
// ResManager loads the game's resources by path and finds pictures by name inside picture sets
// (a set is a folder of pictures, loaded whole on first use and kept per context in `atlasDict`).
// Cards, themes and the menu bar take their pictures from the three named sets below.
//
// A missing resource gives none and a warning; nothing here throws. Static over per-context
// state; main thread only.
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Image.h"

namespace Quen {

class ResManager {
public:
    static constexpr const char* CARD_ATLAS = "Texture/Card";
    static constexpr const char* UI_ATLAS = "Texture/UI";
    static constexpr const char* BACKDROP_ATLAS = "Texture/bg_thumbnail";

    // One loaded set: its pictures in listing order, and the first index of each name.
    struct Atlas {
        std::vector<Eng::Sprite> sprites;
        std::unordered_map<std::string, size_t> byName;
        const Eng::Sprite* Find(const std::string& name) const;
    };

    // The resource at `path` as a picture, a text or a JSON document; none when it is missing.
    template <class T>
    static std::optional<T> Load(const std::string& path) {
        if constexpr (std::is_same_v<T, Eng::Sprite>) {
            return LoadPicture(path);
        } else if constexpr (std::is_same_v<T, std::string>) {
            return LoadText(path);
        } else {
            static_assert(std::is_same_v<T, nlohmann::json>, "ResManager loads pictures, texts and JSON");
            return LoadJsonDoc(path);
        }
    }
    // Every picture under the folder `path`, in name order.
    static std::vector<Eng::Sprite> LoadAll(const std::string& path);

    // The text resource; none and the warning "ReadTextFile not find <path>" when it is missing.
    static std::optional<std::string> ReadTextFile(const std::string& path);

    // The picture `name` of the set `setPath`; an invalid sprite (and a warning) when the set has
    // no such picture. A name missing from a cached set makes the set load once more (that load
    // is not cached), so a picture added later is still found.
    static Eng::Sprite LoadAtlasSprite(const std::string& setPath, const std::string& name);
    static Eng::Sprite LoadCardSprite(const std::string& name) { return LoadAtlasSprite(CARD_ATLAS, name); }
    static Eng::Sprite LoadUISprite(const std::string& name) { return LoadAtlasSprite(UI_ATLAS, name); }
    static Eng::Sprite LoadBackdropSprite(const std::string& name) { return LoadAtlasSprite(BACKDROP_ATLAS, name); }

    // The sets loaded so far in this context.
    static const std::unordered_map<std::string, Atlas>& atlasDict();

private:
    static std::optional<Eng::Sprite> LoadPicture(const std::string& path);
    static std::optional<std::string> LoadText(const std::string& path);
    static std::optional<nlohmann::json> LoadJsonDoc(const std::string& path);
    static Atlas LoadAtlas(const std::string& setPath);
};

}  // namespace Quen
