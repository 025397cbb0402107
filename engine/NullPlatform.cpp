/*
 * Keeps in memory what a real platform would show, play or time. Pushed events wait until
 * PollEvents hands them over, and the clock moves only through SleepSeconds, directly or from a
 * WaitEvents that nothing cut short. File textures and rendered text take ids from one counter and
 * share one size table, so TextureSize and FreeTexture treat them alike; ids start at 1, leaving 0
 * for failure.
 */
#include "engine/NullPlatform.h"

#include <cstdio>
#include <algorithm>
#include <fstream>

namespace Eng {

namespace {
// Characters (code points) of a UTF-8 string; invalid bytes count as one each.
int CodePoints(const std::string& s) {
    int n = 0;
    for (unsigned char ch : s)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}

bool HasCjk(const std::string& s) {
    // Any code point from U+2E80 upward (CJK, kana, hangul, fullwidth forms) needs a CJK font.
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char ch = static_cast<unsigned char>(s[i]);
        // Shorter sequences reach only U+07FF, below the limit.
        if (ch >= 0xE0) {
            unsigned cp = 0;
            if (ch >= 0xF0) return true;
            // E4 B8 AD gives 0x4000 + 0xE00 + 0x2D = U+4E2D. A sequence cut off at the end leaves
            // cp at 0 and does not match.
            if (i + 2 < s.size()) cp = ((ch & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            if (cp >= 0x2E80) return true;
        }
    }
    return false;
}
}  // namespace

NullPlatform::NullPlatform() = default;
NullPlatform::NullPlatform(ScreenMetrics m) : metrics_(m) {}

void NullPlatform::PollEvents(std::vector<PlatformEvent>& out) {
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

void NullPlatform::SetFrameSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    metrics_.width = width;
    metrics_.height = height;
    metrics_.safeArea = RectF{0, 0, static_cast<float>(width), static_cast<float>(height)};
}

void NullPlatform::Present(const std::vector<DrawItem>& items, Color) {
    lastFrame_ = items;
    ++presents_;
}

bool NullPlatform::SaveScreenshot(const std::string&) { return false; }

TextureId NullPlatform::LoadTexture(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        Log("NullPlatform: cannot open texture " + path);
        return 0;
    }
    unsigned char hdr[24] = {};
    f.read(reinterpret_cast<char*>(hdr), sizeof hdr);
    int w = 64, h = 64;
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // In a PNG the signature is followed by the header chunk's length and type, which puts width
    // at byte 16 and height at byte 20, both big-endian.
    if (f.gcount() == 24 && std::equal(kSig, kSig + 8, hdr)) {
        w = (hdr[16] << 24) | (hdr[17] << 16) | (hdr[18] << 8) | hdr[19];
        h = (hdr[20] << 24) | (hdr[21] << 16) | (hdr[22] << 8) | hdr[23];
        if (w <= 0 || h <= 0 || w > 65536 || h > 65536) w = h = 64;
    }
    TextureId id = nextTexture_++;
    textures_[id] = {w, h};
    return id;
}

void NullPlatform::TextureSize(TextureId id, int& w, int& h) const {
    auto it = textures_.find(id);
    if (it == textures_.end()) {
        w = h = 0;
        return;
    }
    w = it->second.first;
    h = it->second.second;
}

void NullPlatform::FreeTexture(TextureId id) { textures_.erase(id); }

bool NullPlatform::MeasureText(const TextStyle& style, const std::string& utf8, int& w, int& h) {
    const int px = style.pixelSize > 0 ? style.pixelSize : 1;
    // Adding 0.5 rounds to the nearest pixel: 10 characters at 20 pixels measure 110 by 24.
    w = static_cast<int>(CodePoints(utf8) * px * 0.55f + 0.5f);
    h = static_cast<int>(px * 1.2f + 0.5f);
    return true;
}

TextTexture NullPlatform::RenderText(const TextStyle& style, const std::string& utf8) {
    TextTexture t;
    // Empty text uses up no id and adds no table entry.
    if (utf8.empty()) return t;
    MeasureText(style, utf8, t.width, t.height);
    t.texture = nextTexture_++;
    textures_[t.texture] = {t.width, t.height};
    return t;
}

bool NullPlatform::FontHasGlyphs(const TextStyle& style, const std::string& utf8) {
    // rfind from position 0 is a prefix test.
    if (style.font.rfind("cjk", 0) == 0) return true;
    return !HasCjk(utf8);
}

SoundId NullPlatform::LoadSound(const std::string& wavPath) {
    std::ifstream f(wavPath, std::ios::binary);
    if (!f) {
        Log("NullPlatform: cannot open sound " + wavPath);
        return 0;
    }
    return nextSound_++;
}

std::vector<std::string> NullPlatform::LogLines() const {
    std::lock_guard lock(logMu_);
    return logLines_;
}

void NullPlatform::Log(const std::string& line) {
    std::lock_guard lock(logMu_);
    logLines_.push_back(line);
    // Drops the oldest 5000 lines in one go, so the costly shift at the front is rare.
    if (logLines_.size() > 10000) logLines_.erase(logLines_.begin(), logLines_.begin() + 5000);
    if (echo_) {
        std::fputs(line.c_str(), stderr);
        std::fputc('\n', stderr);
    }
}

void NullPlatform::WaitEvents(double s) {
    ++waits_;
    // The flag is used up here: several Wake() calls before a wait end just that one.
    const bool woken = woken_;
    woken_ = false;
    if (woken || !pending_.empty()) return;
    SleepSeconds(s);
}

}  // namespace Eng
