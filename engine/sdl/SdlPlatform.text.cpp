// Fonts and the text texture cache of Eng::SdlPlatform.
#include <algorithm>

#include "engine/sdl/SdlPlatformImpl.h"

namespace Eng {

namespace {

// Limits of the text cache. Texts drawn in the current frame are never dropped, so a screen full
// of text may exceed them for a while.
constexpr int kMaxTextTextures = 512;
constexpr std::size_t kMaxTextBytes = 32u << 20;
// Records of dropped texts (a few dozen bytes each) are kept so their ids stay drawable.
constexpr std::size_t kMaxTextRecords = 4096;
constexpr int kMaxFontPixels = 512;

const char* FontFile(const std::string& name) {
    if (name == "default") return "DejaVuSans.ttf";
    if (name == "bold") return "DejaVuSans-Bold.ttf";
    if (name == "cjk") return "NotoSansCJK-Regular.ttc";
    if (name == "cjk-bold") return "NotoSansCJK-Bold.ttc";
    return nullptr;
}

std::string TextKey(const std::string& font, int size, const std::string& text) {
    std::string key;
    key.reserve(font.size() + text.size() + 8);
    key += font;
    key += '\x1f';
    key += std::to_string(size);
    key += '\x1f';
    key += text;
    return key;
}

int FontPixels(int requested) { return std::clamp(requested, 1, kMaxFontPixels); }

}  // namespace

bool DecodeUtf8(const std::string& s, std::u32string& out) {
    out.clear();
    std::size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int extra;
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else return false;
        if (extra > 0 && i + static_cast<std::size_t>(extra) >= n) return false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are malformed.
        static const char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

void SdlPlatform::Impl::LogFontProblemOnce(const std::string& key, const std::string& line) {
    if (fontProblemsLogged.insert(key).second) Log(line);
}

TTF_Font* SdlPlatform::Impl::Font(const std::string& name, int size) {
    auto key = std::make_pair(name, size);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    TTF_Font* font = nullptr;
    const char* file = FontFile(name);
    if (!ttfInited) {
        LogFontProblemOnce("", "Text unavailable: SDL_ttf is not initialised");
    } else if (!file) {
        LogFontProblemOnce(name, "Unknown font: " + name);
    } else {
        std::string path = opts.assetsDir.empty() ? std::string("Fonts/") + file : opts.assetsDir + "/Fonts/" + file;
        font = TTF_OpenFont(path.c_str(), size);
        if (!font) LogFontProblemOnce(name, "Font not loaded: " + path + " (" + TTF_GetError() + ")");
    }
    fonts[key] = font;
    return font;
}

bool SdlPlatform::Impl::RenderEntry(TextEntry& e) {
    TTF_Font* font = Font(e.font, e.size);
    SDL_Surface* s = font ? TTF_RenderUTF8_Blended(font, e.text.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
    SDL_Texture* t = s ? SDL_CreateTextureFromSurface(renderer, s) : nullptr;
    if (!t) {
        if (font) Log("Text not rendered: \"" + e.text + "\" (" + SDL_GetError() + ")");
        if (s) SDL_FreeSurface(s);
        e.failed = true;
        return false;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    e.tex = t;
    e.w = s->w;
    e.h = s->h;
    SDL_FreeSurface(s);
    textBytes += static_cast<std::size_t>(e.w) * e.h * 4;
    ++textTextures;
    return true;
}

void SdlPlatform::Impl::TouchText(TextureId id, TextEntry& e) {
    e.lastUse = frameCounter;
    if (e.lru != textLru.begin()) textLru.splice(textLru.begin(), textLru, e.lru);
}

void SdlPlatform::Impl::DropTextPixels(TextEntry& e) {
    if (!e.tex) return;
    ForgetScaled(e.tex);
    SDL_DestroyTexture(e.tex);
    e.tex = nullptr;
    textBytes -= std::min(textBytes, static_cast<std::size_t>(e.w) * e.h * 4);
    --textTextures;
}

void SdlPlatform::Impl::EvictTexts() {
    if (textTextures <= kMaxTextTextures && textBytes <= kMaxTextBytes && texts.size() <= kMaxTextRecords) return;
    for (auto it = textLru.rbegin(); it != textLru.rend();) {
        bool overPixels = textTextures > kMaxTextTextures || textBytes > kMaxTextBytes;
        bool overRecords = texts.size() > kMaxTextRecords;
        if (!overPixels && !overRecords) break;
        TextureId id = *it;
        TextEntry& e = texts.at(id);
        if (e.lastUse >= frameCounter) break;  // everything further on is in use this frame
        if (overPixels) DropTextPixels(e);
        if (overRecords) {
            DropTextPixels(e);
            textIds.erase(TextKey(e.font, e.size, e.text));
            auto victim = std::next(it).base();
            it = std::make_reverse_iterator(textLru.erase(victim));
            texts.erase(id);
            continue;
        }
        ++it;
    }
}

void SdlPlatform::Impl::FreeAllText() {
    FreeAllScaled();
    for (auto& [id, e] : texts)
        if (e.tex) SDL_DestroyTexture(e.tex);
    texts.clear();
    textIds.clear();
    textLru.clear();
    textBytes = 0;
    textTextures = 0;
}

TextTexture SdlPlatform::RenderText(const TextStyle& style, const std::string& utf8) {
    Impl& m = *impl_;
    if (utf8.empty()) return {};
    int size = FontPixels(style.pixelSize);
    if (!m.Font(style.font, size)) return {};
    std::string key = TextKey(style.font, size, utf8);
    TextureId id;
    if (auto it = m.textIds.find(key); it != m.textIds.end()) {
        id = it->second;
    } else {
        id = m.nextId++;
        Impl::TextEntry& e = m.texts[id];
        e.font = style.font;
        e.size = size;
        e.text = utf8;
        m.textLru.push_front(id);
        e.lru = m.textLru.begin();
        m.textIds.emplace(std::move(key), id);
    }
    Impl::TextEntry& e = m.texts.at(id);
    if (!e.tex && !e.failed) m.RenderEntry(e);
    m.TouchText(id, e);
    if (!e.tex) return {};
    return TextTexture{id, e.w, e.h};
}

bool SdlPlatform::MeasureText(const TextStyle& style, const std::string& utf8, int& w, int& h) {
    w = h = 0;
    TTF_Font* font = impl_->Font(style.font, FontPixels(style.pixelSize));
    if (!font) return false;
    if (utf8.empty()) {
        h = TTF_FontHeight(font);
        return true;
    }
    return TTF_SizeUTF8(font, utf8.c_str(), &w, &h) == 0;
}

bool SdlPlatform::FontHasGlyphs(const TextStyle& style, const std::string& utf8) {
    TTF_Font* font = impl_->Font(style.font, FontPixels(style.pixelSize));
    if (!font) return false;
    std::u32string cps;
    if (!DecodeUtf8(utf8, cps)) return false;
    for (char32_t cp : cps) {
        if (cp < 0x20 || cp == 0x7F) continue;  // control characters draw nothing in any font
        if (TTF_GlyphIsProvided32(font, cp) == 0) return false;
    }
    return true;
}

int SdlPlatform::CachedTextTextures() const { return impl_->textTextures; }

}  // namespace Eng
