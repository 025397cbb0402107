#pragma once
// `solitaire --check-assets`: resolves every template, clip, picture, sound, font and text key that
// the code and the templates refer to, after the game has started as it would for a player.
// Prints a line per template and clip the code names ("checked: ..."), one per problem
// ("missing: ..."; a template or clip file that neither the code nor a template names is one
// too, as the code's table has lost it) and a closing count; returns the number of problems.
#include <string>
#include <vector>

namespace App {

struct AssetCheckInput {
    std::vector<std::string> codeSprites;   // resource paths the code loads by name
    std::vector<std::string> codeClips;     // clip names the code plays (its clip table)
    std::vector<std::string> codeSounds;    // resource paths of sounds ("Sound/name")
    std::vector<std::string> codeTextKeys;  // localization keys the code looks up
    std::vector<std::string> codeTemplates; // "Prefabs/Name" the code builds (its template table)
    std::vector<std::string> fonts;         // file names under Fonts/
    std::vector<std::string> files;         // other files under the assets folder
    std::vector<std::string> localConfigKeys;  // keys the local ad defaults ("Text/default_and") must hold
};

int CheckAssets(const AssetCheckInput& input);

}  // namespace App
