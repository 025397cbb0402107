/*
 * Builds the whole file in memory as a byte string. MakePng lays out the raw rows, wraps them in a
 * zlib stream of stored blocks and passes header, pixels and end mark through Chunk, which adds
 * the length and checksum a decoder verifies.
 */
#pragma once
// Writes real PNG files for tests (RGB, uncompressed deflate blocks), so a test can serve pictures
// that decode without shipping any: a vertical gradient between two colours with a light band
// across the middle, like a promotion's artwork.
#include <cstdint>
#include <string>

namespace TestSupport {

namespace png_detail {

// Works bit by bit without a table: 0u - (crc & 1u) is all ones when the low bit is set and zero
// otherwise, so the polynomial is applied only then. The final inversion is left to the caller.
inline std::uint32_t Crc(const std::string& data, std::uint32_t crc = 0xFFFFFFFFu) {
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

inline void Be32(std::string& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xFF));
}

// The length counts the data alone, while the checksum covers the type as well. The type must have
// at least four characters.
inline void Chunk(std::string& out, const char* type, const std::string& data) {
    Be32(out, static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    Be32(out, Crc(body) ^ 0xFFFFFFFFu);
}

}  // namespace png_detail

struct Rgb {
    unsigned char r, g, b;
};

inline std::string MakePng(int w, int h, Rgb top, Rgb bottom) {
    using namespace png_detail;
    std::string raw;
    raw.reserve(static_cast<std::size_t>(h) * (1 + 3 * w));
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);  // no filter
        // A single row has no span to divide by and takes the top colour.
        const float t = h > 1 ? static_cast<float>(y) / static_cast<float>(h - 1) : 0.f;
        // Both bounds are exclusive: with h = 10 only row 5 is in the band.
        const bool band = y > h * 2 / 5 && y < h * 3 / 5;
        for (int x = 0; x < w; ++x) {
            Rgb c{static_cast<unsigned char>(top.r + (bottom.r - top.r) * t), static_cast<unsigned char>(top.g + (bottom.g - top.g) * t),
                  static_cast<unsigned char>(top.b + (bottom.b - top.b) * t)};
            if (band && x > w / 10 && x < w * 9 / 10) c = {250, 246, 234};
            raw.push_back(static_cast<char>(c.r));
            raw.push_back(static_cast<char>(c.g));
            raw.push_back(static_cast<char>(c.b));
        }
    }
    // zlib stream of stored blocks.
    std::string z = "\x78\x01";
    std::size_t off = 0;
    do {
        // A stored block has a 16-bit length, so 70000 raw bytes become blocks of 65535 and 4465.
        // Each starts with the last-block flag, then the length and its complement, low byte
        // first.
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - off);
        const bool last = off + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<char>(n & 0xFF));
        z.push_back(static_cast<char>(n >> 8));
        z.push_back(static_cast<char>(~n & 0xFF));
        z.push_back(static_cast<char>((~n >> 8) & 0xFF));
        z.append(raw, off, n);
        off += n;
    } while (off < raw.size());
    // Adler-32 of the uncompressed bytes, which closes the zlib stream, high byte first unlike the
    // block lengths.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Be32(z, (b << 16) | a);

    std::string out = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    Be32(ihdr, static_cast<std::uint32_t>(w));
    Be32(ihdr, static_cast<std::uint32_t>(h));
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", "");
    return out;
}

}  // namespace TestSupport
