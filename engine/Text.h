#pragma once
// Eng::Text draws UTF-8 text inside its node's rectangle: font, size (reference units), colour,
// alignment, explicit line breaks ("\n"), optional word wrap, and optional shrink-to-fit.
// A text bound to a localization key (SetKey) takes its string from the key resolver and
// re-renders when RelocalizeAll() is called (the localization system does both when the
// language changes). Fonts: those of TextStyle; a Latin font that lacks a glyph of the text falls
// back to a CJK sibling (CjkFallback). Line textures are rendered by the platform
// lazily at draw time, at the canvas's pixel scale, and reused until something changes.
// Texts are not raycast targets unless raycastTarget is set. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Platform.h"

namespace Eng {

enum class TextAlign {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
public:
    using KeyResolver = std::function<std::string(const std::string& key)>;

    Text();
    explicit Text(std::string utf8, int fontSize = 24);
    ~Text() override;

    const std::string& GetText() const { return text_; }
    void SetText(std::string utf8);  // also drops a localization key binding

    // Binds to a localization key: the text becomes the resolver's string for it now and after
    // every RelocalizeAll(). Without a resolver the key itself is shown. "" unbinds.
    void SetKey(std::string key);
    const std::string& Key() const { return key_; }

    const std::string& Font() const { return font_; }
    void SetFont(std::string font);
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size);
    TextAlign Alignment() const { return align_; }
    void SetAlignment(TextAlign a) { align_ = a; }
    // Breaks lines at spaces (or between characters of a word longer than the box) to fit the
    // rectangle's width, with the lines balanced so the last one is not left with a lone word.
    // With shrink-to-fit as well, a word of a spaced script stays whole, and the text wraps only
    // where that leaves it larger than shrinking it on one line would.
    bool Wrap() const { return wrap_; }
    void SetWrap(bool on);
    // Scales the text down (never up) so that it fits the rectangle.
    bool ShrinkToFit() const { return shrink_; }
    void SetShrinkToFit(bool on) { shrink_ = on; }
    // Extra distance between lines, in reference units.
    float lineSpacing = 0;

    // The unwrapped text's size in reference units (approximate without a platform).
    Vec2 PreferredSize();
    // What the last Draw showed: its lines after wrapping and its shrink-to-fit scale (1 when it
    // fits); no lines and scale 1 before the first Draw.
    std::vector<std::string> DrawnLines() const;
    float DrawnScale() const { return drawnScale_; }

    // Where Draw puts the text at this canvas scale: the lines' box in the node's local
    // reference units, the shrink-to-fit scale, and the lines as wrapped.
    struct Placement {
        RectF rect;
        float scale = 1;
        std::vector<std::string> lines;
    };
    Placement Place(Platform& p, float canvasScale);

    // The CJK font that Latin `font` falls back to for `utf8`: the Korean face for text with
    // Hangul, else the Japanese one; bold stays bold.
    static std::string CjkFallback(const std::string& font, const std::string& utf8);

    // The context's key resolver, installed by the localization system.
    static void SetKeyResolver(KeyResolver resolver);
    // Re-resolves every key-bound text of the current context.
    static void RelocalizeAll();

    void Draw(DrawContext& ctx) override;

    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

private:
    struct Line {
        TextTexture tex;
        std::string utf8;
    };
    void Invalidate();
    void EnsureLines(Platform& p, float canvasScale);
    void Rebuild(Platform& p, int pixelSize, float boxWidthPx, float boxHeightPx);
    void FreeLines();
    TextStyle StyleFor(Platform& p, int pixelSize, const std::string& sample) const;

    std::string text_;
    std::string key_;
    std::string font_ = "default";
    int fontSize_ = 24;
    TextAlign align_ = TextAlign::MiddleCenter;
    bool wrap_ = false;
    bool shrink_ = false;

    // Render cache.
    std::vector<Line> lines_;
    Platform* renderedWith_ = nullptr;
    int renderedPixelSize_ = 0;
    float renderedBoxWidth_ = -1;
    float renderedBoxHeight_ = -1;
    float drawnScale_ = 1;
    bool dirty_ = true;
};

}  // namespace Eng
