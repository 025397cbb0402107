#pragma once
// Internals of Eng::SdlPlatform, shared by its source files (SdlPlatform.cpp: window, frame,
// drawing, events; SdlPlatform.text.cpp: fonts and the text cache; SdlPlatform.audio.cpp).
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/sdl/SdlPlatform.h"

namespace Eng {

struct SdlPlatform::Impl {
    Options opts;
    SdlPlatform* owner = nullptr;

    // Subsystems this instance brought up, to shut down exactly those.
    Uint32 sdlSubsystems = 0;
    bool ttfInited = false;
    bool imgInited = false;
    std::string videoDriver;

    SDL_Window* window = nullptr;
    SDL_Surface* headlessSurface = nullptr;  // the software renderer's own target, unused for drawing
    SDL_Renderer* renderer = nullptr;
    bool softwareRenderer = false;
    SDL_Texture* frame = nullptr;  // the game's frame; everything is drawn here
    // What the frame texture shows, so the next Present draws only where the picture changed.
    std::vector<DrawItem> shownItems;
    Color shownClear;
    bool frameValid = false;
    int frameW = 720, frameH = 1280;
    SDL_Texture* white = nullptr;  // 1x1 for rotated solid rectangles
    bool minimised = false;

    std::optional<RectF> safeArea;
    float simulatedDpi = 0;
    Uint64 clockStart = 0;
    double clockFreq = 1;

    // The idle wait. Drivers that can block on their event source (x11, wayland ...) wait in
    // SDL_WaitEventTimeout and Wake() posts an event; the others (offscreen, dummy) would only
    // poll there, so they wait on a condition variable that Wake() signals.
    bool driverWaits = false;
    Uint32 wakeEvent = 0;  // a registered user event type, ignored by PollEvents
    SDL_mutex* wakeMutex = nullptr;
    SDL_cond* wakeCond = nullptr;
    bool wakePending = false;  // under wakeMutex
    // Frame pixels to window coordinates as of the last present (x, y offset; w, h scale), for
    // PostClick from other threads; under wakeMutex.
    RectF clickMap{0, 0, 1, 1};

    TextureId nextId = 1;
    struct Picture {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        bool opaque = false;  // no transparent texel: drawn without blending when not faded
    };
    std::unordered_map<TextureId, Picture> pictures;

    // Fonts by (name, pixel size); a null entry remembers a font that did not open.
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    std::set<std::string> fontProblemsLogged;
    std::map<std::string, std::vector<std::string>> faceFamilies;  // font file -> family of each face

    struct TextEntry {
        std::string font;
        int size = 0;
        std::string text;
        SDL_Texture* tex = nullptr;  // null once evicted (rendered again on use) or when failed
        int w = 0, h = 0;
        bool failed = false;
        std::uint64_t lastUse = 0;  // frame counter of the latest draw or request
        std::list<TextureId>::iterator lru;
    };
    std::unordered_map<TextureId, TextEntry> texts;
    std::unordered_map<std::string, TextureId> textIds;  // style+text -> id
    std::list<TextureId> textLru;                         // most recently used first
    std::size_t textBytes = 0;
    int textTextures = 0;
    std::uint64_t frameCounter = 1;

    // Software renderer only: pictures drawn at another size than their own, scaled once
    // (smoothly) and kept, since the software renderer's per-draw scaling with blending is slow
    // and only nearest-neighbour.
    struct ScaledKey {
        SDL_Texture* source = nullptr;
        int sx = 0, sy = 0, sw = 0, sh = 0, dw = 0, dh = 0;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledKeyHash {
        std::size_t operator()(const ScaledKey& k) const {
            std::size_t h = std::hash<const void*>()(k.source);
            for (int v : {k.sx, k.sy, k.sw, k.sh, k.dw, k.dh}) h = h * 1000003u ^ static_cast<std::size_t>(v);
            return h;
        }
    };
    struct Scaled {
        SDL_Texture* tex = nullptr;
        std::uint64_t lastUse = 0;
        std::list<ScaledKey>::iterator lru;
    };
    std::unordered_map<ScaledKey, Scaled, ScaledKeyHash> scaled;
    std::list<ScaledKey> scaledLru;  // most recently used first
    std::size_t scaledBytes = 0;

    bool audioOk = false;
    struct Sound {
        Mix_Chunk* chunk = nullptr;  // null when there is no audio device
    };
    std::unordered_map<SoundId, Sound> sounds;
    SoundId nextSound = 1;
    Mix_Music* music = nullptr;
    int channels = 0;

    bool Init(std::string* error);
    void Shutdown();
    bool InitHeadlessVideo();
    bool CreateFrame(int w, int h);
    void ClearFrame();
    void FitWindowToFrame(int oldW, int oldH);
    RectF WindowLetterbox() const;  // in renderer output pixels
    void WindowToFrame(int wx, int wy, float& fx, float& fy) const;

    void Draw(const DrawItem& item);
    void Blit(SDL_Texture* tex, const SDL_Rect& src, float dx, float dy, float dw, float dh,
              const DrawItem& item, bool flip);
    void DrawNineSlice(SDL_Texture* tex, const SDL_Rect& src, const DrawItem& item);
    SDL_Texture* Lookup(TextureId id, int& w, int& h, bool& opaque);
    SDL_Texture* Prescaled(SDL_Texture* source, const SDL_Rect& src, int dw, int dh);
    void ForgetScaled(SDL_Texture* source);  // before the source texture is destroyed
    void EvictScaled();
    void FreeAllScaled();

    // Text
    TTF_Font* Font(const std::string& name, int size);
    std::string FontPath(const char* file) const;
    // The family name of every face of a font file (one for a plain font, several in a collection).
    const std::vector<std::string>& FaceFamilies(const std::string& path);
    int FaceIndex(const std::string& path, const char* region);
    void LogFontProblemOnce(const std::string& key, const std::string& line);
    bool RenderEntry(TextEntry& e);
    void TouchText(TextureId id, TextEntry& e);
    void DropTextPixels(TextEntry& e);
    void EvictTexts();
    void FreeAllText();

    // Audio
    void InitAudio();
    void ShutdownAudio();

    void Log(const std::string& line);
};

// Decodes UTF-8 into code points; false on a malformed sequence.
bool DecodeUtf8(const std::string& s, std::u32string& out);

}  // namespace Eng
