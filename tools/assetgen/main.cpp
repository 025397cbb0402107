// assetgen: draws every picture and synthesizes every sound of the game into an assets folder
// (Texture/Card, Texture/Stack, Texture/Particle, Texture/UI, Texture/Bg, Texture/bg_thumbnail,
// Sound) and lists what it wrote in generated.txt. Nothing is copied from anywhere.
//
//   assetgen --out <assets folder> [--sheet <contact sheet png>]
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Generators.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    std::string outDir, sheet;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            outDir = argv[++i];
        } else if (std::strcmp(argv[i], "--sheet") == 0 && i + 1 < argc) {
            sheet = argv[++i];
        } else {
            std::fprintf(stderr, "assetgen: unknown argument '%s'\nusage: assetgen --out DIR [--sheet FILE.png]\n",
                         argv[i]);
            return 2;
        }
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: assetgen --out DIR [--sheet FILE.png]\n");
        return 2;
    }

    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec || !std::filesystem::is_directory(outDir)) {
        std::fprintf(stderr, "assetgen: cannot create output folder %s: %s\n", outDir.c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        return 1;
    }

    AssetGen::Output out(outDir);
    AssetGen::cardFronts(out);
    AssetGen::faceCards(out);
    AssetGen::cardBacks(out);
    AssetGen::tableParts(out);
    AssetGen::backdrops(out);
    AssetGen::uiPieces(out);
    AssetGen::sounds(out);
    if (out.ok()) out.writeManifest();
    if (!out.ok()) {
        for (const auto& e : out.errors()) std::fprintf(stderr, "assetgen: %s\n", e.c_str());
        AssetGen::releaseFonts();
        return 1;
    }
    std::printf("assetgen: wrote %zu files to %s\n", out.files().size(), outDir.c_str());

    if (!sheet.empty() && !AssetGen::contactSheet(outDir, sheet)) {
        std::fprintf(stderr, "assetgen: cannot write contact sheet %s\n", sheet.c_str());
        AssetGen::releaseFonts();
        return 1;
    }
    AssetGen::releaseFonts();
    return 0;
}
