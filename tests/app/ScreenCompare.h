#pragma once
// Compares a rendered picture with its committed reference. The references are stored at half size
// (2x2 box filter) so that the repository stays small; the render is reduced the same way before
// the comparison. Small per-channel differences and a small share of differing pixels are allowed,
// so that rounding differences between builds do not fail, while a moved or recoloured part does.
#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace TestSupport {

struct RgbaImage {
    int w = 0, h = 0;
    std::vector<unsigned char> px;  // RGBA, row by row
};

// Averages each 2x2 block (rounded); an odd last row or column is dropped.
inline RgbaImage HalfSize(const RgbaImage& in) {
    RgbaImage out;
    out.w = in.w / 2;
    out.h = in.h / 2;
    out.px.resize(static_cast<size_t>(out.w) * out.h * 4);
    for (int y = 0; y < out.h; ++y) {
        const unsigned char* r0 = in.px.data() + static_cast<size_t>(2 * y) * in.w * 4;
        const unsigned char* r1 = r0 + static_cast<size_t>(in.w) * 4;
        unsigned char* o = out.px.data() + static_cast<size_t>(y) * out.w * 4;
        for (int x = 0; x < out.w; ++x) {
            for (int c = 0; c < 4; ++c) {
                int sum = r0[8 * x + c] + r0[8 * x + 4 + c] + r1[8 * x + c] + r1[8 * x + 4 + c];
                o[4 * x + c] = static_cast<unsigned char>((sum + 2) / 4);
            }
        }
    }
    return out;
}

struct ScreenTolerance {
    int channel = 8;          // a pixel differs when one channel differs by more than this
    // Share of differing pixels that still passes: 46 of the 230400 half-size pixels. Moving the
    // options' close button by one pixel makes about 100 differ; the builds here render alike.
    double fraction = 0.0002;
};

struct ScreenDiff {
    bool sizeMismatch = false;
    long differing = 0;
    long total = 0;
    int maxChannel = 0;  // the largest per-channel difference anywhere, within tolerance or not
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // bounding box of the differing pixels, inclusive
    RgbaImage picture;  // the reference faded to grey, the differing pixels in red

    double Share() const { return total ? static_cast<double>(differing) / total : 0.0; }
    bool Passes(const ScreenTolerance& t) const { return !sizeMismatch && Share() <= t.fraction; }
};

inline ScreenDiff CompareScreens(const RgbaImage& render, const RgbaImage& ref, const ScreenTolerance& t) {
    ScreenDiff d;
    if (render.w != ref.w || render.h != ref.h) {
        d.sizeMismatch = true;
        return d;
    }
    d.total = static_cast<long>(ref.w) * ref.h;
    d.x0 = ref.w;
    d.y0 = ref.h;
    d.picture.w = ref.w;
    d.picture.h = ref.h;
    d.picture.px.resize(ref.px.size());
    for (int y = 0; y < ref.h; ++y) {
        for (int x = 0; x < ref.w; ++x) {
            size_t i = (static_cast<size_t>(y) * ref.w + x) * 4;
            int worst = 0;
            for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(render.px[i + c] - ref.px[i + c]));
            d.maxChannel = std::max(d.maxChannel, worst);
            unsigned char* o = &d.picture.px[i];
            if (worst > t.channel) {
                ++d.differing;
                d.x0 = std::min(d.x0, x);
                d.y0 = std::min(d.y0, y);
                d.x1 = std::max(d.x1, x);
                d.y1 = std::max(d.y1, y);
                o[0] = 255, o[1] = 0, o[2] = 0;
            } else {
                int grey = (ref.px[i] * 3 + ref.px[i + 1] * 6 + ref.px[i + 2]) / 10;
                o[0] = o[1] = o[2] = static_cast<unsigned char>(128 + grey / 4);
            }
            o[3] = 255;
        }
    }
    return d;
}

// "956 of 230400 pixels (0.415%) differ, within x 299..334, y 96..130; largest channel difference 20".
inline std::string Describe(const ScreenDiff& d) {
    std::ostringstream s;
    if (d.sizeMismatch) return "the sizes differ";
    s << d.differing << " of " << d.total << " pixels (" << std::setprecision(3) << 100.0 * d.Share()
      << "%) differ";
    if (d.differing) s << ", within x " << d.x0 << ".." << d.x1 << ", y " << d.y0 << ".." << d.y1;
    s << "; largest channel difference " << d.maxChannel;
    return s.str();
}

}  // namespace TestSupport
