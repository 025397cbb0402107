// Table backgrounds bg_1..N: a calm radial gradient with a faint pattern and a fine felt grain
// (the grain also hides gradient banding). Each comes as portrait (bg_N, 1080 x 1920),
// landscape (bg_N_land, 1920 x 1080) and a small portrait preview in Texture/bg_thumbnail.
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Generators.h"
#include "tools/assetgen/Layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace AssetGen {

namespace {

// Pattern drawn in white over the whole w x h picture; `u` is the size of one design unit.
using PatternFn = void (*)(cairo_t*, int w, int h, double u);

// Gives the plain design a callable pattern, although render skips the call when patternAlpha is
// 0.
void noPattern(cairo_t*, int, int, double) {}

void diamondLattice(cairo_t* cr, int w, int h, double u) {
    const double step = 90 * u;
    cairo_set_line_width(cr, 2.0 * u);
    // A line drifts sideways by 0.6 of the height, so starting a full height left of the picture
    // and ending a full height right of it leaves no corner bare. One stroke for the whole path
    // keeps the translucent white from adding up at crossings.
    for (double d = -h; d < w + h; d += step) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + h * 0.6, h);
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d - h * 0.6, h);
    }
    cairo_stroke(cr);
}

void suitDamask(cairo_t* cr, int w, int h, double u) {
    const double step = 120 * u, size = 34 * u;
    for (int row = 0; row * step < h + step; ++row)
        for (int col = 0; col * step < w + step; ++col) {
            double x = col * step + (row % 2) * step / 2 - size / 2, y = row * step - size / 2;
            // The suit changes by two along a row and by one between rows: row 0 runs 1, 3, 1, 3
            // and row 1 runs 2, 4, 2, 4.
            suitPath(cr, 1 + (row + col * 2) % 4, x, y, size);
        }
    cairo_fill(cr);
}

void waveLines(cairo_t* cr, int w, int h, double u) {
    cairo_set_line_width(cr, 2.5 * u);
    for (double y = 0; y < h + 60 * u; y += 46 * u) {
        for (double x = 0; x <= w; x += 6 * u) {
            double yy = y + 12 * u * std::sin(x / (70 * u) + y / (140 * u));
            // Starts a separate line for each y; otherwise the stroke would run back from the
            // right edge to the left.
            if (x == 0)
                cairo_move_to(cr, x, yy);
            else
                cairo_line_to(cr, x, yy);
        }
    }
    cairo_stroke(cr);
}

void starField(cairo_t* cr, int w, int h, double u) {
    // The fixed local seed gives pictures of equal proportions the same stars: 10 columns and 18
    // rows at both 1080 x 1920 and 180 x 320.
    uint32_t seed = 12345;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1 << 24);
    };
    const double cell = 110 * u;
    for (int row = 0; row * cell < h; ++row)
        for (int col = 0; col * cell < w; ++col) {
            // The centre keeps 0.15 of a cell, 16.5 units, from the cell's sides and the radius
            // stays below 14 units, so neighbouring stars cannot touch.
            double x = (col + 0.15 + 0.7 * rnd()) * cell, y = (row + 0.15 + 0.7 * rnd()) * cell;
            double r = (6 + 8 * rnd()) * u;
            starPath(cr, x, y, r, r * 0.42, 5, rnd());
        }
    cairo_fill(cr);
}

void pinstripes(cairo_t* cr, int w, int h, double u) {
    cairo_set_line_width(cr, 1.5 * u);
    for (double d = -h; d < w; d += 22 * u) {
        cairo_move_to(cr, d, h);
        cairo_line_to(cr, d + h, 0);
    }
    cairo_stroke(cr);
}

struct Design {
    const char* centre;
    const char* edge;
    PatternFn pattern;
    double patternAlpha;
    double grain;  // felt grain amplitude in 8-bit levels
};

// The position sets the file number, so reordering entries changes which picture a number names.
const Design DESIGNS[BACKDROPS] = {
    {"#2f8a55", "#123d25", noPattern, 0.0, 3.0},        // green felt
    {"#2e64a8", "#112649", diamondLattice, 0.05, 2.0},  // royal blue
    {"#93303f", "#3a0f17", suitDamask, 0.05, 2.0},      // burgundy
    {"#23898a", "#0b3537", waveLines, 0.05, 2.0},       // teal
    {"#60459a", "#21143d", starField, 0.06, 2.0},       // violet
    {"#515c6b", "#1a1f26", pinstripes, 0.045, 2.0},     // slate
};

uint32_t hash(uint32_t x, uint32_t y) {
    uint32_t h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

Surface render(const Design& d, int w, int h) {
    auto s = newSurface(w, h);
    auto c = newContext(s);
    cairo_t* cr = c.get();
    // Lengths follow the shorter side: u is 1 for both full sizes and 1/6 for the 180 x 320
    // preview.
    const double u = std::min(w, h) / 1080.0;
    const Rgb a = hex(d.centre), b = hex(d.edge);
    // At 1080 x 1920 the radius is about 1366 and the farthest corner about 1238 away, so the
    // gradient still changes there instead of ending in a flat rim.
    const double cx = w / 2.0, cy = h * 0.42, r = std::hypot(w, h) * 0.62;
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    const Rgb m = mix(a, b, 0.45);
    cairo_pattern_add_color_stop_rgb(g, 0.55, m.r, m.g, m.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    if (d.patternAlpha > 0) {
        cairo_set_source_rgba(cr, 1, 1, 1, d.patternAlpha);
        d.pattern(cr, w, h, u);
    }
    // Felt grain: fine per-pixel noise, slightly correlated along rows like woven fibres.
    cairo_surface_flush(s.get());
    unsigned char* px = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    for (int y = 0; y < h; ++y) {
        // The stride counts bytes and may exceed 4 * w, so the row is found before the cast to
        // pixels.
        auto* row = reinterpret_cast<uint32_t*>(px + y * stride);
        double prev = 0;
        for (int x = 0; x < w; ++x) {
            double n = (hash(x, y) & 0xffff) / 32767.5 - 1.0;
            // The weights add up to 1, so prev stays within -1..1 and delta within the grain
            // amplitude, for example -3..3 for the felt.
            prev = 0.6 * n + 0.4 * prev;
            int delta = static_cast<int>(std::lround(prev * d.grain));
            uint32_t p = row[x];
            auto ch = [&](int shift) {
                int v = static_cast<int>((p >> shift) & 0xff) + delta;
                return static_cast<uint32_t>(std::clamp(v, 0, 255)) << shift;
            };
            // One delta for all three channels changes brightness rather than hue, and clamping
            // stops a channel from spilling into its neighbour. The picture is opaque, so
            // premultiplied and plain colour values are the same here.
            row[x] = 0xff000000u | ch(16) | ch(8) | ch(0);
        }
    }
    cairo_surface_mark_dirty(s.get());
    return s;
}

}  // namespace

void backdrops(Output& out) {
    for (int i = 0; i < BACKDROPS; ++i) {
        const std::string name = "bg_" + std::to_string(i + 1);
        out.png("Texture/Bg/" + name, render(DESIGNS[i], 1080, 1920).get());
        out.png("Texture/Bg/" + name + "_land", render(DESIGNS[i], 1920, 1080).get());
        // Rendered at its own size rather than scaled down, so the grain stays one pixel fine.
        out.png("Texture/bg_thumbnail/" + name, render(DESIGNS[i], 180, 320).get());
    }
}

}  // namespace AssetGen
