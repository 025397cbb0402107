/*
 * Encodes a cairo ARGB32 surface as an 8-bit PNG, using zlib for compression and checksums.
 * writePng drops the alpha channel if no pixel needs it, turns each row into plain colour bytes,
 * filters it against its neighbours, compresses all rows as one block and writes that between the
 * header and end chunks. On failure it returns false and puts the reason in error.
 */
#include "tools/assetgen/PngWriter.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace AssetGen {

namespace {

// PNG wants the high byte first, the reverse of the WAV fields.
void put32(std::vector<unsigned char>& v, uint32_t x) {
    v.push_back(x >> 24);
    v.push_back((x >> 16) & 0xff);
    v.push_back((x >> 8) & 0xff);
    v.push_back(x & 0xff);
}

// The length counts the data alone, while the checksum covers the type and the data.
void chunk(std::ofstream& f, const char* type, const std::vector<unsigned char>& data) {
    std::vector<unsigned char> head;
    put32(head, static_cast<uint32_t>(data.size()));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    // Skipped for an empty chunk such as IEND: its data pointer may be null, and zlib answers a
    // null buffer with the starting checksum, losing the type's part.
    if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    std::vector<unsigned char> tail;
    put32(tail, static_cast<uint32_t>(crc));
    f.write(reinterpret_cast<const char*>(head.data()), 8);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    f.write(reinterpret_cast<const char*>(tail.data()), 4);
}

// Picks whichever of left (a), above (b) and upper left (c) is nearest to a + b - c. With 50, 60
// and 50 the estimate is 60, so b wins. Ties must go to a, then b, as decoders repeat the same
// choice.
int paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

}  // namespace

bool writePng(cairo_surface_t* s, const std::string& path, std::string& error) {
    // Finishes pending drawing before the pixels are read directly.
    cairo_surface_flush(s);
    if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
        error = "not an ARGB32 picture";
        return false;
    }
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);

    // A single pixel with alpha below 255 settles the question and ends both loops.
    bool opaque = true;
    for (int y = 0; y < h && opaque; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x)
            if ((row[x] >> 24) != 0xff) {
                opaque = false;
                break;
            }
    }
    const int bpp = opaque ? 3 : 4;
    const bool large = static_cast<long>(w) * h > 1000000;
    const size_t rowBytes = static_cast<size_t>(w) * bpp;

    // Un-premultiplied rows, then one filter per row chosen by the smallest sum of residuals.
    std::vector<unsigned char> prev(rowBytes, 0), cur(rowBytes), raw;
    raw.reserve((rowBytes + 1) * h);
    std::vector<unsigned char> cand[5];
    for (auto& c : cand) c.resize(rowBytes);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            unsigned a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Cairo stores colours multiplied by alpha, PNG does not. Adding a / 2 rounds to
            // nearest: alpha 128 with red 64 gives 16384 / 128 = 128. Alpha 0 is left out to avoid
            // dividing by zero, 255 because nothing would change.
            if (a != 0 && a != 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            unsigned char* o = &cur[static_cast<size_t>(x) * bpp];
            o[0] = static_cast<unsigned char>(r);
            o[1] = static_cast<unsigned char>(g);
            o[2] = static_cast<unsigned char>(b);
            if (bpp == 4) o[3] = static_cast<unsigned char>(a);
        }
        // Filters 0..4: none, sub, up, average, paeth; one plain loop each so they vectorise.
        const size_t n = rowBytes, b = static_cast<size_t>(bpp);
        for (size_t i = 0; i < n; ++i) cand[0][i] = cur[i];
        // The byte bpp back is the same channel of the pixel to the left, or 0 at the row's start.
        // Differences wrap modulo 256, which the decoder undoes by adding.
        for (size_t i = 0; i < n; ++i) cand[1][i] = static_cast<unsigned char>(cur[i] - (i >= b ? cur[i - b] : 0));
        for (size_t i = 0; i < n; ++i) cand[2][i] = static_cast<unsigned char>(cur[i] - prev[i]);
        for (size_t i = 0; i < n; ++i)
            cand[3][i] = static_cast<unsigned char>(cur[i] - (((i >= b ? cur[i - b] : 0) + prev[i]) >> 1));
        // Paeth costs as much as the rest together; grainy backdrops gain nothing from it.
        const int filters = large ? 4 : 5;
        if (!large)
            for (size_t i = 0; i < n; ++i)
                cand[4][i] = static_cast<unsigned char>(
                    cur[i] - paeth(i >= b ? cur[i - b] : 0, prev[i], i >= b ? prev[i - b] : 0));
        int best = 0;
        long bestCost = -1;
        for (int f = 0; f < filters; ++f) {
            long cost = 0;
            for (size_t i = 0; i < n; ++i) {
                // Read as signed, so a wrapped 255 counts as a small step of -1 with cost 1, not
                // as 255.
                const int v = static_cast<signed char>(cand[f][i]);
                cost += v < 0 ? -v : v;
            }
            // Strictly smaller, so on a tie the lower filter number stays.
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                best = f;
            }
        }
        // Every row starts with the number of its filter, which is why raw reserves rowBytes + 1
        // per row.
        raw.push_back(static_cast<unsigned char>(best));
        raw.insert(raw.end(), cand[best].begin(), cand[best].end());
        // The next row is predicted from these unfiltered bytes. Swapping saves a copy, and the
        // old contents of cur are fully overwritten.
        prev.swap(cur);
    }

    uLongf zsize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> z(zsize);
    // zsize goes in as the buffer's capacity and comes back as the bytes used, so z is trimmed
    // below. Level 1 favours speed over size.
    if (compress2(z.data(), &zsize, raw.data(), static_cast<uLong>(raw.size()), 1) != Z_OK) {
        error = "compression failed";
        return false;
    }
    z.resize(zsize);

    // Opened after compression has succeeded, so the earlier failures leave an existing file
    // untouched.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        error = "cannot open for writing";
        return false;
    }
    static const unsigned char SIG[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    f.write(reinterpret_cast<const char*>(SIG), 8);
    std::vector<unsigned char> ihdr;
    put32(ihdr, static_cast<uint32_t>(w));
    put32(ihdr, static_cast<uint32_t>(h));
    ihdr.push_back(8);                    // bit depth
    // Must agree with bpp, or the reader would split the rows at the wrong places.
    ihdr.push_back(opaque ? 2 : 6);       // RGB or RGBA
    ihdr.push_back(0);                    // deflate
    ihdr.push_back(0);                    // adaptive filtering
    ihdr.push_back(0);                    // no interlace
    chunk(f, "IHDR", ihdr);
    chunk(f, "IDAT", z);
    chunk(f, "IEND", {});
    f.close();
    if (!f) {
        error = "write failed";
        return false;
    }
    return true;
}

}  // namespace AssetGen
