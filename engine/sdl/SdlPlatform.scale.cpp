// The software renderer's cache of pre-scaled pictures (see SdlPlatform::Impl::scaled).
#include "engine/sdl/SdlPlatformImpl.h"

namespace Eng {

namespace {
// Entries drawn in the current frame are kept even over these limits.
constexpr std::size_t kMaxScaledBytes = 64u << 20;
constexpr std::size_t kMaxScaledEntries = 1024;
}  // namespace

// Returns the src part of source scaled to dw x dh, made on the first request and reused
// afterwards; the cache owns the result. The key holds the source pointer, so ForgetScaled must
// run before a source is destroyed, or a new texture at the same address could be given the old
// picture.
SDL_Texture* SdlPlatform::Impl::Prescaled(SDL_Texture* source, const SDL_Rect& src, int dw, int dh) {
    ScaledKey key{source, src.x, src.y, src.w, src.h, dw, dh};
    if (auto it = scaled.find(key); it != scaled.end()) {
        it->second.lastUse = frameCounter;
        // Splicing moves the list node without copying it, so the iterator stored in the entry
        // stays valid.
        if (it->second.lru != scaledLru.begin()) scaledLru.splice(scaledLru.begin(), scaledLru, it->second.lru);
        return it->second.tex;
    }
    SDL_Texture* out = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, dw, dh);
    if (!out) return nullptr;
    Uint8 r, g, b, a;
    SDL_BlendMode mode;
    SDL_ScaleMode scaleMode;
    SDL_GetTextureColorMod(source, &r, &g, &b);
    SDL_GetTextureAlphaMod(source, &a);
    SDL_GetTextureBlendMode(source, &mode);
    SDL_GetTextureScaleMode(source, &scaleMode);
    // A plain smooth copy of the texels; tint, alpha and blending apply when it is drawn.
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(source, SDL_ScaleModeLinear);
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, out);
    // The result is examined after the render target and the source's settings are put back, so a
    // failed copy leaves both as they were.
    int rc = SDL_RenderCopy(renderer, source, &src, nullptr);
    SDL_SetRenderTarget(renderer, target);
    SDL_SetTextureColorMod(source, r, g, b);
    SDL_SetTextureAlphaMod(source, a);
    SDL_SetTextureBlendMode(source, mode);
    SDL_SetTextureScaleMode(source, scaleMode);
    if (rc != 0) {
        SDL_DestroyTexture(out);
        return nullptr;
    }
    scaledLru.push_front(key);
    scaled[key] = Scaled{out, frameCounter, scaledLru.begin()};
    scaledBytes += static_cast<std::size_t>(dw) * dh * 4;
    return out;
}

// Works from the least recently used end. Hits and new entries go to the front with the current
// frame number, so the first entry found in use this frame means those ahead of it are too.
void SdlPlatform::Impl::EvictScaled() {
    while (!scaledLru.empty() && (scaledBytes > kMaxScaledBytes || scaled.size() > kMaxScaledEntries)) {
        auto it = scaled.find(scaledLru.back());
        if (it->second.lastUse >= frameCounter) break;  // the rest is in use this frame
        // Clamped because the counter is unsigned: subtracting too much would wrap to a huge
        // total.
        scaledBytes -= std::min(scaledBytes, static_cast<std::size_t>(it->first.dw) * it->first.dh * 4);
        SDL_DestroyTexture(it->second.tex);
        scaled.erase(it);
        scaledLru.pop_back();
    }
}

// The source is one part of the key, so a hash lookup cannot find its copies; the list is walked
// to its end because one source may have copies at several sizes.
void SdlPlatform::Impl::ForgetScaled(SDL_Texture* source) {
    for (auto it = scaledLru.begin(); it != scaledLru.end();) {
        if (it->source != source) {
            ++it;
            continue;
        }
        auto entry = scaled.find(*it);
        scaledBytes -= std::min(scaledBytes, static_cast<std::size_t>(it->dw) * it->dh * 4);
        SDL_DestroyTexture(entry->second.tex);
        scaled.erase(entry);
        it = scaledLru.erase(it);
    }
}

void SdlPlatform::Impl::FreeAllScaled() {
    for (auto& [key, s] : scaled) SDL_DestroyTexture(s.tex);
    scaled.clear();
    scaledLru.clear();
    scaledBytes = 0;
}

}  // namespace Eng
