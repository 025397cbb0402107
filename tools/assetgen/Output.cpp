/*
 * Saves pictures, sounds and a list of them below one root folder. The png and wav calls share a
 * pattern: create the folder, write the file, then record either its relative path or an error, so
 * one failure does not stop the rest. writeManifest prints the paths recorded so far and therefore
 * belongs after the last asset.
 */
#include "tools/assetgen/Output.h"

#include "tools/assetgen/PngWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace AssetGen {

bool Output::prepare(const std::filesystem::path& file) {
    // The error code is tested rather than the return value, which is also false when the folder
    // already exists.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        errors_.push_back("cannot create folder " + file.parent_path().string() + ": " + ec.message());
        return false;
    }
    return true;
}

void Output::png(const std::string& rel, cairo_surface_t* s) {
    auto file = root_ / (rel + ".png");
    if (!prepare(file)) return;
    std::string error;
    if (!writePng(s, file.string(), error)) {
        errors_.push_back("cannot write " + file.string() + ": " + error);
        return;
    }
    files_.push_back(rel + ".png");
}

namespace {
// WAV stores numbers low byte first, so the bytes are split by hand, whatever the machine's own
// order.
void put16(std::ofstream& f, uint16_t v) {
    char b[2] = {char(v & 0xff), char(v >> 8)};
    f.write(b, 2);
}
void put32(std::ofstream& f, uint32_t v) {
    char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char(v >> 24)};
    f.write(b, 4);
}
}  // namespace

void Output::wav(const std::string& rel, const std::vector<float>& samples) {
    auto file = root_ / (rel + ".wav");
    if (!prepare(file)) return;
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    // Counts what follows this field: 36 bytes of headers plus the samples. One second is 44100
    // samples, 88200 data bytes, and gives 88236.
    put32(f, 36 + dataBytes);
    f.write("WAVEfmt ", 8);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, 1);  // mono
    put32(f, SAMPLE_RATE);
    put32(f, SAMPLE_RATE * 2);
    put16(f, 2);
    put16(f, 16);
    f.write("data", 4);
    put32(f, dataBytes);
    std::vector<char> pcm(dataBytes);
    for (size_t i = 0; i < samples.size(); ++i) {
        auto v = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
        pcm[i * 2] = char(v & 0xff);
        pcm[i * 2 + 1] = char((static_cast<uint16_t>(v) >> 8) & 0xff);
    }
    f.write(pcm.data(), static_cast<std::streamsize>(pcm.size()));
    f.close();
    // Checked after close, so a failed open, write or final flush all end here.
    if (!f) {
        errors_.push_back("cannot write " + file.string());
        return;
    }
    files_.push_back(rel + ".wav");
}

void Output::writeManifest() {
    auto file = root_ / "generated.txt";
    if (!prepare(file)) return;
    std::vector<std::string> sorted = files_;
    std::sort(sorted.begin(), sorted.end());
    std::ofstream f(file, std::ios::trunc);
    for (const auto& s : sorted) f << s << '\n';
    f.close();
    if (!f) errors_.push_back("cannot write " + file.string());
}

}  // namespace AssetGen
