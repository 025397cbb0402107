#pragma once
// Eng::Platform is everything the engine needs from the operating system: events, the screen,
// drawing a frame, pictures, text, sound, files. The SDL backend (engine/sdl) implements it for the
// desktop window and for headless runs; NullPlatform serves logic tests. Nothing above the engine
// talks to a platform directly. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Eng {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    bool operator==(const RectF&) const = default;
};

using TextureId = std::uint32_t;  // 0 = none (a solid fill when drawn)
using SoundId = std::uint32_t;    // 0 = none

enum class PlatformEventType {
    PointerDown,   // x, y in screen pixels, origin top-left
    PointerMove,
    PointerUp,
    Key,           // key: one of the Key values below
    Quit,          // the window was closed
    Pause,         // the app went to the background (minimised)
    Resume,        // the app came back
    Resize,        // the window's pixel size changed
};

// The keys a backend reports: the system's back key and the letter keys. What a letter means is
// the application's business.
enum class Key {
    Unknown, Back,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Other
};

struct PlatformEvent {
    PlatformEventType type{};
    float x = 0, y = 0;
    Key key = Key::Unknown;
    int keyCode = 0;  // backend key code, for keys without a meaning above
    bool ctrl = false;
};

struct ScreenMetrics {
    int width = 720;     // pixels of the game's screen (the logical frame, not the desktop window)
    int height = 1280;
    float dpi = 0;       // 0 when the platform cannot tell
    RectF safeArea{0, 0, 720, 1280};  // in pixels, top-left origin
};

// One quad of a frame, in screen pixels. The engine flattens its node tree into these.
struct DrawItem {
    TextureId texture = 0;        // 0 draws a solid rectangle in `color`
    RectF src{0, 0, 0, 0};        // texel rectangle; w == 0 means the whole texture
    RectF dst;                    // axis-aligned rectangle before rotation
    float rotation = 0;           // degrees clockwise around (pivotX, pivotY)
    float pivotX = 0, pivotY = 0; // rotation centre, screen pixels
    Color color;                  // multiplies the texture's colour and alpha
    bool flipX = false;
    // Nine-slice: texel widths of the fixed borders (left, top, right, bottom); all 0 = plain.
    float sliceL = 0, sliceT = 0, sliceR = 0, sliceB = 0;
    float sliceScale = 1;         // screen pixels per texel for the borders
    bool operator==(const DrawItem&) const = default;
};

struct TextStyle {
    // "default" (Latin, Cyrillic ...), "bold"; "cjk", "cjk-bold" (Japanese) and "cjk-kr", "cjk-sc",
    // "cjk-tc" with their "-bold" (Korean, Simplified, Traditional Chinese); "latin", "latin-bold"
    // (the Latin fonts under names a language change keeps).
    std::string font = "default";
    int pixelSize = 24;
};

struct TextTexture {
    TextureId texture = 0;  // white glyphs on transparent; tint with DrawItem::color
    int width = 0, height = 0;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Events since the previous call, in order.
    virtual void PollEvents(std::vector<PlatformEvent>& out) = 0;
    virtual ScreenMetrics Metrics() const = 0;
    // The game's frame size; on the desktop the window keeps its scale to fit the display.
    virtual void SetFrameSize(int width, int height) = 0;

    virtual void Present(const std::vector<DrawItem>& items, Color clear) = 0;
    virtual bool SaveScreenshot(const std::string& pngPath) = 0;

    // Pictures by file path. 0 and a logged error when the file does not load.
    virtual TextureId LoadTexture(const std::string& path) = 0;
    virtual void TextureSize(TextureId id, int& w, int& h) const = 0;
    virtual void FreeTexture(TextureId id) = 0;
    // Renders one line (no wrapping); a texture of 0 for empty text or a missing font.
    virtual TextTexture RenderText(const TextStyle& style, const std::string& utf8) = 0;
    virtual bool MeasureText(const TextStyle& style, const std::string& utf8, int& w, int& h) = 0;
    // True when every character of the text has a glyph in that font.
    virtual bool FontHasGlyphs(const TextStyle& style, const std::string& utf8) = 0;

    // Sound. Without an audio device every call is harmless and plays nothing.
    virtual SoundId LoadSound(const std::string& wavPath) = 0;
    virtual int PlaySound(SoundId id, float volume) = 0;  // channel, or -1
    virtual bool IsChannelPlaying(int channel) const = 0;
    virtual bool PlayMusic(const std::string& path, bool loop, float volume) = 0;
    virtual void StopMusic() = 0;
    virtual bool AudioAvailable() const = 0;

    // Seconds since an arbitrary start, for real-time frame pacing.
    virtual double NowSeconds() const = 0;
    virtual void SleepSeconds(double s) = 0;
    // Blocks until an event is pending, Wake() is called or `s` seconds have passed, whichever
    // comes first: how an idle loop sleeps.
    virtual void WaitEvents(double s) { SleepSeconds(s); }
    // Ends a WaitEvents early, now or the next time it is called. Safe from any thread.
    virtual void Wake() {}
    // Sends the window to the background (the app keeps running); false where there is no window
    // to minimise, so the caller gives the pause notice itself.
    virtual bool MinimiseWindow() { return false; }
    virtual void Log(const std::string& line) = 0;
};

}  // namespace Eng
