/*
 * Shows UTF-8 text as one textured quad per non-empty line. Setters only mark the text dirty; Draw
 * and Place both go through EnsureLines, which calls Rebuild when the text, platform, pixel size
 * or wrap box has changed. Rebuild splits, wraps and renders into lines_, whose textures stay with
 * the Text until FreeLines. Measuring and wrapping happen in pixels, while placement divides by
 * the canvas scale to get back to node units. Texts with a localization key are also listed in a
 * per-context registry, so that RelocalizeAll can resolve them again.
 */
#include "engine/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Node.h"

namespace Eng {

namespace {
// Holds raw pointers, so a Text must leave `keyed` before it dies; SetKey adds and removes entries
// and the destructor removes the last one.
struct TextRegistry {
    Text::KeyResolver resolver;
    std::vector<Text*> keyed;
};

// Null without a current context. With `create` false no registry is made for the asking, so
// callers check the result.
TextRegistry* Registry(bool create) {
    if (!Context::HasCurrent()) return nullptr;
    return create ? &Context::Current().Get<TextRegistry>() : Context::Current().Find<TextRegistry>();
}

// Returns at least one line: "" gives one empty line, and "a\n" gives "a" and "". A carriage
// return before the break is dropped, so "a\r\nb" gives "a" and "b".
std::vector<std::string> SplitLines(const std::string& s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = s.find('\n', start);
        std::string line = s.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(std::move(line));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

// Byte length of the UTF-8 sequence starting with `lead`.
std::size_t SeqLen(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    // A stray continuation byte or invalid lead counts as one byte, so loops stepping by this
    // length always advance.
    return 1;
}
// Whether the text holds characters of a script written without blanks between words (CJK
// ideographs, kana), where a line may break between any two characters.
bool HasIdeographs(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t n = SeqLen(c);
        if (n == 3 && i + 2 < s.size()) {
            // Joins the payload bits of the three bytes: E6 97 A5 gives 0x65E5, inside the first
            // range. Hangul syllables start at 0xAC00, outside all three ranges, so Korean words
            // count as a spaced script.
            const unsigned cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                                (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
            if ((cp >= 0x2E80 && cp < 0xA000) || (cp >= 0xF900 && cp < 0xFB00) || (cp >= 0xFF00 && cp < 0xFFF0))
                return true;
        }
        i += n;
    }
    return false;
}
}  // namespace

Text::Text() { raycastTarget = false; }

// The size is kept at 1 or more because Rebuild divides by it.
Text::Text(std::string utf8, int fontSize) : text_(std::move(utf8)), fontSize_(fontSize > 0 ? fontSize : 1) {
    raycastTarget = false;
}

Text::~Text() {
    if (!key_.empty())
        if (auto* r = Registry(false)) std::erase(r->keyed, this);
    FreeLines();
}

void Text::Invalidate() { dirty_ = true; }

void Text::SetText(std::string utf8) {
    // Dropped even when the text is unchanged; otherwise the next RelocalizeAll would overwrite
    // this literal text with the key's translation.
    if (!key_.empty()) SetKey("");
    if (utf8 == text_) return;
    text_ = std::move(utf8);
    Invalidate();
}

void Text::SetKey(std::string key) {
    TextRegistry* r = Registry(true);
    if (key != key_) {
        if (!key_.empty() && r) std::erase(r->keyed, this);
        key_ = std::move(key);
        // Clearing the key leaves the shown text as it is; SetText relies on that when it compares
        // afterwards.
        if (key_.empty()) return;
        if (r) r->keyed.push_back(this);
    } else if (key_.empty()) {
        return;
    }
    // Also reached when the same key is set again, which resolves it afresh. Without a resolver
    // the key itself is shown.
    std::string resolved = (r && r->resolver) ? r->resolver(key_) : key_;
    if (resolved != text_) {
        text_ = std::move(resolved);
        Invalidate();
    }
}

void Text::SetFont(std::string font) {
    if (font == font_) return;
    font_ = std::move(font);
    Invalidate();
}

void Text::SetFontSize(int size) {
    if (size < 1) size = 1;
    if (size == fontSize_) return;
    fontSize_ = size;
    Invalidate();
}

void Text::SetWrap(bool on) {
    if (on == wrap_) return;
    wrap_ = on;
    Invalidate();
}

// Texts already shown keep their old strings until RelocalizeAll runs.
void Text::SetKeyResolver(KeyResolver resolver) {
    if (auto* r = Registry(true)) r->resolver = std::move(resolver);
}

void Text::RelocalizeAll() {
    TextRegistry* r = Registry(false);
    if (!r || !r->resolver) return;
    // The resolver is outside code and may create, destroy or rekey texts, so the loop runs over a
    // copy. Each pointer is looked up in the live list before it is dereferenced, which skips
    // texts that have left it.
    const std::vector<Text*> copy = r->keyed;
    for (Text* t : copy) {
        if (std::find(r->keyed.begin(), r->keyed.end(), t) == r->keyed.end()) continue;
        std::string s = r->resolver(t->key_);
        if (s != t->text_) {
            // Written directly, since SetText would drop the key.
            t->text_ = std::move(s);
            t->Invalidate();
        }
    }
}

// Only the four names below may be swapped for a fallback; any other font is used as named. The
// sample decides as a whole: Rebuild passes the full text, so all its lines share one font.
TextStyle Text::StyleFor(Platform& p, int pixelSize, const std::string& sample) const {
    TextStyle st;
    st.font = font_;
    st.pixelSize = pixelSize;
    if ((font_ == "default" || font_ == "bold" || font_ == "latin" || font_ == "latin-bold") && !sample.empty() &&
        !p.FontHasGlyphs(st, sample))
        st.font = CjkFallback(font_, sample);
    return st;
}

std::string Text::CjkFallback(const std::string& font, const std::string& utf8) {
    bool hangul = false;
    // Steps byte by byte: continuation bytes never have the high nibble 0xE, so only real
    // three-byte leads get decoded. A single Korean character decides for the whole string, so
    // "bold" with one Hangul syllable gives "cjk-kr-bold".
    for (std::size_t i = 0; i + 2 < utf8.size() && !hangul; ++i) {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(utf8[i + k]); };
        if ((b(0) & 0xF0) != 0xE0) continue;
        const unsigned cp = (b(0) & 0x0Fu) << 12 | (b(1) & 0x3Fu) << 6 | (b(2) & 0x3Fu);
        // Syllables, jamo and compatibility jamo.
        hangul = (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F);
    }
    const bool bold = font.size() >= 4 && font.compare(font.size() - 4, 4, "bold") == 0;
    if (hangul) return bold ? "cjk-kr-bold" : "cjk-kr";
    return bold ? "cjk-bold" : "cjk";
}

void Text::FreeLines() {
    Engine* e = CurrentEngine();
    // Only free through a platform known to be alive.
    Platform* alive = e ? &e->GetPlatform() : nullptr;
    // renderedWith_ may point to a platform that is gone, so it is compared first and used only
    // when it matches the current one. The lines are dropped either way.
    if (renderedWith_ && renderedWith_ == alive)
        for (auto& l : lines_)
            if (l.tex.texture) renderedWith_->FreeTexture(l.tex.texture);
    lines_.clear();
}

// Box sizes are in pixels; zero or less means no limit. The arguments are stored because
// EnsureLines compares against them.
void Text::Rebuild(Platform& p, int pixelSize, float boxWidthPx, float boxHeightPx) {
    // Must run before renderedWith_ changes, as the old textures belong to the old platform.
    FreeLines();
    renderedWith_ = &p;
    renderedPixelSize_ = pixelSize;
    renderedBoxWidth_ = boxWidthPx;
    renderedBoxHeight_ = boxHeightPx;
    dirty_ = false;
    const TextStyle style = StyleFor(p, pixelSize, text_);
    auto width = [&](const std::string& s) {
        int w = 0, h = 0;
        p.MeasureText(style, s, w, h);
        return static_cast<float>(w);
    };

    // Greedy breaks at blanks for one paragraph at a width. A word wider than the line breaks
    // between characters, except that a shrinking text keeps a word of a spaced script whole and
    // scales down instead: a hyphenless break inside "Benachrichtigungen" reads worse than a
    // smaller word.
    auto wrapAt = [&](const std::string& para, float boxW) {
        std::vector<std::string> out;
        std::string cur;
        std::size_t i = 0;
        // Runs of blanks yield empty words, so "a  b" is rejoined with both blanks; blanks at the
        // start of a line vanish because cur is still empty.
        while (i <= para.size()) {
            std::size_t sp = para.find(' ', i);
            if (sp == std::string::npos) sp = para.size();
            std::string word = para.substr(i, sp - i);
            i = sp + 1;
            std::string cand = cur.empty() ? word : cur + " " + word;
            if (width(cand) <= boxW) {
                cur = std::move(cand);
                continue;
            }
            if (!cur.empty()) out.push_back(std::move(cur));
            // A moved-from string has no guaranteed content, so it is emptied explicitly.
            cur.clear();
            if (width(word) <= boxW) {
                cur = std::move(word);
                continue;
            }
            if (shrink_ && !HasIdeographs(word)) {
                out.push_back(std::move(word));
                continue;
            }
            std::size_t j = 0;
            while (j < word.size()) {
                const std::size_t n = SeqLen(static_cast<unsigned char>(word[j]));
                std::string next = cur + word.substr(j, n);
                // A line takes at least one character even if that is wider than the box, so no
                // empty lines arise. The tail stays in cur, where the next word may join it.
                if (!cur.empty() && width(next) > boxW) {
                    out.push_back(std::move(cur));
                    cur = word.substr(j, n);
                } else {
                    cur = std::move(next);
                }
                j += n;
            }
        }
        if (!cur.empty()) out.push_back(std::move(cur));
        return out;
    };

    std::vector<std::string> lines;
    for (std::string& para : SplitLines(text_)) {
        if (!wrap_ || boxWidthPx <= 0 || width(para) <= boxWidthPx) {
            lines.push_back(std::move(para));
            continue;
        }
        std::vector<std::string> wrapped = wrapAt(para, boxWidthPx);
        // Balanced breaks: the narrowest width that needs no more lines, so the last line is not
        // left with a lone word.
        if (wrapped.size() >= 2) {
            // Binary search on the width. hi is always a width known to need no more lines, so the
            // final wrap at hi keeps the count. A 900 px paragraph in a 500 px box takes at least
            // two lines; with two, the search runs between 450 and 500 and gets below 1 px after
            // six halvings.
            float lo = width(para) / static_cast<float>(wrapped.size()), hi = boxWidthPx;
            for (int step = 0; step < 12 && hi - lo > 1; ++step) {
                const float mid = (lo + hi) / 2;
                if (wrapAt(para, mid).size() <= wrapped.size()) hi = mid;
                else lo = mid;
            }
            wrapped = wrapAt(para, hi);
        }
        // A shrinking text wraps only where that leaves it larger than one shrunk line would be.
        if (shrink_ && boxHeightPx > 0) {
            int lw = 0, lh = 0;
            p.MeasureText(style, " ", lw, lh);
            const float lineH = lh > 0 ? static_cast<float>(lh) : pixelSize * 1.2f;
            // lineSpacing is in node units; pixelSize / fontSize_ turns it into pixels. Spacing 3
            // at font size 20 rendered at 40 px is 6 px.
            const float gap = lineSpacing * static_cast<float>(pixelSize) / static_cast<float>(fontSize_);
            float widest = 0;
            for (const auto& l : wrapped) widest = std::max(widest, width(l));
            const float n = static_cast<float>(wrapped.size());
            const float kWrapped = std::min({1.0f, boxWidthPx / widest, boxHeightPx / (n * lineH + (n - 1) * gap)});
            const float kOne = std::min({1.0f, boxWidthPx / width(para), boxHeightPx / lineH});
            if (kOne > kWrapped) {
                lines.push_back(std::move(para));
                continue;
            }
        }
        for (auto& l : wrapped) lines.push_back(std::move(l));
    }

    int blankW = 0, blankH = 0;
    p.MeasureText(style, " ", blankW, blankH);
    if (blankH <= 0) blankH = static_cast<int>(pixelSize * 1.2f);
    lines_.reserve(lines.size());
    for (auto& l : lines) {
        Line line;
        if (!l.empty()) line.tex = p.RenderText(style, l);
        // Empty lines have no texture but take a blank's height, so they still push the following
        // lines down.
        if (line.tex.height <= 0) line.tex.height = blankH;
        line.utf8 = std::move(l);
        lines_.push_back(std::move(line));
    }
}

// The lines of the last Rebuild, so empty before the first one.
std::vector<std::string> Text::DrawnLines() const {
    std::vector<std::string> out;
    out.reserve(lines_.size());
    for (const Line& l : lines_) out.push_back(l.utf8);
    return out;
}

// Size at the unscaled font size with explicit line breaks only; wrapping is ignored. Without an
// engine it is estimated from code points: ten of them at size 20 give 110 x 24.
Vec2 Text::PreferredSize() {
    Engine* e = CurrentEngine();
    float w = 0, h = 0;
    for (const std::string& l : SplitLines(text_)) {
        int lw = 0, lh = 0;
        if (e) {
            Platform& p = e->GetPlatform();
            p.MeasureText(StyleFor(p, fontSize_, l), l.empty() ? " " : l, lw, lh);
            // The blank was measured only for its height.
            if (l.empty()) lw = 0;
        } else {
            int cps = 0;
            for (unsigned char ch : l)
                if ((ch & 0xC0) != 0x80) ++cps;
            lw = static_cast<int>(cps * fontSize_ * 0.55f);
            lh = static_cast<int>(fontSize_ * 1.2f);
        }
        w = std::max(w, static_cast<float>(lw));
        h += static_cast<float>(lh);
    }
    return {w, h};
}

// Brings lines_ up to date for canvas scale `cs`. The box height counts only for wrapped shrinking
// text, the one case where Rebuild reads it, and the half-pixel tolerance keeps tiny layout
// changes from rendering the text again.
void Text::EnsureLines(Platform& p, float cs) {
    const int px = std::max(1, static_cast<int>(std::lround(fontSize_ * cs)));
    const RectF r = GetNode()->LocalRect();
    const float boxPx = wrap_ ? r.w * cs : -1;
    const float boxHPx = wrap_ && shrink_ ? r.h * cs : -1;
    if (dirty_ || renderedWith_ != &p || px != renderedPixelSize_ ||
        (wrap_ && std::fabs(boxPx - renderedBoxWidth_) > 0.5f) ||
        (wrap_ && shrink_ && std::fabs(boxHPx - renderedBoxHeight_) > 0.5f))
        Rebuild(p, px, boxPx, boxHPx);
}

// Reports where Draw puts the text, without drawing. Its arithmetic mirrors Draw's, so the two
// must change together. Text without lines gives a zero-size rect at the node's centre.
Text::Placement Text::Place(Platform& p, float canvasScale) {
    Placement out;
    const float cs = canvasScale > 0 ? canvasScale : 1;
    const RectF r = GetNode()->LocalRect();
    out.rect = {r.x + r.w * 0.5f, r.y + r.h * 0.5f, 0, 0};
    if (text_.empty()) return out;
    EnsureLines(p, cs);
    if (lines_.empty()) return out;
    float maxW = 0, totalH = 0;
    for (auto& l : lines_) {
        maxW = std::max(maxW, l.tex.width / cs);
        totalH += l.tex.height / cs;
        out.lines.push_back(l.utf8);
    }
    totalH += lineSpacing * static_cast<float>(lines_.size() - 1);
    float k = 1;
    // Shrinks only, never enlarges: text 300 wide in a rect of 200 gets 0.67 if its height allows.
    // An empty rect leaves the scale at 1.
    if (shrink_ && maxW > 0 && totalH > 0 && r.w > 0 && r.h > 0) k = std::min({1.0f, r.w / maxW, r.h / totalH});
    // Relies on the enum running row by row from the upper left: value 5 is column 2, row 1, so
    // middle right.
    const int col = static_cast<int>(align_) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(align_) / 3;  // 0 upper, 1 middle, 2 lower
    // y grows upwards. With r.y 0, r.h 100 and a scaled height of 60, a middle row puts the top at
    // 80 and the bottom at 20.
    const float top = row == 0 ? r.y + r.h : (row == 1 ? r.y + r.h * 0.5f + totalH * k * 0.5f : r.y + totalH * k);
    const float w = maxW * k;
    const float x = col == 0 ? r.x : (col == 1 ? r.x + (r.w - w) * 0.5f : r.x + r.w - w);
    out.rect = {x, top - totalH * k, w, totalH * k};
    out.scale = k;
    return out;
}

void Text::Draw(DrawContext& ctx) {
    if (text_.empty() || !ctx.platform) return;
    const Color color = EffectiveColor();
    // Leaves before EnsureLines, so a fully transparent text costs no rendering.
    if (color.a <= 0) return;
    const float cs = ctx.canvasScale > 0 ? ctx.canvasScale : 1;
    const RectF r = GetNode()->LocalRect();
    EnsureLines(*ctx.platform, cs);
    if (lines_.empty()) return;

    float maxW = 0, totalH = 0;
    for (auto& l : lines_) {
        maxW = std::max(maxW, l.tex.width / cs);
        totalH += l.tex.height / cs;
    }
    totalH += lineSpacing * static_cast<float>(lines_.size() - 1);
    float k = 1;
    if (shrink_ && maxW > 0 && totalH > 0 && r.w > 0 && r.h > 0) k = std::min({1.0f, r.w / maxW, r.h / totalH});
    drawnScale_ = k;

    const int col = static_cast<int>(align_) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(align_) / 3;  // 0 upper, 1 middle, 2 lower
    // Starts at the top edge of the block and moves down line by line.
    float y = row == 0 ? r.y + r.h : (row == 1 ? r.y + r.h * 0.5f + totalH * k * 0.5f : r.y + totalH * k);
    DrawItem proto;
    proto.color = color;
    for (auto& l : lines_) {
        const float lw = l.tex.width / cs * k;
        const float lh = l.tex.height / cs * k;
        if (l.tex.texture) {
            // Each line is aligned by its own width, not by that of the widest.
            const float x = col == 0 ? r.x : (col == 1 ? r.x + (r.w - lw) * 0.5f : r.x + r.w - lw);
            proto.texture = l.tex.texture;
            ctx.AddQuad({x, y - lh, lw, lh}, proto);
        }
        // The spacing shrinks with the text, so the lines add up to the totalH * k used for the
        // start. Lines without a texture move y too.
        y -= lh + lineSpacing * k;
    }
}

}  // namespace Eng
