/*
 * Gives the SDL tests their common ground: a folder per test, a windowless platform, and files
 * written from code instead of stored with the tests. A typical test makes a picture in its
 * folder, loads and presents it, then takes a screenshot, which is saved as PNG and read back as
 * RGBA bytes. Failures in the helpers are reported with EXPECT, so the caller carries on and must
 * check a returned platform itself.
 */
#pragma once
// Shared helpers of the SDL backend tests: a headless platform, scratch files, screenshot pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/SdlPlatform.h"

namespace SdlTest {

// Works only inside a running test, whose suite and name form the path. Each call empties the
// folder, so a second call in one test deletes the files made before it.
inline std::filesystem::path ScratchDir() {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "sol_sdl_tests" /
                                (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::unique_ptr<Eng::SdlPlatform> Headless(int w = 160, int h = 120) {
    Eng::SdlPlatform::Options o;
    o.headless = true;
    o.frameWidth = w;
    o.frameHeight = h;
    o.assetsDir = SOL_ASSETS_DIR;
    std::string error;
    auto p = Eng::SdlPlatform::Create(o, &error);
    EXPECT_TRUE(p) << error;
    return p;
}

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

struct Shot {
    std::vector<unsigned char> px;
    int w = 0, h = 0;
    Rgba At(int x, int y) const {
        // Rows follow each other at 4 bytes a pixel: with w = 160, (2, 1) starts at byte (160 + 2)
        // * 4 = 648. Bounds are not checked, so x and y must lie inside the shot.
        const unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
        return Rgba{p[0], p[1], p[2], p[3]};
    }
};

// Screenshots the platform's current frame and reads it back.
inline Shot Screenshot(Eng::SdlPlatform& p, const std::filesystem::path& file) {
    Shot s;
    EXPECT_TRUE(p.SaveScreenshot(file.string()));
    EXPECT_TRUE(Eng::ReadPngRgba(file.string(), s.px, s.w, s.h));
    return s;
}

// A picture of w x h whose pixel colours come from fn(x, y) -> Rgba.
template <class Fn>
std::string MakePng(const std::filesystem::path& file, int w, int h, Fn fn) {
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c = fn(x, y);
            unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<unsigned char>(c.r);
            p[1] = static_cast<unsigned char>(c.g);
            p[2] = static_cast<unsigned char>(c.b);
            p[3] = static_cast<unsigned char>(c.a);
        }
    EXPECT_TRUE(Eng::WritePngRgba(file.string(), px, w, h));
    return file.string();
}

// A short 16-bit mono PCM WAV file of a quiet tone.
inline std::string MakeWav(const std::filesystem::path& file, int samples = 4410) {
    std::ofstream f(file, std::ios::binary);
    auto u32 = [&](unsigned v) { for (int i = 0; i < 4; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&](unsigned v) { for (int i = 0; i < 2; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    const unsigned rate = 22050, bytes = static_cast<unsigned>(samples) * 2;
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36, plus the samples.
    f.write("RIFF", 4); u32(36 + bytes); f.write("WAVE", 4);
    f.write("fmt ", 4); u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    f.write("data", 4); u32(bytes);
    // A square wave with a period of 50 samples, 441 Hz at this rate. The mask turns -800 into its
    // 16-bit two's complement form, 0xFCE0.
    for (int i = 0; i < samples; ++i) u16(static_cast<unsigned>((i % 50 < 25 ? 800 : -800) & 0xFFFF));
    return file.string();
}

inline std::string WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
}

}  // namespace SdlTest
