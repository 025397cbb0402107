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

// A font name is a file and, for the CJK collections, the face of one writing tradition:
// "cjk" and "cjk-bold" are Japanese; "cjk-kr", "cjk-sc", "cjk-tc" (and their "-bold") Korean,
// Simplified and Traditional Chinese. "latin" and "latin-bold" are the Latin files under a name
// that a language change leaves alone (digits that stay Latin in every language).
struct FontChoice {
    const char* file = nullptr;
    const char* region = nullptr;  // face family suffix inside a collection, else null
};

// An unknown name gives a null file, which Font reports. A null region makes FaceIndex pick face
// 0.
FontChoice FontFile(const std::string& name) {
    if (name == "default" || name == "latin") return {"DejaVuSans.ttf"};
    if (name == "bold" || name == "latin-bold") return {"DejaVuSans-Bold.ttf"};
    static const struct {
        const char* name;
        const char* file;
        const char* region;
    } kCjk[] = {
        {"cjk", "NotoSansCJK-Regular.ttc", "JP"},    {"cjk-bold", "NotoSansCJK-Bold.ttc", "JP"},
        {"cjk-kr", "NotoSansCJK-Regular.ttc", "KR"}, {"cjk-kr-bold", "NotoSansCJK-Bold.ttc", "KR"},
        {"cjk-sc", "NotoSansCJK-Regular.ttc", "SC"}, {"cjk-sc-bold", "NotoSansCJK-Bold.ttc", "SC"},
        {"cjk-tc", "NotoSansCJK-Regular.ttc", "TC"}, {"cjk-tc-bold", "NotoSansCJK-Bold.ttc", "TC"},
    };
    for (const auto& f : kCjk)
        if (name == f.name) return {f.file, f.region};
    return {};
}

// The separators keep the parts apart: without them size 2 with text "4x" and size 24 with text
// "x" would both end in "24x" and share one id.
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

// Applied before a size reaches the font map or a text key, so requests for 600 and 512 pixels
// share one font and one texture, and 0 becomes 1.
int FontPixels(int requested) { return std::clamp(requested, 1, kMaxFontPixels); }

}  // namespace

// Each lead byte gives the top bits and the number of continuation bytes, which add six bits
// apiece: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9. On failure, out keeps the code
// points decoded before the bad sequence.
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
        // The last continuation byte sits at i + extra, so a sequence cut off by the end of the
        // string is refused before the loop reads past it.
        if (extra > 0 && i + static_cast<std::size_t>(extra) >= n) return false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are malformed.
        static const char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        // For example C0 AF decodes to 0x2F, which is below the 0x80 minimum for two bytes.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

void SdlPlatform::Impl::LogFontProblemOnce(const std::string& key, const std::string& line) {
    if (fontProblemsLogged.insert(key).second) Log(line);
}

std::string SdlPlatform::Impl::FontPath(const char* file) const {
    return opts.assetsDir.empty() ? std::string("Fonts/") + file : opts.assetsDir + "/Fonts/" + file;
}

// Opens each face once per file and remembers the names; a file that does not open leaves an empty
// list, which FaceIndex treats as having no matching face.
const std::vector<std::string>& SdlPlatform::Impl::FaceFamilies(const std::string& path) {
    auto [it, fresh] = faceFamilies.try_emplace(path);
    if (!fresh || !ttfInited) return it->second;
    TTF_Font* first = TTF_OpenFontIndex(path.c_str(), 12, 0);
    const long faces = first ? TTF_FontFaces(first) : 0;
    for (long i = 0; i < faces; ++i) {
        TTF_Font* f = i == 0 ? first : TTF_OpenFontIndex(path.c_str(), 12, i);
        const char* family = f ? TTF_FontFaceFamilyName(f) : nullptr;
        // An unreadable face still takes a place, because the position in this list is the face
        // index later passed to TTF_OpenFontIndex.
        it->second.push_back(family ? family : "");
        if (f && f != first) TTF_CloseFont(f);
    }
    if (first) TTF_CloseFont(first);
    return it->second;
}

int SdlPlatform::Impl::FaceIndex(const std::string& path, const char* region) {
    if (!region) return 0;
    // The face whose family name ends in the region ("Noto Sans CJK KR"), proportional before
    // monospaced ("Noto Sans Mono CJK KR").
    const std::vector<std::string>& families = FaceFamilies(path);
    // The leading space makes the region match as a whole last word.
    const std::string suffix = std::string(" ") + region;
    int found = -1;
    for (std::size_t i = 0; i < families.size(); ++i) {
        const std::string& f = families[i];
        if (f.size() < suffix.size() || f.compare(f.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
        // A later match replaces the held one only while that is monospaced: with "Noto Sans Mono
        // CJK KR" at 3 and "Noto Sans CJK KR" at 8 the result is 8, and in the reverse order the
        // first stays.
        if (found < 0 || families[static_cast<std::size_t>(found)].find("Mono") != std::string::npos)
            found = static_cast<int>(i);
    }
    if (found < 0) {
        LogFontProblemOnce(path + region, "Font " + path + " has no " + region + " face; using its first face");
        return 0;
    }
    return found;
}

// Opens a font once per name and size; the map keeps the handle, so callers must not close it.
// Problems are logged by name rather than size, so a file missing at ten sizes gives one line.
TTF_Font* SdlPlatform::Impl::Font(const std::string& name, int size) {
    auto key = std::make_pair(name, size);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    TTF_Font* font = nullptr;
    const FontChoice choice = FontFile(name);
    if (!ttfInited) {
        LogFontProblemOnce("", "Text unavailable: SDL_ttf is not initialised");
    } else if (!choice.file) {
        LogFontProblemOnce(name, "Unknown font: " + name);
    } else {
        const std::string path = FontPath(choice.file);
        font = TTF_OpenFontIndex(path.c_str(), size, FaceIndex(path, choice.region));
        if (!font) LogFontProblemOnce(name, "Font not loaded: " + path + " (" + TTF_GetError() + ")");
    }
    // Null is stored too, so a font that failed is not looked for on disk again at this size.
    fonts[key] = font;
    return font;
}

// Needs an entry without a texture, or the old one would leak and be counted twice. The text is
// rendered white so that a colour multiplied in at drawing time comes out unchanged.
bool SdlPlatform::Impl::RenderEntry(TextEntry& e) {
    TTF_Font* font = Font(e.font, e.size);
    SDL_Surface* s = font ? TTF_RenderUTF8_Blended(font, e.text.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
    SDL_Texture* t = s ? SDL_CreateTextureFromSurface(renderer, s) : nullptr;
    if (!t) {
        if (font) Log("Text not rendered: \"" + e.text + "\" (" + SDL_GetError() + ")");
        if (s) SDL_FreeSurface(s);
        // Stops RenderText from trying again, and logging again, on each request for this text.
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
    // Scaled copies are keyed by this texture's address, so they must go before it is destroyed.
    ForgetScaled(e.tex);
    SDL_DestroyTexture(e.tex);
    e.tex = nullptr;
    textBytes -= std::min(textBytes, static_cast<std::size_t>(e.w) * e.h * 4);
    --textTextures;
}

// Goes from the oldest text forwards in two degrees: over the pixel limits a text loses its
// texture but keeps its id; over the record limit it is removed entirely, and the same string
// later gets a new id.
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
            // e refers into texts, so the key is built from it before texts.erase destroys it.
            textIds.erase(TextKey(e.font, e.size, e.text));
            // A reverse iterator's base is one element past the one it shows, hence the next().
            // With A, B, C in the list and C as the victim, erase returns the end, and the reverse
            // iterator made from that shows B.
            auto victim = std::next(it).base();
            it = std::make_reverse_iterator(textLru.erase(victim));
            texts.erase(id);
            continue;
        }
        ++it;
    }
}

void SdlPlatform::Impl::FreeAllText() {
    // Also drops the scaled copies of pictures, not just those of texts; those are made again when
    // next asked for.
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
    // Tested before a record is made, so a font that does not load leaves nothing in the cache.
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
    // A new record has lastUse 0 until this point; touching it marks it as used this frame, which
    // keeps EvictTexts from dropping it before it can be drawn.
    m.TouchText(id, e);
    if (!e.tex) return {};
    return TextTexture{id, e.w, e.h};
}

bool SdlPlatform::MeasureText(const TextStyle& style, const std::string& utf8, int& w, int& h) {
    w = h = 0;
    TTF_Font* font = impl_->Font(style.font, FontPixels(style.pixelSize));
    if (!font) return false;
    if (utf8.empty()) {
        // Empty text has no width but still reports the font's line height, so a blank line can be
        // laid out.
        h = TTF_FontHeight(font);
        return true;
    }
    return TTF_SizeUTF8(font, utf8.c_str(), &w, &h) == 0;
}

// True for an empty string if the font loads; false for malformed UTF-8 as well as for a missing
// glyph.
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

std::string SdlPlatform::FontFace(const std::string& font) {
    // The family name does not depend on the size; 24 just selects which cached handle is opened
    // or reused.
    TTF_Font* f = impl_->Font(font, 24);
    const char* family = f ? TTF_FontFaceFamilyName(f) : nullptr;
    return family ? family : "";
}

}  // namespace Eng
