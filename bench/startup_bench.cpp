// Start-up and frame cost of the SDL backend.
//  - StartupToFirstFrame: from creating the platform to its first presented frame (a loading
//    screen: a full-frame picture and a line of text), headless and, when a display exists,
//    windowed. The game's whole start-up budget to the first frame is 150 ms.
//  - SoftwareFrame: one headless 720x1280 frame of 100 textured quads (cards), optionally with
//    text lines and a few rotated cards, on the software renderer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/sdl/SdlPlatform.h"

namespace {

std::string BenchDir() {
    auto dir = std::filesystem::temp_directory_path() / "sol_startup_bench";
    std::filesystem::create_directories(dir);
    return dir.string();
}

// A picture of w x h in a simple gradient, written once per process; `corners` leaves its corners
// transparent as on a card with rounded corners.
std::string Picture(const std::string& name, int w, int h, bool corners = false) {
    std::string path = BenchDir() + "/" + name + ".png";
    if (std::filesystem::exists(path)) return path;
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<unsigned char>(x * 255 / w);
            p[1] = static_cast<unsigned char>(y * 255 / h);
            p[2] = 128;
            bool corner = corners && (x < 6 || x >= w - 6) && (y < 6 || y >= h - 6);
            p[3] = corner ? 0 : 255;
        }
    Eng::WritePngRgba(path, px, w, h);
    return path;
}

bool HaveDisplay() {
    const char* drv = std::getenv("SDL_VIDEODRIVER");
    if (drv && (std::string(drv) == "dummy" || std::string(drv) == "offscreen")) return false;
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

Eng::SdlPlatform::Options BaseOptions(bool headless) {
    Eng::SdlPlatform::Options o;
    o.headless = headless;
    o.assetsDir = SOL_ASSETS_DIR;
    o.vsync = false;
    return o;
}

void StartupToFirstFrame(benchmark::State& state) {
    bool headless = state.range(0) == 1;
    if (!headless && !HaveDisplay()) {
        state.SkipWithError("no display");
        return;
    }
    std::string background = Picture("background", 720, 1280);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        auto p = Eng::SdlPlatform::Create(BaseOptions(headless));
        if (!p) {
            state.SkipWithError("platform not created");
            return;
        }
        Eng::DrawItem bg;
        bg.texture = p->LoadTexture(background);
        bg.dst = {0, 0, 720, 1280};
        Eng::TextTexture t = p->RenderText({"default", 36}, "Loading 0%");
        Eng::DrawItem text;
        text.texture = t.texture;
        text.dst = {260, 900, static_cast<float>(t.width), static_cast<float>(t.height)};
        p->Present({bg, text}, {0, 0, 0, 1});
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        p.reset();
    }
}
BENCHMARK(StartupToFirstFrame)->ArgName("headless")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void SoftwareFrame(benchmark::State& state) {
    // 2x: pictures made at twice the size they are drawn at, as the asset generator makes them,
    // so every quad is scaled; 1x: pictures at their drawn size.
    int k = state.range(0) == 1 ? 2 : 1;
    bool extras = state.range(1) == 1;
    auto p = Eng::SdlPlatform::Create(BaseOptions(true));
    if (!p) {
        state.SkipWithError("platform not created");
        return;
    }
    std::string sfx = "_" + std::to_string(k) + "x";
    Eng::TextureId table = p->LoadTexture(Picture("table" + sfx, k == 2 ? 1080 : 720, k == 2 ? 1920 : 1280));
    Eng::TextureId face = p->LoadTexture(Picture("face" + sfx, 96 * k, 134 * k, true));
    Eng::TextureId rank = p->LoadTexture(Picture("rank" + sfx, 30 * k, 36 * k, true));
    Eng::TextureId suit = p->LoadTexture(Picture("suit" + sfx, 48 * k, 48 * k, true));
    std::vector<Eng::DrawItem> items;
    auto add = [&](Eng::TextureId tex, float x, float y, float w, float h, Eng::Color c = {}) {
        Eng::DrawItem d;
        d.texture = tex;
        d.dst = {x, y, w, h};
        d.color = c;
        items.push_back(d);
        return &items.back();
    };
    add(table, 0, 0, 720, 1280);
    // 33 cards of three quads each: the face, a tinted rank glyph and a tinted suit emblem.
    for (int i = 0; i < 33; ++i) {
        float x = static_cast<float>(4 + (i % 7) * 102), y = static_cast<float>(300 + (i / 7) * 60);
        Eng::DrawItem* f = add(face, x, y, 96, 134);
        if (extras && i % 11 == 0) {
            f->rotation = 12;
            f->pivotX = x + 48;
            f->pivotY = y + 67;
        }
        add(rank, x + 4, y + 4, 30, 36, {0.8f, 0.1f, 0.1f, 1});
        add(suit, x + 44, y + 80, 48, 48, {0.8f, 0.1f, 0.1f, 1});
    }
    if (extras) {
        for (int i = 0; i < 10; ++i) {
            Eng::TextTexture t = p->RenderText({"default", 28}, "Score " + std::to_string(i * 125));
            add(t.texture, 20, static_cast<float>(20 + i * 34), static_cast<float>(t.width), static_cast<float>(t.height),
                {1, 1, 0.6f, 1});
        }
    }
    for (auto _ : state) p->Present(items, {0, 0.3f, 0.1f, 1});
    state.counters["quads"] = static_cast<double>(items.size());
}
BENCHMARK(SoftwareFrame)->ArgNames({"picture_2x", "text_and_rotation"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
