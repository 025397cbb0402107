#pragma once
// Eng::SdlPlatform is the desktop backend of Eng::Platform on SDL2 (with SDL_image, SDL_ttf and
// SDL_mixer). The game draws into a frame of SetFrameSize() pixels, a render target that is shown
// scaled to fit the window, letterboxed, so resizing the window never changes the game's frame;
// pointer positions come back in frame pixels.
//
// Headless mode opens no window and no audio device: SDL's offscreen video driver (else dummy,
// else none) and the software renderer drawing into an off-screen surface, so it runs on a machine
// without a display and gives the same pixels on every run. Screenshots work in both modes.
//
// Texture ids are shared by pictures and rendered text. Text textures belong to the platform's
// text cache: the same style and string give the same id; the cache drops the pixels of texts not
// drawn lately and renders them again if such an id is drawn later. FreeTexture on a text id only
// drops its pixels early.
//
// Lifetime: one instance at a time per process (SDL is process-global); it initialises the SDL
// subsystems it uses and shuts them down when destroyed. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/Platform.h"

namespace Eng {

class SdlPlatform : public Platform {
public:
    struct Options {
        bool headless = false;
        int frameWidth = 720;   // the game's frame, portrait by default
        int frameHeight = 1280;
        std::string assetsDir;  // fonts are read from <assetsDir>/Fonts
        std::string title = "Solitaire";
        bool vsync = true;      // windowed only
        bool audio = true;      // windowed only; headless never opens an audio device
    };

    // nullptr (with the reason in `error`) when SDL cannot give a renderer at all. A missing
    // audio device is not a failure.
    static std::unique_ptr<SdlPlatform> Create(const Options& options, std::string* error = nullptr);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // The per-user folder for the game's files: $XDG_DATA_HOME/solitaire, else
    // ~/.local/share/solitaire (SDL's preference path on other systems). Created when missing.
    static std::string DefaultDataDir();

    // Platform
    void PollEvents(std::vector<PlatformEvent>& out) override;
    ScreenMetrics Metrics() const override;
    void SetFrameSize(int width, int height) override;
    void Present(const std::vector<DrawItem>& items, Color clear) override;
    bool SaveScreenshot(const std::string& pngPath) override;
    TextureId LoadTexture(const std::string& path) override;
    void TextureSize(TextureId id, int& w, int& h) const override;
    void FreeTexture(TextureId id) override;
    TextTexture RenderText(const TextStyle& style, const std::string& utf8) override;
    bool MeasureText(const TextStyle& style, const std::string& utf8, int& w, int& h) override;
    bool FontHasGlyphs(const TextStyle& style, const std::string& utf8) override;
    SoundId LoadSound(const std::string& wavPath) override;
    int PlaySound(SoundId id, float volume) override;
    bool IsChannelPlaying(int channel) const override;
    bool PlayMusic(const std::string& path, bool loop, float volume) override;
    void StopMusic() override;
    bool AudioAvailable() const override;
    double NowSeconds() const override;
    void SleepSeconds(double s) override;
    void WaitEvents(double s) override;
    void Wake() override;
    bool MinimiseWindow() override;
    void Log(const std::string& line) override;

    // Simulated device properties for tests and the script driver.
    void SetSimulatedSafeArea(const RectF& area);  // frame pixels, top-left origin
    void ClearSimulatedSafeArea();                 // back to the whole frame
    void SetSimulatedDpi(float dpi);               // overrides the display's; 0 = not simulated

    bool Headless() const;
    // The name of the SDL video driver in use ("x11", "offscreen", "dummy"), "" when none.
    std::string VideoDriver() const;
    // Number of text textures currently holding pixels (for tests of the cache).
    int CachedTextTextures() const;
    // The family name of the face a font name draws with ("Noto Sans CJK KR"); "" when it does
    // not load.
    std::string FontFace(const std::string& font);
    // Posts a left click at a frame pixel into the event queue, as the window system would; for
    // benchmarks of the input path. Any thread.
    void PostClick(float frameX, float frameY);

    struct Impl;

private:
    explicit SdlPlatform(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Where a frame of frameW x frameH is shown inside an output of outW x outH pixels: as large as
// fits, aspect kept, centred (the rest is letterbox).
RectF LetterboxRect(int outW, int outH, int frameW, int frameH);
// An output pixel position mapped back into frame pixels (may lie outside the frame).
void OutputToFrame(const RectF& letterbox, int frameW, int frameH, float outX, float outY,
                   float& frameX, float& frameY);

// PNG files as straight RGBA bytes (row-major, 4 bytes per pixel), for tests and tools that
// check or make pictures without touching SDL themselves.
bool ReadPngRgba(const std::string& path, std::vector<unsigned char>& rgba, int& w, int& h);
bool WritePngRgba(const std::string& path, const std::vector<unsigned char>& rgba, int w, int h);

}  // namespace Eng
