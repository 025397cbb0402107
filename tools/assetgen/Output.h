// Writes generated files under the assets folder and remembers every one for the manifest.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace AssetGen {

class Output {
public:
    explicit Output(std::filesystem::path root) : root_(std::move(root)) {}

    // `rel` is the path under the root without extension, e.g. "Texture/Card/card_face".
    void png(const std::string& rel, cairo_surface_t* s);
    // 16-bit PCM mono at 44.1 kHz; samples are clamped to -1..1.
    void wav(const std::string& rel, const std::vector<float>& samples);

    // "generated.txt": one relative file path a line, sorted.
    void writeManifest();

    bool ok() const { return errors_.empty(); }
    const std::vector<std::string>& errors() const { return errors_; }
    const std::vector<std::string>& files() const { return files_; }
    const std::filesystem::path& root() const { return root_; }

    static constexpr int SAMPLE_RATE = 44100;

private:
    bool prepare(const std::filesystem::path& file);

    std::filesystem::path root_;
    std::vector<std::string> files_;
    std::vector<std::string> errors_;
};

}  // namespace AssetGen
