// Sound effects and music of Eng::SdlPlatform through SDL_mixer. Without a device every call
// succeeds quietly: sounds still get ids (when their file exists) so callers behave the same.
#include <algorithm>

#include "engine/sdl/SdlPlatformImpl.h"

namespace Eng {

namespace {
constexpr int kChannels = 16;
// Rounds to the nearest step of the mixer's scale: 0.5 gives 64 of 128, and anything above 1 stays
// at 128.
int MixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }
}  // namespace

void SdlPlatform::Impl::InitAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log(std::string("No audio device, sound is off (") + SDL_GetError() + ")");
        return;
    }
    // Recorded as soon as SDL grants it, so Shutdown gives the subsystem back even when opening
    // the mixer below fails.
    sdlSubsystems |= SDL_INIT_AUDIO;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log(std::string("No audio device, sound is off (") + Mix_GetError() + ")");
        return;
    }
    channels = Mix_AllocateChannels(kChannels);
    audioOk = true;
}

void SdlPlatform::Impl::ShutdownAudio() {
    // Playback stops first, then music and chunks are freed, and the mixer closes last, because
    // SDL_mixer's data must not be freed after its device is closed. Clearing the pointers and
    // flags lets this run again without harm.
    if (audioOk) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    if (music) Mix_FreeMusic(music);
    music = nullptr;
    for (auto& [id, s] : sounds)
        if (s.chunk) Mix_FreeChunk(s.chunk);
    sounds.clear();
    if (audioOk) {
        Mix_CloseAudio();
        Mix_Quit();
    }
    audioOk = false;
    channels = 0;
}

SoundId SdlPlatform::LoadSound(const std::string& wavPath) {
    Impl& m = *impl_;
    // Stays null without a device; the id is still handed out, and PlaySound checks for the null
    // chunk.
    Mix_Chunk* chunk = nullptr;
    if (m.audioOk) {
        chunk = Mix_LoadWAV(wavPath.c_str());
        if (!chunk) {
            m.Log("Sound not loaded: " + wavPath + " (" + Mix_GetError() + ")");
            return 0;
        }
    } else {
        // No device to decode for; a missing file is still reported as on a machine with sound.
        SDL_RWops* f = SDL_RWFromFile(wavPath.c_str(), "rb");
        if (!f) {
            m.Log("Sound not loaded: " + wavPath + " (" + SDL_GetError() + ")");
            return 0;
        }
        SDL_RWclose(f);
    }
    SoundId id = m.nextSound++;
    m.sounds[id] = Impl::Sound{chunk};
    return id;
}

int SdlPlatform::PlaySound(SoundId id, float volume) {
    Impl& m = *impl_;
    if (!m.audioOk) return -1;
    auto it = m.sounds.find(id);
    if (it == m.sounds.end() || !it->second.chunk) return -1;
    int channel = Mix_PlayChannel(-1, it->second.chunk, 0);
    // The mixer picks the channel itself, so the volume can be set only once its number is known.
    // With all channels busy the result is -1 and no volume changes.
    if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
    return channel;
}

bool SdlPlatform::IsChannelPlaying(int channel) const {
    const Impl& m = *impl_;
    if (!m.audioOk || channel < 0 || channel >= m.channels) return false;
    return Mix_Playing(channel) != 0;
}

bool SdlPlatform::PlayMusic(const std::string& path, bool loop, float volume) {
    Impl& m = *impl_;
    if (!m.audioOk) return false;
    // The old piece ends before the new one is loaded, so a failed load leaves silence and a null
    // music pointer.
    StopMusic();
    m.music = Mix_LoadMUS(path.c_str());
    if (!m.music) {
        m.Log("Music not loaded: " + path + " (" + Mix_GetError() + ")");
        return false;
    }
    Mix_VolumeMusic(MixVolume(volume));
    // The count is the number of plays: -1 repeats without end, 1 plays once.
    if (Mix_PlayMusic(m.music, loop ? -1 : 1) != 0) {
        m.Log("Music not played: " + path + " (" + Mix_GetError() + ")");
        Mix_FreeMusic(m.music);
        m.music = nullptr;
        return false;
    }
    return true;
}

void SdlPlatform::StopMusic() {
    Impl& m = *impl_;
    if (!m.music) return;
    Mix_HaltMusic();
    Mix_FreeMusic(m.music);
    m.music = nullptr;
}

bool SdlPlatform::AudioAvailable() const { return impl_->audioOk; }

}  // namespace Eng
