/*
 * Runs the window, input, timing and drawing of a game on SDL, with a headless mode that draws
 * through a software renderer and no window. Drawing goes into a frame texture of fixed logical
 * size, which is then copied into the window with black bars where the shapes differ; pointer
 * positions take the reverse path. Create must succeed before anything else is used, and
 * destruction releases resources in dependency order. Present keeps the last list of items beside
 * the frame texture and redraws just the area that changed, so whatever damages or replaces that
 * texture must clear frameValid. A mutex guards the state shared by waiting, waking and posted
 * clicks.
 */
#include "engine/sdl/SdlPlatform.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/sdl/SdlPlatformImpl.h"

namespace Eng {

namespace {

// Counts fully built platforms, so SDL_Quit runs when the last one goes. A failed Create never
// reaches the constructor and leaves the count alone.
int g_liveInstances = 0;
constexpr int kMaxFrameSide = 8192;

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

int RoundEdge(float v) { return static_cast<int>(std::lround(v)); }

// True when no texel is even partly transparent (unknown layouts count as transparent).
bool SurfaceOpaque(SDL_Surface* s) {
    // The answer lets Draw turn blending off, so doubt must end in false: a wrong true would paint
    // transparent texels as solid. Palettes, colour keys and alpha in pixels that are not four
    // bytes wide are therefore refused, while a format without an alpha mask is opaque by
    // definition.
    const SDL_PixelFormat* f = s->format;
    Uint32 key;
    if (f->palette || SDL_GetColorKey(s, &key) == 0) return false;
    if (!f->Amask) return true;
    if (f->BytesPerPixel != 4) return false;
    bool opaque = true;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h && opaque; ++y) {
        // Rows are reached through the pitch in bytes, since a surface may pad its rows beyond the
        // visible width.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & f->Amask) != f->Amask) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(s);
    return opaque;
}

Key KeyFromSdl(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Back;
        default:
            // Relies on the letters of Key following A in alphabetical order without gaps, as
            // SDL's key codes do: SDLK_c is two past SDLK_a and gives the value two past Key::A.
            if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
            return Key::Other;
    }
}

}  // namespace

RectF LetterboxRect(int outW, int outH, int frameW, int frameH) {
    if (outW <= 0 || outH <= 0 || frameW <= 0 || frameH <= 0) return RectF{0, 0, 0, 0};
    // The smaller ratio makes the whole frame fit. For a 720x1280 frame in a 1000x1000 output the
    // scale is 0.78125, the box becomes 563x1000 and starts at x = floor(218.5) = 218.
    float scale = std::min(static_cast<float>(outW) / frameW, static_cast<float>(outH) / frameH);
    // Whole pixels, so the frame's edges stay crisp and the bars are even.
    float w = std::round(frameW * scale), h = std::round(frameH * scale);
    float x = std::floor((outW - w) / 2), y = std::floor((outH - h) / 2);
    return RectF{x, y, w, h};
}

void OutputToFrame(const RectF& box, int frameW, int frameH, float outX, float outY, float& frameX,
                   float& frameY) {
    // An empty box cannot be divided by, so the point passes through unchanged. Otherwise the
    // result is not clamped: a point on the left bar gives a negative frameX, and one on the right
    // bar a value beyond the frame's width.
    if (box.w <= 0 || box.h <= 0) {
        frameX = outX;
        frameY = outY;
        return;
    }
    frameX = (outX - box.x) * frameW / box.w;
    frameY = (outY - box.y) * frameH / box.h;
}

// ---------------------------------------------------------------------------------------------
// Creation and shutdown

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const Options& options, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->opts = options;
    // Init may stop halfway with some resources already made. Shutdown checks each one before
    // releasing it, so the same routine serves both a partial start and a normal end.
    if (!impl->Init(error)) {
        impl->Shutdown();
        return nullptr;
    }
    std::unique_ptr<SdlPlatform> p(new SdlPlatform(std::move(impl)));
    return p;
}

SdlPlatform::SdlPlatform(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    impl_->owner = this;
    ++g_liveInstances;
}

SdlPlatform::~SdlPlatform() {
    impl_->Shutdown();
    // This follows Shutdown, which has already returned this instance's own subsystems; the global
    // quit would otherwise pull SDL away from resources still to be freed.
    if (--g_liveInstances == 0) SDL_Quit();
}

bool SdlPlatform::Impl::InitHeadlessVideo() {
    // The environment's SDL_VIDEODRIVER must not pull a headless run onto a real display.
    for (const char* driver : {"offscreen", "dummy"}) {
        // The override priority beats the environment variable. The first driver that starts ends
        // the loop, and the hint is reset afterwards so that it does not steer a later window in
        // the same process.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            sdlSubsystems |= SDL_INIT_VIDEO;
            break;
        }
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!(sdlSubsystems & SDL_INIT_VIDEO)) {
        Log(std::string("Headless: no SDL video driver (") + SDL_GetError() + "), drawing off-screen only");
        return false;
    }
    return true;
}

bool SdlPlatform::Impl::Init(std::string* error) {
    // Shared failure path: the reason goes to the caller if a string was given, and to the log in
    // either case. It frees nothing, leaving that to Create.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        Log(why);
        return false;
    };
    // A bad size is replaced rather than refused, so start-up goes on. SetFrameSize treats the
    // same limits differently and keeps the current size.
    if (opts.frameWidth <= 0 || opts.frameHeight <= 0 || opts.frameWidth > kMaxFrameSide ||
        opts.frameHeight > kMaxFrameSide) {
        Log("SdlPlatform: bad frame size " + std::to_string(opts.frameWidth) + "x" +
            std::to_string(opts.frameHeight) + ", using 720x1280");
        opts.frameWidth = 720;
        opts.frameHeight = 1280;
    }
    frameW = opts.frameWidth;
    frameH = opts.frameHeight;
    clockStart = SDL_GetPerformanceCounter();
    clockFreq = static_cast<double>(SDL_GetPerformanceFrequency());

    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        return fail(std::string("SDL init failed: ") + SDL_GetError());
    // Bits are added after a successful start, never before, because Shutdown passes this mask to
    // SDL_QuitSubSystem and must return just what was taken.
    sdlSubsystems |= SDL_INIT_EVENTS | SDL_INIT_TIMER;

    if (opts.headless) {
        // The result is ignored on purpose: a software renderer on a plain surface needs no video
        // driver. The surface is a single pixel because the picture itself is drawn into the frame
        // texture.
        InitHeadlessVideo();
        headlessSurface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!headlessSurface) return fail(std::string("SDL surface failed: ") + SDL_GetError());
        renderer = SDL_CreateSoftwareRenderer(headlessSurface);
        if (!renderer) return fail(std::string("SDL software renderer failed: ") + SDL_GetError());
        softwareRenderer = true;
    } else {
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return fail(std::string("SDL video failed: ") + SDL_GetError());
        sdlSubsystems |= SDL_INIT_VIDEO;
        // Scaled to fit the display's usable area, never above the frame's own size.
        float scale = 1.0f;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            // Eight percent of the usable area is left free. With a usable area of 1920x1040 and a
            // 720x1280 frame, height decides: 0.92 * 1040 / 1280 = 0.7475, which gives a window of
            // 538x957.
            scale = std::min({1.0f, 0.92f * usable.w / frameW, 0.92f * usable.h / frameH});
        }
        int ww = std::max(1, RoundEdge(frameW * scale)), wh = std::max(1, RoundEdge(frameH * scale));
        window = SDL_CreateWindow(opts.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  ww, wh, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) return fail(std::string("SDL window failed: ") + SDL_GetError());
        SDL_SetWindowMinimumSize(window, 90, 90);
        // The frame is a render target, so both the accelerated attempt and the software fallback
        // ask for target support.
        Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
        if (opts.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
        renderer = SDL_CreateRenderer(window, -1, flags);
        if (!renderer) {
            Log(std::string("No accelerated renderer (") + SDL_GetError() + "), using software");
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        }
        if (!renderer) return fail(std::string("SDL renderer failed: ") + SDL_GetError());
        SDL_RendererInfo info;
        // Asked of the renderer actually obtained, since even the first request's outcome depends
        // on the system. The flag turns on the pixel conversion in LoadTexture and the prescaled
        // copies in Blit.
        softwareRenderer = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    }
    if (const char* drv = SDL_GetCurrentVideoDriver()) videoDriver = drv;
    // Decides how WaitEvents and Wake meet: through SDL's event queue when a real driver can block
    // on it, otherwise through the mutex and condition. Both methods must read the same flag, or a
    // wake would go to a place where nobody waits.
    driverWaits = !opts.headless && !videoDriver.empty() && videoDriver != "offscreen" && videoDriver != "dummy";
    wakeEvent = SDL_RegisterEvents(1);
    wakeMutex = SDL_CreateMutex();
    wakeCond = SDL_CreateCond();

    // Missing PNG or font support is logged but does not stop start-up. The flags also tell
    // Shutdown which libraries to close.
    imgInited = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    if (!imgInited) Log(std::string("SDL_image PNG support missing: ") + IMG_GetError());
    ttfInited = TTF_Init() == 0;
    if (!ttfInited) Log(std::string("SDL_ttf failed, no text: ") + TTF_GetError());

    // A single white texel that Draw tints and stretches for rotated plain quads, as SDL's
    // rectangle fill cannot turn. If it cannot be made, those quads are drawn upright.
    white = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (white) {
        Uint32 px = 0xFFFFFFFFu;
        SDL_UpdateTexture(white, nullptr, &px, 4);
        SDL_SetTextureBlendMode(white, SDL_BLENDMODE_BLEND);
    }
    if (!CreateFrame(frameW, frameH))
        return fail(std::string("SDL frame texture failed: ") + SDL_GetError());

    if (!opts.headless && opts.audio) InitAudio();
    return true;
}

void SdlPlatform::Impl::Shutdown() {
    // Dependants go before what they depend on: fonts before SDL_ttf closes, textures before their
    // renderer, the renderer before its surface or window, and the subsystems last. Handles are
    // cleared along the way, so a second call finds nothing left to free.
    ShutdownAudio();
    FreeAllText();
    for (auto& [key, font] : fonts)
        if (font) TTF_CloseFont(font);
    fonts.clear();
    FreeAllScaled();
    for (auto& [id, pic] : pictures) SDL_DestroyTexture(pic.tex);
    pictures.clear();
    if (frame) SDL_DestroyTexture(frame);
    if (white) SDL_DestroyTexture(white);
    frame = white = nullptr;
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    if (headlessSurface) SDL_FreeSurface(headlessSurface);
    headlessSurface = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (ttfInited) TTF_Quit();
    ttfInited = false;
    if (imgInited) IMG_Quit();
    imgInited = false;
    if (wakeCond) SDL_DestroyCond(wakeCond);
    if (wakeMutex) SDL_DestroyMutex(wakeMutex);
    wakeCond = nullptr;
    wakeMutex = nullptr;
    if (sdlSubsystems) SDL_QuitSubSystem(sdlSubsystems);
    sdlSubsystems = 0;
}

bool SdlPlatform::Impl::CreateFrame(int w, int h) {
    // The new texture is made before the old one is touched, so on failure the previous frame and
    // its size remain usable.
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) return false;
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    if (frame) SDL_DestroyTexture(frame);
    frame = t;
    frameW = w;
    frameH = h;
    // The remembered item list describes the old texture. Without this, Present could find nothing
    // changed and leave the new frame black.
    frameValid = false;
    ClearFrame();
    return true;
}

void SdlPlatform::Impl::ClearFrame() {
    // A fresh target texture has undefined contents, so it is painted black before it can be shown
    // or saved. Drawing then returns to the default target.
    SDL_SetRenderTarget(renderer, frame);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderTarget(renderer, nullptr);
}

void SdlPlatform::Impl::FitWindowToFrame(int oldW, int oldH) {
    if (!window) return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    // Keep the scale the player chose, within the display.
    float scale = (oldW > 0 && oldH > 0) ? std::min(static_cast<float>(ww) / oldW, static_cast<float>(wh) / oldH) : 1.0f;
    SDL_Rect usable;
    int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0)
        scale = std::min({scale, 0.92f * usable.w / frameW, 0.92f * usable.h / frameH});
    int nw = std::max(1, RoundEdge(frameW * scale)), nh = std::max(1, RoundEdge(frameH * scale));
    // A window that already fits is left where the player put it; the centring below happens just
    // when the size changes.
    if (nw == ww && nh == wh) return;
    SDL_SetWindowSize(window, nw, nh);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

RectF SdlPlatform::Impl::WindowLetterbox() const {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    return LetterboxRect(ow, oh, frameW, frameH);
}

void SdlPlatform::Impl::WindowToFrame(int wx, int wy, float& fx, float& fy) const {
    float ox = static_cast<float>(wx), oy = static_cast<float>(wy);
    if (window) {
        // Window coordinates differ from output pixels on high-density displays.
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        if (ww > 0 && wh > 0) {
            // Half a unit is added to aim at the middle of the window pixel. With a 360-wide
            // window and a 720-wide output, window x 50 becomes output x 101 rather than the
            // pixel's left edge at 100.
            ox = (wx + 0.5f) * ow / ww;
            oy = (wy + 0.5f) * oh / wh;
        }
    }
    OutputToFrame(WindowLetterbox(), frameW, frameH, ox, oy, fx, fy);
}

void SdlPlatform::Impl::Log(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// ---------------------------------------------------------------------------------------------
// Events, metrics, time

void SdlPlatform::PollEvents(std::vector<PlatformEvent>& out) {
    Impl& m = *impl_;
    SDL_Event e;
    // Events are appended and the caller's list is not cleared. The returned pointer is good until
    // the next push_back, which may move the vector's storage, so each case fills in its event
    // before pushing another.
    auto push = [&](PlatformEventType type) {
        PlatformEvent ev;
        ev.type = type;
        out.push_back(ev);
        return &out.back();
    };
    auto pointer = [&](PlatformEventType type, int wx, int wy) {
        PlatformEvent* ev = push(type);
        m.WindowToFrame(wx, wy, ev->x, ev->y);
    };
    auto pause = [&](bool on) {
        // Several SDL events can report the same change, such as SHOWN followed by EXPOSED.
        // Comparing with the stored state turns them into a single Pause or Resume.
        if (m.minimised == on) return;
        m.minimised = on;
        push(on ? PlatformEventType::Pause : PlatformEventType::Resume);
    };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: push(PlatformEventType::Quit); break;
            case SDL_MOUSEBUTTONDOWN:
                // Other buttons are dropped, while motion below is reported whether or not a
                // button is held.
                if (e.button.button == SDL_BUTTON_LEFT) pointer(PlatformEventType::PointerDown, e.button.x, e.button.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) pointer(PlatformEventType::PointerUp, e.button.x, e.button.y);
                break;
            case SDL_MOUSEMOTION: pointer(PlatformEventType::PointerMove, e.motion.x, e.motion.y); break;
            case SDL_KEYDOWN: {
                if (e.key.repeat) break;  // holding Z must not undo a whole game
                PlatformEvent* ev = push(PlatformEventType::Key);
                ev->key = KeyFromSdl(e.key.keysym.sym);
                ev->keyCode = e.key.keysym.sym;
                ev->ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
                break;
            }
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED: pause(true); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_EXPOSED:
                        // Some window managers never send RESTORED; a visible window is not paused.
                        pause(false);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        PlatformEvent* ev = push(PlatformEventType::Resize);
                        int ow = 0, oh = 0;
                        SDL_GetRendererOutputSize(m.renderer, &ow, &oh);
                        // A Resize carries the output size in real pixels in x and y, not a
                        // position and not the window's own units. The frame keeps its logical
                        // size; Present fits it to the new output.
                        ev->x = static_cast<float>(ow);
                        ev->y = static_cast<float>(oh);
                        break;
                    }
                    default: break;  // focus changes are not a pause on the desktop
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND: pause(true); break;
            case SDL_APP_DIDENTERFOREGROUND: pause(false); break;
            // The contents of target textures are lost here, so the next Present must draw the
            // whole frame even if its items are unchanged.
            case SDL_RENDER_TARGETS_RESET: m.frameValid = false; break;
            case SDL_RENDER_DEVICE_RESET:
                m.frameValid = false;
                m.Log("Render device reset: pictures must be reloaded");
                break;
            default: break;
        }
    }
}

ScreenMetrics SdlPlatform::Metrics() const {
    const Impl& m = *impl_;
    ScreenMetrics s;
    s.width = m.frameW;
    s.height = m.frameH;
    // A simulated value wins over the display's. If neither is usable, the default dpi of
    // ScreenMetrics stays in place.
    if (m.simulatedDpi > 0) {
        s.dpi = m.simulatedDpi;
    } else if (m.window) {
        float ddpi = 0;
        int display = SDL_GetWindowDisplayIndex(m.window);
        if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && std::isfinite(ddpi) && ddpi > 0)
            s.dpi = ddpi;
    }
    s.safeArea = m.safeArea ? *m.safeArea : RectF{0, 0, static_cast<float>(m.frameW), static_cast<float>(m.frameH)};
    return s;
}

void SdlPlatform::SetFrameSize(int width, int height) {
    Impl& m = *impl_;
    // Checked first, so repeating the current size costs nothing and does not throw away the
    // picture already drawn.
    if (width == m.frameW && height == m.frameH) return;
    if (width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide) {
        m.Log("SetFrameSize: bad size " + std::to_string(width) + "x" + std::to_string(height) + ", ignored");
        return;
    }
    int oldW = m.frameW, oldH = m.frameH;
    if (!m.CreateFrame(width, height)) {
        m.Log(std::string("SetFrameSize: frame texture failed: ") + SDL_GetError());
        return;
    }
    m.FitWindowToFrame(oldW, oldH);
}

void SdlPlatform::SetSimulatedSafeArea(const RectF& area) { impl_->safeArea = area; }
void SdlPlatform::ClearSimulatedSafeArea() { impl_->safeArea.reset(); }
// Zero means no simulation, so zero, negative values and NaN all return Metrics to the real
// display.
void SdlPlatform::SetSimulatedDpi(float dpi) { impl_->simulatedDpi = dpi > 0 ? dpi : 0; }
bool SdlPlatform::Headless() const { return impl_->opts.headless; }
std::string SdlPlatform::VideoDriver() const { return impl_->videoDriver; }

double SdlPlatform::NowSeconds() const {
    // The counters are subtracted as integers before the conversion, which keeps small time steps
    // exact even when the raw counter is large.
    return static_cast<double>(SDL_GetPerformanceCounter() - impl_->clockStart) / impl_->clockFreq;
}

void SdlPlatform::SleepSeconds(double s) {
    // Written as a negation so that NaN also returns at once. Longer sleeps are cut to ten
    // seconds, and a fraction of a millisecond is dropped.
    if (!(s > 0)) return;
    SDL_Delay(static_cast<Uint32>(std::min(s, 10.0) * 1000.0));
}

void SdlPlatform::WaitEvents(double s) {
    Impl& m = *impl_;
    // Rounded up, so a short positive wait does not become a busy loop: 0.0004 seconds gives 1 ms,
    // where SleepSeconds would give 0.
    const int ms = static_cast<int>(std::ceil(std::clamp(s, 0.0, 10.0) * 1000.0));
    if (m.driverWaits) {
        SDL_WaitEventTimeout(nullptr, ms);  // leaves the event for PollEvents
        return;
    }
    if (!m.wakeMutex || !m.wakeCond) {
        SleepSeconds(s);
        return;
    }
    SDL_LockMutex(m.wakeMutex);
    // The flag is tested under the mutex, so a Wake that came before this call is not lost: the
    // wait is skipped. Events already queued skip it too. The wait can end early, so callers must
    // not take a return as proof that the time has passed.
    if (!m.wakePending && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0)
        SDL_CondWaitTimeout(m.wakeCond, m.wakeMutex, static_cast<Uint32>(ms));
    m.wakePending = false;
    SDL_UnlockMutex(m.wakeMutex);
}

bool SdlPlatform::MinimiseWindow() {
    Impl& m = *impl_;
    if (!m.window) return false;
    // The window's minimised event brings the pause notice, as a player's own minimise does.
    SDL_MinimizeWindow(m.window);
    return true;
}

void SdlPlatform::Wake() {
    Impl& m = *impl_;
    if (m.driverWaits) {
        // SDL_RegisterEvents returns this value when no event number is left. The event carries no
        // data; it ends the wait, and PollEvents drops it in its default case.
        if (m.wakeEvent != static_cast<Uint32>(-1)) {
            SDL_Event e{};
            e.type = m.wakeEvent;
            SDL_PushEvent(&e);
        }
        return;
    }
    if (!m.wakeMutex || !m.wakeCond) return;
    SDL_LockMutex(m.wakeMutex);
    // Set before the signal because a condition remembers nothing: if no thread is waiting yet,
    // the flag is what makes the next WaitEvents return immediately.
    m.wakePending = true;
    SDL_CondSignal(m.wakeCond);
    SDL_UnlockMutex(m.wakeMutex);
}

void SdlPlatform::PostClick(float frameX, float frameY) {
    Impl& m = *impl_;
    RectF map{0, 0, 1, 1};
    // Present writes the map under this mutex, so a click posted from another thread gets four
    // values belonging to the same frame. The lock is released before events are pushed and before
    // Wake takes it again.
    if (m.wakeMutex) {
        SDL_LockMutex(m.wakeMutex);
        map = m.clickMap;
        SDL_UnlockMutex(m.wakeMutex);
    }
    const int wx = static_cast<int>(map.x + frameX * map.w);
    const int wy = static_cast<int>(map.y + frameY * map.h);
    // The press and the release are queued in that order at the same point, so PollEvents reports
    // them like a real left click and converts them back to frame coordinates.
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = wx;
        e.button.y = wy;
        SDL_PushEvent(&e);
    }
    // Pushing an SDL event does not signal the condition used without a waiting driver, so this
    // call is what ends such a wait promptly.
    Wake();
}

void SdlPlatform::Log(const std::string& line) { impl_->Log(line); }

std::string SdlPlatform::DefaultDataDir() {
    namespace fs = std::filesystem;
    fs::path dir;
#if defined(__linux__) && !defined(__ANDROID__)
    // An empty variable counts as unset. With HOME=/home/u and no XDG_DATA_HOME the result is
    // /home/u/.local/share/solitaire.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg) dir = fs::path(xdg) / "solitaire";
    else if (home && *home) dir = fs::path(home) / ".local" / "share" / "solitaire";
#else
    if (char* p = SDL_GetPrefPath("", "solitaire")) {
        dir = p;
        SDL_free(p);
    }
#endif
    if (dir.empty()) {
        dir = fs::current_path() / "solitaire-data";
        std::fprintf(stderr, "No per-user data folder known, using %s\n", dir.string().c_str());
    }
    std::error_code ec;
    // A folder that cannot be created is reported, yet its path is still returned, so callers must
    // handle failing writes themselves.
    fs::create_directories(dir, ec);
    if (ec) std::fprintf(stderr, "Data folder %s not created: %s\n", dir.string().c_str(), ec.message().c_str());
    // Trailing slashes are removed so callers can append "/name"; the length test keeps a bare
    // root from becoming empty.
    std::string s = dir.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// ---------------------------------------------------------------------------------------------
// Pictures

TextureId SdlPlatform::LoadTexture(const std::string& path) {
    Impl& m = *impl_;
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        m.Log("Picture not loaded: " + path + " (" + IMG_GetError() + ")");
        return 0;
    }
    if (m.softwareRenderer && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        // The frame's own layout: the software renderer's fast blitters need source and target alike.
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        if (!c) {
            m.Log("Picture not loaded: " + path + " (" + SDL_GetError() + ")");
            return 0;
        }
        s = c;
    }
    // Read from the surface now, since its pixels are freed a few lines below, and then stored
    // with the picture so Draw need not scan again.
    bool opaque = SurfaceOpaque(s);
    SDL_Texture* t = SDL_CreateTextureFromSurface(m.renderer, s);
    int w = s->w, h = s->h;
    SDL_FreeSurface(s);
    if (!t) {
        m.Log("Picture not loaded: " + path + " (" + SDL_GetError() + ")");
        return 0;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    // Zero is reserved: it reports a failed load here, and Draw takes it as a plain coloured quad.
    TextureId id = m.nextId++;
    m.pictures[id] = Impl::Picture{t, w, h, opaque};
    return id;
}

void SdlPlatform::TextureSize(TextureId id, int& w, int& h) const {
    const Impl& m = *impl_;
    // An unknown id leaves both sizes at zero. Pictures are searched before texts, so the two maps
    // must not share an id.
    w = h = 0;
    if (auto it = m.pictures.find(id); it != m.pictures.end()) {
        w = it->second.w;
        h = it->second.h;
    } else if (auto t = m.texts.find(id); t != m.texts.end()) {
        w = t->second.w;
        h = t->second.h;
    }
}

void SdlPlatform::FreeTexture(TextureId id) {
    Impl& m = *impl_;
    if (auto it = m.pictures.find(id); it != m.pictures.end()) {
        // Scaled copies are looked up by the texture's pointer, so they are dropped while it is
        // still valid and before the address could be given to another texture.
        m.ForgetScaled(it->second.tex);
        SDL_DestroyTexture(it->second.tex);
        m.pictures.erase(it);
    } else if (auto t = m.texts.find(id); t != m.texts.end()) {
        // Only the pixels go. The entry stays in the map, and Lookup renders it again if the id is
        // drawn later.
        m.DropTextPixels(t->second);
    }
}

SDL_Texture* SdlPlatform::Impl::Lookup(TextureId id, int& w, int& h, bool& opaque) {
    opaque = false;
    if (auto it = pictures.find(id); it != pictures.end()) {
        w = it->second.w;
        h = it->second.h;
        opaque = it->second.opaque;
        return it->second.tex;
    }
    auto t = texts.find(id);
    if (t == texts.end()) return nullptr;
    TextEntry& e = t->second;
    // Text becomes a texture when it is first drawn, or drawn again after its pixels were dropped.
    // The failed flag stops a text that cannot be rendered from being tried again on each draw,
    // and the null texture returned makes Draw skip it.
    if (!e.tex && !e.failed) RenderEntry(e);
    TouchText(id, e);
    w = e.w;
    h = e.h;
    return e.tex;
}

// ---------------------------------------------------------------------------------------------
// Drawing

namespace {

// The frame pixels a draw item can touch: its rectangle turned about its pivot, with a pixel of
// margin for rounding and smooth scaling.
SDL_Rect ItemBounds(const DrawItem& d) {
    float x0 = d.dst.x, y0 = d.dst.y, x1 = d.dst.x + d.dst.w, y1 = d.dst.y + d.dst.h;
    if (d.rotation != 0) {
        const float rad = d.rotation * 3.14159265f / 180.0f, c = std::cos(rad), s = std::sin(rad);
        float nx0 = 1e30f, ny0 = 1e30f, nx1 = -1e30f, ny1 = -1e30f;
        for (float px : {x0, x1})
            for (float py : {y0, y1}) {
                // Each corner is turned about the pivot and the extremes are kept. A 10x20 quad at
                // the origin turned by 90 degrees about its top left corner spans x from -20 to 0
                // and y from 0 to 10. The result must never be too small, or a partial redraw
                // would leave stale pixels.
                const float rx = d.pivotX + (px - d.pivotX) * c - (py - d.pivotY) * s;
                const float ry = d.pivotY + (px - d.pivotX) * s + (py - d.pivotY) * c;
                nx0 = std::min(nx0, rx), ny0 = std::min(ny0, ry), nx1 = std::max(nx1, rx), ny1 = std::max(ny1, ry);
            }
        x0 = nx0, y0 = ny0, x1 = nx1, y1 = ny1;
    }
    // Huge coordinates would not fit an int. They give a rectangle larger than the biggest frame,
    // which leads to a full redraw instead of a missed area.
    if (!(x0 > -1e6f && x1 < 1e6f && y0 > -1e6f && y1 < 1e6f)) return {-1000000, -1000000, 2000000, 2000000};
    // Edges move outwards by two pixels after rounding. A span from 10.3 to 20.6 starts at 8 and
    // ends at 23, so its width is 15.
    const int l = static_cast<int>(std::floor(x0)) - 2, t = static_cast<int>(std::floor(y0)) - 2;
    return {l, t, static_cast<int>(std::ceil(x1)) + 2 - l, static_cast<int>(std::ceil(y1)) + 2 - t};
}

void Unite(SDL_Rect& into, const SDL_Rect& r, bool& any) {
    // Present starts with a dirty rectangle covering the whole frame, so the first non-empty
    // rectangle must replace it and later ones extend it. The flag tells the two cases apart.
    if (r.w <= 0 || r.h <= 0) return;
    if (any) SDL_UnionRect(&into, &r, &into);
    else into = r;
    any = true;
}

}  // namespace

void SdlPlatform::Present(const std::vector<DrawItem>& items, Color clear) {
    Impl& m = *impl_;
    ++m.frameCounter;
    // The frame texture still holds the last picture: only the part where this one differs is
    // drawn again. Outside the quads that differ (between the lists' common start and common end,
    // or at the same places when as many quads lie between) the same quads cover every pixel in
    // the same order, so those pixels stay as they are.
    const SDL_Rect whole{0, 0, m.frameW, m.frameH};
    SDL_Rect dirty = whole;
    const std::vector<DrawItem>& old = m.shownItems;
    bool partial = m.frameValid && clear == m.shownClear;
    if (partial) {
        std::size_t head = 0, tail = 0;
        // The tail may use just what the head left over, so no item counts twice. For old A B C D
        // and new A X D, head and tail are both 1, leaving X against B and C.
        const std::size_t shorter = std::min(items.size(), old.size());
        while (head < shorter && items[head] == old[head]) ++head;
        while (tail < shorter - head && items[items.size() - 1 - tail] == old[old.size() - 1 - tail]) ++tail;
        const std::size_t newEnd = items.size() - tail, oldEnd = old.size() - tail;
        bool any = false;
        if (newEnd - head == oldEnd - head) {
            for (std::size_t i = head; i < newEnd; ++i) {
                if (items[i] == old[i]) continue;
                // Both places count: the new bounds to draw the item, the old ones to uncover what
                // lay beneath it. Equal items between two changed ones add nothing.
                Unite(dirty, ItemBounds(items[i]), any);
                Unite(dirty, ItemBounds(old[i]), any);
            }
        } else {
            for (std::size_t i = head; i < newEnd; ++i) Unite(dirty, ItemBounds(items[i]), any);
            for (std::size_t i = head; i < oldEnd; ++i) Unite(dirty, ItemBounds(old[i]), any);
        }
        // With no difference the area is empty and drawing is skipped, but the frame is still
        // shown below. The same holds when all changes lie outside the frame.
        if (!any) dirty = {0, 0, 0, 0};
        else if (!SDL_IntersectRect(&dirty, &whole, &dirty)) dirty = {0, 0, 0, 0};
        // Beyond half the frame a whole redraw costs about the same.
        partial = static_cast<long>(dirty.w) * dirty.h * 2 < static_cast<long>(m.frameW) * m.frameH;
        if (!partial) dirty = whole;
    }
    if (dirty.w > 0 && dirty.h > 0) {
        SDL_SetRenderTarget(m.renderer, m.frame);
        // The background must replace the old pixels, so blending is off for the fill and back on
        // for the items.
        SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m.renderer, Channel(clear.r), Channel(clear.g), Channel(clear.b), 255);
        if (partial) {
            SDL_RenderSetClipRect(m.renderer, &dirty);
            SDL_RenderFillRect(m.renderer, &dirty);  // a clear would ignore the clip
        } else {
            SDL_RenderClear(m.renderer);
        }
        SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
        for (const DrawItem& item : items) {
            if (partial) {
                // List order is kept, so overlaps inside the clip come out as in a full redraw. A
                // skipped item never reaches Lookup, so its text is neither rendered nor marked as
                // used.
                const SDL_Rect b = ItemBounds(item);
                if (!SDL_HasIntersection(&b, &dirty)) continue;
            }
            m.Draw(item);
        }
        if (partial) SDL_RenderSetClipRect(m.renderer, nullptr);
    }
    // Replaced after the comparison and drawing, because old refers to this same vector.
    m.shownItems = items;
    m.shownClear = clear;
    m.frameValid = true;
    SDL_SetRenderTarget(m.renderer, nullptr);
    if (m.window) {
        SDL_SetRenderDrawColor(m.renderer, 0, 0, 0, 255);
        SDL_RenderClear(m.renderer);
        RectF box = m.WindowLetterbox();
        SDL_Rect dst{RoundEdge(box.x), RoundEdge(box.y), RoundEdge(box.w), RoundEdge(box.h)};
        SDL_RenderCopy(m.renderer, m.frame, nullptr, &dst);
        SDL_RenderPresent(m.renderer);
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(m.window, &ww, &wh);
        SDL_GetRendererOutputSize(m.renderer, &ow, &oh);
        if (m.wakeMutex && ow > 0 && oh > 0) {
            SDL_LockMutex(m.wakeMutex);
            // The inverse of WindowToFrame, kept for PostClick: offset and scale from frame to
            // window units. With a 360x640 window, a 720x1280 output and a frame of that size, the
            // map is 0, 0, 0.5, 0.5, so frame point (100, 200) lands on window point (50, 100).
            m.clickMap = {box.x * ww / ow, box.y * wh / oh, box.w / m.frameW * ww / ow, box.h / m.frameH * wh / oh};
            SDL_UnlockMutex(m.wakeMutex);
        }
    } else {
        // Nothing is presented without a window, so the batched drawing commands are sent
        // explicitly.
        SDL_RenderFlush(m.renderer);
    }
    // Trimming the caches waits until drawing is over, so a texture is not evicted between being
    // looked up and being drawn.
    m.EvictTexts();
    m.EvictScaled();
}

void SdlPlatform::Impl::Draw(const DrawItem& item) {
    // The negated tests also reject NaN sizes. Together with the alpha test below, this avoids
    // rendering text that would not be seen.
    if (!(item.dst.w > 0) || !(item.dst.h > 0)) return;
    Uint8 a = Channel(item.color.a);
    if (a == 0) return;
    Uint8 r = Channel(item.color.r), g = Channel(item.color.g), b = Channel(item.color.b);

    if (item.texture == 0) {
        if (item.rotation == 0 || !white) {
            int x0 = RoundEdge(item.dst.x), y0 = RoundEdge(item.dst.y);
            // Edges are rounded, not the width: from x 10.4 with width 10.4 the right edge is
            // 20.8, so the quad covers 10 to 21. A neighbour starting at 20.8 begins exactly
            // there.
            SDL_Rect rect{x0, y0, RoundEdge(item.dst.x + item.dst.w) - x0, RoundEdge(item.dst.y + item.dst.h) - y0};
            SDL_SetRenderDrawColor(renderer, r, g, b, a);
            SDL_RenderFillRect(renderer, &rect);
        } else {
            SDL_SetTextureColorMod(white, r, g, b);
            SDL_SetTextureAlphaMod(white, a);
            Blit(white, SDL_Rect{0, 0, 1, 1}, item.dst.x, item.dst.y, item.dst.w, item.dst.h, item, false);
        }
        return;
    }

    int tw = 0, th = 0;
    bool opaque = false;
    SDL_Texture* tex = Lookup(item.texture, tw, th, opaque);
    if (!tex) return;
    // Colour, alpha and blend mode stay on a texture after use, so they are set for each item;
    // otherwise one item's tint would carry over to the next that shares the picture.
    SDL_SetTextureColorMod(tex, r, g, b);
    SDL_SetTextureAlphaMod(tex, a);
    // Opaque pictures at full alpha need no blending: the software renderer copies them far faster.
    bool copy = opaque && a == 255 && item.rotation == 0;
    SDL_SetTextureBlendMode(tex, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // A source rectangle without a positive width and height means the whole picture.
    SDL_Rect src{0, 0, tw, th};
    if (item.src.w > 0 && item.src.h > 0)
        src = SDL_Rect{RoundEdge(item.src.x), RoundEdge(item.src.y), RoundEdge(item.src.w), RoundEdge(item.src.h)};
    if (item.sliceL > 0 || item.sliceT > 0 || item.sliceR > 0 || item.sliceB > 0) {
        DrawNineSlice(tex, src, item);
        return;
    }
    Blit(tex, src, item.dst.x, item.dst.y, item.dst.w, item.dst.h, item, item.flipX);
}

void SdlPlatform::Impl::Blit(SDL_Texture* tex, const SDL_Rect& src, float dx, float dy, float dw, float dh,
                             const DrawItem& item, bool flip) {
    if (item.rotation == 0 && !flip) {
        // Whole-pixel edges: adjacent quads meet without gaps or overlaps.
        int x0 = RoundEdge(dx), y0 = RoundEdge(dy);
        SDL_Rect dst{x0, y0, RoundEdge(dx + dw) - x0, RoundEdge(dy + dh) - y0};
        if (dst.w <= 0 || dst.h <= 0) return;
        // Scaling in software is slow, so a copy already at the target size is used when Prescaled
        // can supply one. The copy is a separate texture and needs the tint, alpha and blend mode
        // that Draw put on the original. On null, the normal scaled copy below takes over.
        if (softwareRenderer && tex != white && (dst.w != src.w || dst.h != src.h)) {
            if (SDL_Texture* pre = Prescaled(tex, src, dst.w, dst.h)) {
                Uint8 r, g, b, a;
                SDL_BlendMode mode;
                SDL_GetTextureColorMod(tex, &r, &g, &b);
                SDL_GetTextureAlphaMod(tex, &a);
                SDL_GetTextureBlendMode(tex, &mode);
                SDL_SetTextureColorMod(pre, r, g, b);
                SDL_SetTextureAlphaMod(pre, a);
                SDL_SetTextureBlendMode(pre, mode);
                SDL_RenderCopy(renderer, pre, nullptr, &dst);
                return;
            }
        }
        SDL_RenderCopy(renderer, tex, &src, &dst);
        return;
    }
    SDL_FRect dst{dx, dy, dw, dh};
    // SDL wants the centre relative to the destination's corner, while the item's pivot is in
    // frame coordinates. A pivot at (100, 100) and a piece at (80, 90) give (20, 10), so all nine
    // pieces of a sliced item turn about one common point.
    SDL_FPoint centre{item.pivotX - dx, item.pivotY - dy};
    SDL_RenderCopyExF(renderer, tex, &src, &dst, item.rotation, &centre, flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

void SdlPlatform::Impl::DrawNineSlice(SDL_Texture* tex, const SDL_Rect& src, const DrawItem& item) {
    // Texel borders, kept inside the source.
    float l = std::max(0.0f, item.sliceL), r = std::max(0.0f, item.sliceR);
    float t = std::max(0.0f, item.sliceT), b = std::max(0.0f, item.sliceB);
    // Borders of 30 and 30 in a source 40 wide are scaled by 2/3 to 20 each, so they meet without
    // overlapping and the middle column is empty.
    if (l + r > src.w) { float k = src.w / (l + r); l *= k; r *= k; }
    if (t + b > src.h) { float k = src.h / (t + b); t *= k; b *= k; }
    // Screen borders; a box smaller than its borders shrinks them proportionally.
    float scale = item.sliceScale > 0 ? item.sliceScale : 1.0f;
    float L = l * scale, R = r * scale, T = t * scale, B = b * scale;
    const RectF& d = item.dst;
    // Borders of 20 texels at scale 2 want 40 + 40 pixels; in a box 60 wide they shrink by 0.75 to
    // 30 each. Width and height are handled separately, so a corner can lose its proportions.
    if (L + R > d.w) { float k = d.w / (L + R); L *= k; R *= k; }
    if (T + B > d.h) { float k = d.h / (T + B); T *= k; B *= k; }

    const int sx[4] = {src.x, src.x + RoundEdge(l), src.x + src.w - RoundEdge(r), src.x + src.w};
    const int sy[4] = {src.y, src.y + RoundEdge(t), src.y + src.h - RoundEdge(b), src.y + src.h};
    // Mirrored, the right border is drawn on the left.
    float leftW = item.flipX ? R : L, rightW = item.flipX ? L : R;
    const float dx[4] = {d.x, d.x + leftW, d.x + d.w - rightW, d.x + d.w};
    const float dy[4] = {d.y, d.y + T, d.y + d.h - B, d.y + d.h};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Columns run left to right on screen, so a mirrored item reads source column 2 for
            // screen column 0. Blit then flips each piece as well; both steps are needed for a
            // true mirror image.
            int scol = item.flipX ? 2 - col : col;
            SDL_Rect s{sx[scol], sy[row], sx[scol + 1] - sx[scol], sy[row + 1] - sy[row]};
            float w = dx[col + 1] - dx[col], h = dy[row + 1] - dy[row];
            // Empty columns and rows are normal when a border is zero or the borders fill the box,
            // and they are skipped before reaching SDL.
            if (s.w <= 0 || s.h <= 0 || !(w > 0) || !(h > 0)) continue;
            Blit(tex, s, dx[col], dy[row], w, h, item, item.flipX);
        }
    }
}

bool SdlPlatform::SaveScreenshot(const std::string& pngPath) {
    Impl& m = *impl_;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path parent = fs::path(pngPath).parent_path();
    // The error code is not checked here: if the folder is missing, writing the PNG fails and is
    // reported below.
    if (!parent.empty()) fs::create_directories(parent, ec);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, m.frameW, m.frameH, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) {
        m.Log(std::string("Screenshot failed: ") + SDL_GetError());
        return false;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(m.renderer);
    // Pixels are read from the frame texture, not the window, so the picture has the frame's size
    // and no black bars. The earlier target is put back whether or not the read worked.
    SDL_SetRenderTarget(m.renderer, m.frame);
    int rc = SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch);
    SDL_SetRenderTarget(m.renderer, previous);
    bool ok = rc == 0 && IMG_SavePNG(s, pngPath.c_str()) == 0;
    if (!ok) m.Log("Screenshot not written: " + pngPath + " (" + SDL_GetError() + ")");
    SDL_FreeSurface(s);
    return ok;
}

// ---------------------------------------------------------------------------------------------
// PNG helpers

bool ReadPngRgba(const std::string& path, std::vector<unsigned char>& rgba, int& w, int& h) {
    // Outputs are reset first, so each failing return leaves a zero size and an empty buffer.
    w = h = 0;
    rgba.clear();
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return false;
    // This format fixes the byte order in memory as red, green, blue, alpha on any processor,
    // whatever layout the file had.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return false;
    w = c->w;
    h = c->h;
    rgba.resize(static_cast<std::size_t>(w) * h * 4);
    SDL_LockSurface(c);
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const unsigned char*>(c->pixels) + static_cast<std::size_t>(y) * c->pitch;
        // Copied row by row because the surface's pitch may exceed w * 4, while the result is
        // tightly packed.
        std::copy(row, row + static_cast<std::size_t>(w) * 4, rgba.begin() + static_cast<std::ptrdiff_t>(y) * w * 4);
    }
    SDL_UnlockSurface(c);
    SDL_FreeSurface(c);
    return true;
}

bool WritePngRgba(const std::string& path, const std::vector<unsigned char>& rgba, int w, int h) {
    // The product is computed as size_t to avoid int overflow. A buffer longer than needed is
    // accepted and its extra bytes are ignored.
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<std::size_t>(w) * h * 4) return false;
    // The surface borrows the caller's pixels instead of copying them, and freeing it leaves them
    // alone. The cast is there because SDL takes a non-const pointer; saving just reads.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba.data()), w, h, 32, w * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace Eng
