#pragma once
// `solitaire --check-assets`: resolves every template, clip, picture, sound, font and text key that
// the code and the templates refer to, after the game has started as it would for a player.
// Prints one line per problem and a closing count; returns the number of problems.
#include <string>
#include <vector>

namespace App {

struct AssetCheckInput {
    std::vector<std::string> codeSprites;   // resource paths the code loads by name
    std::vector<std::string> codeClips;     // clip names the code plays
    std::vector<std::string> codeSounds;    // resource paths of sounds ("Sound/name")
    std::vector<std::string> codeTextKeys;  // localization keys the code looks up
    std::vector<std::string> codeTemplates; // "Prefabs/Name" the code shows
    std::vector<std::string> fonts;         // file names under Fonts/
    std::vector<std::string> files;         // other files under the assets folder
};

int CheckAssets(const AssetCheckInput& input);

}  // namespace App
